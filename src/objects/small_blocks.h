// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Memory for the small blocks a long list holds by the million (its
// records and its rows), without the general allocator's header and
// rounding to 16 bytes: a block is cut from a chunk of blocks of its size,
// rounded to 8 bytes, and a chunk goes back to the system when its last
// block is freed. A chunk's pages are touched only as its blocks are first
// used, so a size that few blocks have costs little. A block larger than
// any chunk's has memory of its own, mapped and given back whole.
//
// Blocks are aligned to 8 bytes. In a build with AddressSanitizer (which
// then sees each block apart) every block comes from the general
// allocator. Safe to use from any thread.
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

// The largest block taken from a chunk: a row of a few thousand
// characters.
constexpr std::size_t largest = 4096;
constexpr std::size_t alignment = 8;

void *allocate(std::size_t size);
// For any block allocate() gave, whatever its size.
void release(void *block) noexcept;

// The chunks and large blocks held now, and the bytes handed out.
std::size_t chunk_count();
std::size_t bytes_in_use();

} // namespace small_blocks
