// SPDX-License-Identifier: MIT
// Base64 as the data: addresses of a page write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vornik::modern {

// The bytes that `text` encodes, read as browsers read a data: address:
// blanks (space, tab, CR, LF, form feed) anywhere are skipped, the "=" or
// "==" that pads the text to a multiple of four may be left out, and the
// bits after the last whole byte are dropped. Nothing when the text holds
// any other character, a "=" anywhere but at the end, or a length that no
// byte count gives (one character past a multiple of four).
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace vornik::modern
