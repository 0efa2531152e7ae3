// SPDX-License-Identifier: MIT
#include "classic/text_runs.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "classic/char_kinds.h"
#include "classic/report.h"
#include "classic/text_run.h"

namespace vornik {

// CAR1 is a text character. It is written, and with it as much of the text
// that follows in the read buffer as can be taken without reading further:
// text characters and single blanks as they are, and between two text
// characters the one blank that a longer run of blanks and line ends
// becomes. All of it reaches the writer exactly as the same characters
// handed to TRAITER one by one would: the read loop's end test would be
// false in front of each of them (nothing is taken from a byte 26 on), and
// outside preformatted text a blank is taken only when the character
// behind its run is in the buffer as well. When such a run ends at another
// kind of character, that one is left read ahead in CAR1, as the blank
// handling leaves it.
void text_run(Conversion& c, char& CAR1) {
  CHANGE(c, false);
  const std::string_view rest = c.FIC1.buffered();
  const std::size_t n = rest.size();
  const bool preform = c.PREFORM;
  TextRun gathered(c);
  gathered.add_first(CAR1);
  std::size_t i = 0;  // first byte not taken yet
  for (;;) {
#if defined(__SSE2__)
    // Thirty-two bytes at a time while the byte behind them is in the
    // buffer: they are copied, and kept up to the first that needs a closer
    // look (outside preformatted text, a blank is looked at when what
    // follows it is not plain text).
    while (i + TextRun::STEP < n) {
      char* to = gathered.end();
      std::memcpy(to, rest.data() + i, TextRun::STEP);
      unsigned other_low = 0, blanks_low = 0, other_high = 0, blanks_high = 0;
      classify16(rest.data() + i, other_low, blanks_low);
      classify16(rest.data() + i + 16, other_high, blanks_high);
      std::uint32_t other = other_low | (other_high << 16);
      std::uint32_t blanks = blanks_low | (blanks_high << 16);
      std::uint32_t stops = other & ~blanks;
      if (!preform) {
        std::uint32_t last = kind_of(rest[i + TextRun::STEP]) != Kind::Text ? 1u : 0u;
        stops |= blanks & ((other >> 1) | (last << 31));
      }
      if (stops == 0) {
        gathered.grow(TextRun::STEP);
        i += TextRun::STEP;
        continue;
      }
      std::size_t taken = static_cast<std::size_t>(std::countr_zero(stops));
      gathered.grow(taken);
      i += taken;
      if (is_mark(rest[i])) {
        // The text ends at a mark, the commonest end: it goes as it goes
        // behind the loop below.
        gathered.flush();
        CAR1 = rest[i];
        c.FIC1.skip(i + 1);
        translate_mark(c, CAR1);
        return;
      }
      break;
    }
#endif
    if (i == n) break;
    char ch = rest[i];
    Kind kind = kind_of(ch);
    if (kind == Kind::Text ||
        (ch == ' ' && (preform || (i + 1 < n && kind_of(rest[i + 1]) == Kind::Text)))) {
      gathered.add(ch);
      ++i;
      continue;
    }
    if (preform || !is_run_blank(ch)) break;
    std::size_t j = i + 1;
    while (j < n && is_run_blank(rest[j])) ++j;
    // The blanks may go on past the buffer, or end at the end of the input.
    if (j == n || kind_of(rest[j]) == Kind::EndOfText) break;
    if (kind_of(rest[j]) != Kind::Text) {
      // What ends the blanks is translated at once (see after_blanks).
      gathered.flush(true);
      CAR1 = rest[j];
      c.FIC1.skip(j + 1);
      if (!translate_mark(c, CAR1)) c.DEJA_LU = true;
      return;
    }
    gathered.add(' ');
    i = j;
  }
  gathered.flush();
  // A mark right behind the text is translated at once as well: the read
  // loop would read it next, its end test being false in front of it.
  if (i < n && is_mark(rest[i])) {
    CAR1 = rest[i];
    c.FIC1.skip(i + 1);
    translate_mark(c, CAR1);
    return;
  }
  c.FIC1.skip(i);
}

}  // namespace vornik
