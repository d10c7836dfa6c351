// SPDX-License-Identifier: GPL-3.0-or-later
#include "small_blocks.h"

#include "objects/platform.h"

#include <cstdint>
#include <mutex>
#include <new>

namespace small_blocks {

namespace {

// Every block lies in a span mapped from the system and aligned to a
// chunk's size, with the span's header at its start: a block's header is
// its address with the low bits cleared. A chunk holds blocks of one size;
// a larger block has a span of its own. Pages that no block has reached
// are never touched, and so never resident.
constexpr std::size_t chunk_bytes = std::size_t(1) << 20;
constexpr std::size_t class_count = largest / alignment;

struct Chunk
{
    // In its size's list of chunks with a free block.
    Chunk *previous = nullptr;
    Chunk *next = nullptr;
    bool listed = false;
    // 0 for a span of one large block.
    std::size_t block_size = 0;
    // Blocks handed out; the bytes of a large one.
    std::size_t used = 0;
    // Freed blocks, each holding the next one's address.
    void *freed = nullptr;
    // Blocks from here on have never been handed out.
    char *unused = nullptr;
    char *end = nullptr;
    std::size_t span_bytes = chunk_bytes;

    bool full() const { return !freed && std::size_t(end - unused) < block_size; }
};

constexpr std::size_t header_bytes = (sizeof(Chunk) + alignment - 1) / alignment * alignment;
// Spans are mapped in whole pages of any system.
constexpr std::size_t span_unit = std::size_t(1) << 16;

struct Pool
{
    std::mutex mutex;
    Chunk *open[class_count] = {};
    std::size_t chunks = 0;
    std::size_t in_use = 0;
};

// Never destroyed: a record may be freed while statics are destroyed.
Pool &pool()
{
    static Pool *const the_pool = new Pool;
    return *the_pool;
}

Chunk *chunk_of(void *block)
{
    return reinterpret_cast<Chunk *>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(chunk_bytes - 1));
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

Chunk *new_span(std::size_t span_bytes)
{
    auto *chunk = new (map_aligned(span_bytes, chunk_bytes)) Chunk;
    chunk->span_bytes = span_bytes;
    chunk->unused = reinterpret_cast<char *>(chunk) + header_bytes;
    chunk->end = reinterpret_cast<char *>(chunk) + span_bytes;
    return chunk;
}

void free_span(Chunk *chunk) noexcept
{
    const std::size_t span_bytes = chunk->span_bytes;
    chunk->~Chunk();
    unmap_aligned(chunk, span_bytes, chunk_bytes);
}

void *allocate_large(std::size_t size)
{
    if (size > std::size_t(-1) - header_bytes - span_unit)
        throw std::bad_alloc();
    Chunk *chunk = new_span((header_bytes + size + span_unit - 1) / span_unit * span_unit);
    chunk->used = size;
    Pool &the_pool = pool();
    const std::lock_guard<std::mutex> lock(the_pool.mutex);
    ++the_pool.chunks;
    the_pool.in_use += size;
    return chunk->unused;
}

} // namespace

void *allocate(std::size_t size)
{
    if (!pooled)
        return ::operator new(size);
    if (size > largest)
        return allocate_large(size);
    const std::size_t index = size == 0 ? 0 : (size - 1) / alignment;
    const std::size_t block_size = (index + 1) * alignment;
    Pool &the_pool = pool();
    const std::lock_guard<std::mutex> lock(the_pool.mutex);
    Chunk *chunk = the_pool.open[index];
    if (!chunk) {
        chunk = new_span(chunk_bytes);
        chunk->block_size = block_size;
        ++the_pool.chunks;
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
    Chunk *const chunk = chunk_of(block);
    Pool &the_pool = pool();
    std::unique_lock<std::mutex> lock(the_pool.mutex);
    if (chunk->block_size == 0) {
        --the_pool.chunks;
        the_pool.in_use -= chunk->used;
        lock.unlock();
        free_span(chunk);
        return;
    }
    Chunk *&head = the_pool.open[chunk->block_size / alignment - 1];
    *static_cast<void **>(block) = chunk->freed;
    chunk->freed = block;
    the_pool.in_use -= chunk->block_size;
    if (--chunk->used == 0) {
        if (chunk->listed)
            unlink(head, chunk);
        --the_pool.chunks;
        lock.unlock();
        free_span(chunk);
        return;
    }
    if (!chunk->listed)
        link(head, chunk);
}

std::size_t chunk_count()
{
    Pool &the_pool = pool();
    const std::lock_guard<std::mutex> lock(the_pool.mutex);
    return the_pool.chunks;
}

std::size_t bytes_in_use()
{
    Pool &the_pool = pool();
    const std::lock_guard<std::mutex> lock(the_pool.mutex);
    return the_pool.in_use;
}

} // namespace small_blocks
