// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A bound on resident memory holds for the plain build only: the
// sanitizers keep freed memory in quarantine and shadow every byte, so
// there a test still runs the path but leaves the figure unchecked.
#ifdef AVREL_SANITIZED
constexpr bool avrel_memory_bounds_apply = false;
#else
constexpr bool avrel_memory_bounds_apply = true;
#endif
