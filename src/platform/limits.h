// SPDX-License-Identifier: MIT
// The limits of the platform, each with its reason: the sizes of its
// buffers and of the pieces it reads and shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornik {

// The block size of output: fewer, larger writes cost the system much less
// per byte. Past half a megabyte they cost no less, and each buffer of a
// run (the body's, the document's) is memory the run holds: with 1 MiB a
// table page peaked at 6.1 MB, with 512 KiB at 4.7 MB, as fast.
inline constexpr std::size_t DEFAULT_BUFFER = 512 * 1024;

// Input is read in blocks of at most this size (smaller when a smaller
// buffer is asked for), so that a block stays in the processor's cache
// while it is scanned.
inline constexpr std::size_t READ_BLOCK = 64 * 1024;

// The most bytes of a line typed at the console that are kept: more than
// any name the conversion can hold, so that a longer one is seen to be too
// long rather than cut to a name that may exist.
inline constexpr std::size_t CONSOLE_LINE_KEPT = 4096;

// Text goes to the console in pieces of this size, so that the console form
// of a piece (at most three bytes a byte) always fits the console's buffer.
inline constexpr std::size_t CONSOLE_PIECE = 4096;

}  // namespace vornik
