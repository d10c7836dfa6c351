// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Memory for the small blocks a long list holds by the million (its
// records and its rows), without the general allocator's header and
// rounding to 16 bytes: a block is cut from a chunk of blocks of its size,
// rounded to 8 bytes, and a chunk goes back when its last block is freed.
// A chunk's pages are touched only as its blocks are first used, so a size
// that few blocks have costs little.
//
// Blocks are aligned to 8 bytes; larger ones, and every block in a build
// with AddressSanitizer (which then sees each block apart), come from the
// general allocator. Safe to use from any thread.
namespace small_blocks {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif
#else
constexpr bool pooled = true;
#endif

// The largest block taken from a chunk.
constexpr std::size_t largest = 512;
constexpr std::size_t alignment = 8;

void *allocate(std::size_t size);
// For any block allocate() gave, whatever its size.
void release(void *block) noexcept;

// The chunks held now, and the bytes of the blocks handed out of them.
std::size_t chunk_count();
std::size_t bytes_in_use();

} // namespace small_blocks
