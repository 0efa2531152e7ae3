// SPDX-License-Identifier: MIT
// The limits of the classic reading, each with its reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornik {

// The most cells of a table row that record a width, and the most list
// depths with an item counter of their own: each has a fixed table of this
// many entries in the conversion state.
inline constexpr int MAX_COLUMNS = 255;
inline constexpr int MAX_DEPTH = 255;

// The deepest RTF group the document may open: the depth is counted in 16
// bits, and a deeper "{" is dropped so that every group opened is closed.
inline constexpr std::int16_t MAX_GROUP_DEPTH = INT16_MAX;

// The conversion's numbers are 16-bit, as its counters are: the largest
// width in twips a tag may ask for (a larger one counts as none), and the
// largest font number (every face past it shares that number).
inline constexpr std::int16_t MAX_WIDTH = INT16_MAX;
inline constexpr std::int16_t MAX_FONT_NUMBER = INT16_MAX;

// A run of page text is handed to the writer at least every this many
// bytes: small enough to stay in the cache and to be gathered in place in
// the body file's buffer, large enough that handing it over costs little
// per byte.
inline constexpr std::size_t TEXT_RUN_BYTES = 4096;
// The most bytes the scanner stores into a run at once (two sixteen-byte
// blocks, looked at together).
inline constexpr std::size_t TEXT_RUN_STEP = 32;

// A written table row whose buffer grew beyond this many bytes gives its
// memory back, so that one huge row does not stay allocated for the rest
// of a long document; smaller buffers keep their capacity for the next row.
inline constexpr std::size_t ROW_BUFFER_KEPT = 64 * 1024;

}  // namespace vornik
