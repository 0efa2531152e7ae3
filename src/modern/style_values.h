// SPDX-License-Identifier: MIT
// The values of HTML presentational attributes and CSS declarations that
// several units read the same way: alignment keywords and whole numbers.
#pragma once

#include <optional>
#include <string_view>

namespace vornik::modern {

// Which alignment keywords a value may be. Paragraphs know left, start,
// center, middle, right, end and justify; the cells and rows of a table
// (and a table's own position) also -webkit-center.
enum class AlignWords : bool { Paragraph, Cell };

// The alignment letter of an align attribute or a text-align value ('l',
// 'c', 'r', 'j'), letter case aside; 0 for a value that is none of the
// keywords of `words`. The caller takes off the blanks around the value.
char alignment_of(std::string_view word, AlignWords words = AlignWords::Paragraph);

// A whole number at the start of a value, after its blanks: its digits
// (anything after them is ignored), with a '+' or '-' before them when
// `signs` allows one. Its magnitude stops at `most`.
struct LeadingNumber {
  long value = 0;
  // A sign was written: the number is relative (a font size of +2).
  bool sign = false;
};
std::optional<LeadingNumber> leading_number(std::string_view text, long most, bool signs);

// The family of a face readers may have, by its name in lower case: the
// RTF font family word ("\\fmodern" for a monospace face, "\\fswiss" for a
// sans-serif one, "\\froman" for a serif one), "\\fnil" for a face not
// known.
std::string_view face_family(std::string_view name);

}  // namespace vornik::modern
