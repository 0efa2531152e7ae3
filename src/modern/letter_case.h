// SPDX-License-Identifier: MIT
// Lower case and capitals of the letters of Latin, Greek and Cyrillic
// scripts, by a small table of their own (the same on every machine,
// whatever the locale): the text of text-transform lowercase and
// capitalize, as browsers show it.
#pragma once

#include <string>
#include <string_view>

namespace vornik::modern {

// The lower-case letter of `cp`; `cp` itself when it has none here.
char32_t lower_letter(char32_t cp);
// The capital of `cp`; `cp` itself when it has none here.
char32_t capital_letter(char32_t cp);

// Does `cp` continue a word (a letter or digit of those scripts, or any
// character beyond them)?
bool word_character(char32_t cp);

// `utf8` in lower case ('l') or with each word's first letter a capital
// ('c'). `in_word` tells whether the text before it ended inside a word,
// and is updated. (A capital sigma becomes the sigma inside a word, as
// browsers show it at the end of one too.)
std::string recased(std::string_view utf8, char how, bool& in_word);

}  // namespace vornik::modern
