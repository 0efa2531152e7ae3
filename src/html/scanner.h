// The character scanner: decides for each input character whether it
// begins a tag, a character reference, a blank run or text, and dispatches
// tags by their first character and a fixed order of keyword tests.
#pragma once

#include <string_view>

#include "driver/state.h"
#include "platform/byte_io.h"

namespace vornik {

// The next input byte; the filler 26 once the input is exhausted.
inline char NEXTCAR(Conversion& c) { return c.FIC1.next(); }

// Translates what begins with CAR1. May read further characters; when it
// stops on one it has read but not translated, it leaves it in CAR1 and
// sets DEJA_LU. In hidden mode (BLIND) only "<" is looked at. What follows
// in the read buffer is translated in the same call, exactly as the read
// loop would hand it over character by character, except at the end of the
// input (where the loop translates a last character read ahead and stops).
void TRAITER(Conversion& c, char& CAR1);

// True when the text CH1 begins with the keyword CH2, ASCII letters
// compared without regard to case, and ends there or goes on with a blank
// or "=". An empty keyword gives false.
bool EQUIVAL(std::string_view CH1, std::string_view CH2);

// Collapses every run of blanks of a tag text into one blank.
void NETTOYER(CHAINE& CH);

// The two lower-case hexadecimal digits of a character's code.
CHAINE HEXAD(Conversion& c, char CARA);

// The hexadecimal digit of 0 to 15; any other value is reported and gives
// "0".
char CAR_HEXA(Conversion& c, std::int16_t H);

// Writes one character of page text as body text writes it: a backslash as
// "\\", braces as "\'7b" and "\'7d", every other byte unchanged.
void write_escaped_char(platform::Writer& out, char ch);

// PUTs a text from the page a character at a time, escaped as above, so
// that it can neither add control words or groups nor lose anything to a
// cut at 255 characters.
void put_escaped(Conversion& c, std::string_view text);

// The upper-case form of an ASCII letter; other bytes unchanged.
constexpr char upper_ascii(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
}
constexpr char lower_ascii(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
}

}  // namespace vornik
