// SPDX-License-Identifier: MIT
// The limits that every layer above the platform shares, each with its
// reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornik {

// The longest text the conversion holds (a tag's text, a name, a fragment
// of body text, an answer typed at the console): texts are held in place
// with a one-byte length, so that none of them ever reaches the heap.
inline constexpr std::size_t CHAINE_LONG_MAX = 255;

}  // namespace vornik
