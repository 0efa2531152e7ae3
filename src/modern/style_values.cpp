// SPDX-License-Identifier: MIT
#include "modern/style_values.h"

#include <algorithm>

#include "modern/ascii_text.h"

namespace vornik::modern {

// Turns the text of HTML attribute and CSS values into small codes and numbers, in three
// independent functions that keep no state between calls. Each has its own answer for text it does
// not recognise: 0 for an alignment, an empty optional for a number, "\\fnil" for a face. Callers
// have to test for the first two before using the result.
char alignment_of(std::string_view word, AlignWords words) {
  auto is = [word](std::string_view keyword) { return equals_lowered(word, keyword); };
  const bool cell = words == AlignWords::Cell;
  // The pages are read left to right: start is left.
  if (is("left") || is("start")) return 'l';
  // With AlignWords::Paragraph, "-webkit-center" fails here and falls through to the final 0, so
  // the same text can give 'c' for a cell and nothing for a paragraph.
  if (is("center") || is("middle") || (cell && is("-webkit-center"))) return 'c';
  if (is("right") || is("end")) return 'r';
  if (is("justify")) return 'j';
  return 0;
}

std::optional<LeadingNumber> leading_number(std::string_view text, long most, bool signs) {
  std::size_t at = 0;
  while (at < text.size() && is_blank(text[at])) ++at;
  LeadingNumber number;
  bool negative = false;
  // When signs are not allowed, the sign stays unread and the digit loop stops on it, so "-5"
  // gives no number rather than 5. Blanks are skipped only before the sign: "- 5" gives none
  // either.
  if (signs && at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.sign = true;
    negative = text[at] == '-';
    ++at;
  }
  const std::size_t first_digit = at;
  long n = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Capping at every digit, not once at the end, keeps a long run of digits from overflowing,
    // provided most * 10 + 9 fits in a long. With most = 100, "1234" goes 1, 12, 100, 100.
    n = std::min(n * 10 + (text[at] - '0'), most);
  }
  // Catches empty text, a lone sign and values such as ".5", so that a missing number is not taken
  // for a written 0.
  if (at == first_digit) return std::nullopt;
  // The cap was applied before the sign, so the result lies between -most and most. "-0" gives 0,
  // but number.sign still marks it as relative.
  number.value = negative ? -n : n;
  return number;
}

std::string_view face_family(std::string_view name) {
  static constexpr std::string_view MONOSPACE[] = {"andale mono",     "bitstream vera sans mono",
                                                   "cascadia code",   "cascadia mono",
                                                   "consolas",        "courier",
                                                   "courier new",     "dejavu sans mono",
                                                   "droid sans mono", "fira code",
                                                   "fira mono",       "hack",
                                                   "ibm plex mono",   "inconsolata",
                                                   "jetbrains mono",  "liberation mono",
                                                   "lucida console",  "lucida sans typewriter",
                                                   "menlo",           "monaco",
                                                   "noto mono",       "noto sans mono",
                                                   "pt mono",         "roboto mono",
                                                   "sf mono",         "sfmono-regular",
                                                   "source code pro", "ubuntu mono"};
  static constexpr std::string_view SANS[] = {"arial",
                                              "calibri",
                                              "dejavu sans",
                                              "droid sans",
                                              "gill sans",
                                              "helvetica",
                                              "helvetica neue",
                                              "liberation sans",
                                              "lucida grande",
                                              "lucida sans",
                                              "lucida sans unicode",
                                              "noto sans",
                                              "open sans",
                                              "roboto",
                                              "segoe ui",
                                              "tahoma",
                                              "trebuchet ms",
                                              "ubuntu",
                                              "verdana"};
  static constexpr std::string_view SERIF[] = {
      "book antiqua",     "cambria",    "dejavu serif", "garamond",          "georgia",
      "liberation serif", "noto serif", "palatino",     "palatino linotype", "times",
      "times new roman"};
  // A generic lambda, since the three arrays differ in length and so in type. Whole names are
  // compared: "dejavu sans mono" does not match "dejavu sans" in SANS.
  auto among = [name](const auto& list) {
    for (std::string_view n : list) {
      if (n == name) return true;
    }
    return false;
  };
  // No name is in two lists, so the order of these tests does not matter; a name added to two
  // would take the first. The views returned point to string literals and stay valid.
  if (among(MONOSPACE)) return "\\fmodern";
  if (among(SANS)) return "\\fswiss";
  if (among(SERIF)) return "\\froman";
  return "\\fnil";
}

}  // namespace vornik::modern
