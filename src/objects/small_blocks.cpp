// SPDX-License-Identifier: GPL-3.0-or-later
#include "small_blocks.h"

#include "objects/platform.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_set>

namespace small_blocks {

namespace {

// Chunks are mapped from the system aligned to their size, so that a
// block's chunk is its address with the low bits cleared. Pages of a chunk
// that no block has reached are never touched, and so never resident.
constexpr std::size_t chunk_bytes = std::size_t(1) << 16;
constexpr std::size_t class_count = largest / alignment;

struct Chunk
{
    // In its size's list of chunks with a free block.
    Chunk *previous = nullptr;
    Chunk *next = nullptr;
    bool listed = false;
    std::size_t block_size = 0;
    std::size_t used = 0;
    // Freed blocks, each holding the next one's address.
    void *freed = nullptr;
    // Blocks from here on have never been handed out.
    char *unused = nullptr;
    char *end = nullptr;

    bool full() const { return !freed && std::size_t(end - unused) < block_size; }
};

constexpr std::size_t header_bytes = (sizeof(Chunk) + alignment - 1) / alignment * alignment;

struct Pool
{
    std::mutex mutex;
    Chunk *open[class_count] = {};
    std::unordered_set<std::uintptr_t> chunks;
    std::size_t in_use = 0;
};

// Never destroyed: a record may be freed while statics are destroyed.
Pool &pool()
{
    static Pool *const the_pool = new Pool;
    return *the_pool;
}

void link(Chunk *&head, Chunk *chunk)
{
    chunk->previous = nullptr;
    chunk->next = head;
    if (head)
        head->previous = chunk;
    head = chunk;
    chunk->listed = true;
}

void unlink(Chunk *&head, Chunk *chunk)
{
    if (chunk->previous)
        chunk->previous->next = chunk->next;
    else
        head = chunk->next;
    if (chunk->next)
        chunk->next->previous = chunk->previous;
    chunk->previous = chunk->next = nullptr;
    chunk->listed = false;
}

Chunk *new_chunk(Pool &the_pool, std::size_t block_size)
{
    void *memory = map_aligned(chunk_bytes);
    try {
        the_pool.chunks.insert(reinterpret_cast<std::uintptr_t>(memory));
    } catch (...) {
        unmap_aligned(memory, chunk_bytes);
        throw;
    }
    auto *chunk = new (memory) Chunk;
    chunk->block_size = block_size;
    chunk->unused = static_cast<char *>(memory) + header_bytes;
    chunk->end = static_cast<char *>(memory) + chunk_bytes;
    return chunk;
}

} // namespace

void *allocate(std::size_t size)
{
    if (!pooled || size > largest)
        return ::operator new(size);
    const std::size_t index = size == 0 ? 0 : (size - 1) / alignment;
    const std::size_t block_size = (index + 1) * alignment;
    Pool &the_pool = pool();
    const std::lock_guard<std::mutex> lock(the_pool.mutex);
    Chunk *chunk = the_pool.open[index];
    if (!chunk) {
        chunk = new_chunk(the_pool, block_size);
        link(the_pool.open[index], chunk);
    }
    void *block = chunk->freed;
    if (block) {
        chunk->freed = *static_cast<void **>(block);
    } else {
        block = chunk->unused;
        chunk->unused += block_size;
    }
    ++chunk->used;
    the_pool.in_use += block_size;
    if (chunk->full())
        unlink(the_pool.open[index], chunk);
    return block;
}

void release(void *block) noexcept
{
    if (!block)
        return;
    if (!pooled) {
        ::operator delete(block);
        return;
    }
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(chunk_bytes - 1);
    Pool &the_pool = pool();
    std::unique_lock<std::mutex> lock(the_pool.mutex);
    // A block of the general allocator cannot lie in a chunk's span, which
    // the chunk's own allocation covers whole.
    if (the_pool.chunks.count(base) == 0) {
        lock.unlock();
        ::operator delete(block);
        return;
    }
    auto *chunk = reinterpret_cast<Chunk *>(base);
    Chunk *&head = the_pool.open[chunk->block_size / alignment - 1];
    *static_cast<void **>(block) = chunk->freed;
    chunk->freed = block;
    the_pool.in_use -= chunk->block_size;
    if (--chunk->used == 0) {
        if (chunk->listed)
            unlink(head, chunk);
        the_pool.chunks.erase(base);
        lock.unlock();
        chunk->~Chunk();
        unmap_aligned(chunk, chunk_bytes);
        return;
    }
    if (!chunk->listed)
        link(head, chunk);
}

std::size_t chunk_count()
{
    Pool &the_pool = pool();
    const std::lock_guard<std::mutex> lock(the_pool.mutex);
    return the_pool.chunks.size();
}

std::size_t bytes_in_use()
{
    Pool &the_pool = pool();
    const std::lock_guard<std::mutex> lock(the_pool.mutex);
    return the_pool.in_use;
}

} // namespace small_blocks
