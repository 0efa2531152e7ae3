// SPDX-License-Identifier: MIT
// The console on a POSIX system: text in its console form through ANSI
// escape sequences, keys read raw through termios.
#include <termios.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/copy.h"
#include "platform/cp1252.h"
#include "platform/limits.h"
#include "platform/posix.h"
#include "platform/signals.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vornik::platform {
namespace {

// The 16 colours of the text palette as ANSI foreground codes.
constexpr int ANSI_COLOUR[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

// What one byte becomes on the console: up to three bytes, then their count
// in the low bits of the fourth, whose bit 7 marks a control character (it
// takes two columns).
struct ByteForm {
  char bytes[4];
};

constexpr ByteForm form_of(unsigned ch, bool utf8) {
  ByteForm f{};
  if (ch < 32 || ch == 127) {
    f.bytes[0] = '^';
    f.bytes[1] = static_cast<char>(ch == 127 ? '?' : ch + 64);
    f.bytes[3] = static_cast<char>(2 | 0x80);
    return f;
  }
  if (ch < 128 || !utf8) {
    f.bytes[0] = static_cast<char>(ch);
    f.bytes[3] = 1;
    return f;
  }
  // A byte the code page leaves undefined is shown as U+FFFD.
  unsigned code = ch >= 0xA0 ? ch : WINDOWS_1252_HIGH[ch - 0x80];
  if (code == 0) code = 0xFFFD;
  if (code < 0x800) {
    f.bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    f.bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    f.bytes[3] = 2;
  } else {
    f.bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    f.bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    f.bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    f.bytes[3] = 3;
  }
  return f;
}

struct FormTable {
  ByteForm of[256];
};

constexpr FormTable form_table(bool utf8) {
  FormTable t{};
  for (unsigned ch = 0; ch < 256; ++ch) t.of[ch] = form_of(ch, utf8);
  return t;
}

constexpr FormTable PLAIN_FORMS = form_table(false);
constexpr FormTable UTF8_FORMS = form_table(true);

// True when none of the eight bytes at p is below 32, 127 or above. (A
// borrow or carry between bytes comes only out of a byte that fails the
// test itself, so no byte is missed and none is taken wrongly.)
bool printable_ascii8(const char* p) {
  std::uint64_t x = 0;
  std::memcpy(&x, p, sizeof x);
  constexpr std::uint64_t ONES = 0x0101010101010101ULL;
  constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
  return (((x - ONES * 0x20) | (x + ONES) | x) & HIGH) == 0;
}

#if defined(__SSE2__)
// The bytes among the sixteen in x that do not go to the console as they
// are, as a bit mask: those below 32 and 127, and with `high_too` those
// from 128 on.
unsigned special16(__m128i x, bool high_too) {
  __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(31)), x),
                                 _mm_cmpeq_epi8(x, _mm_set1_epi8(127)));
  unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(control));
  if (high_too) mask |= static_cast<unsigned>(_mm_movemask_epi8(x));
  return mask;
}
#endif

// The console form of a text (see console_form), built in place by the
// console's own writes.
template <bool utf8>
[[gnu::always_inline]] inline ConsoleForm form_text_in(std::string_view text, char* out) {
  const FormTable& forms = utf8 ? UTF8_FORMS : PLAIN_FORMS;
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  std::size_t controls = 0;
  // One byte through the table; its four bytes are stored whole, the count
  // says how many of them stay.
  auto one = [&](unsigned char ch) {
    const ByteForm& f = forms.of[ch];
    std::memcpy(out, f.bytes, sizeof f.bytes);
    unsigned info = static_cast<unsigned char>(f.bytes[3]);
    out += info & 7;
    controls += info >> 7;
  };
#if defined(__SSE2__)
  if (n >= 16) {
    // The form of the bytes from this one to i is the bytes themselves.
    std::size_t verbatim = 0;
    while (i < n) {
      std::size_t plain;
      if (n - i >= 16) {
        // Sixteen bytes are stored as they are before they are looked at;
        // those up to the first that needs a closer look stay.
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
        unsigned special = special16(x, utf8);
        if (special == 0) {
          i += 16;
          out += 16;
          continue;
        }
        plain = static_cast<std::size_t>(std::countr_zero(special));
      } else {
        // The last few are looked at in the last sixteen of the text,
        // overlapping what passed already, and copied in fixed-size
        // pieces.
        std::size_t rest = n - i;
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        unsigned special = special16(x, utf8) >> (16 - rest);
        if (special == 0 && n - 16 >= verbatim) {
          // What passed of the sixteen went out as it is: they are all
          // stored again, ending where the text ends.
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + rest - 16), x);
          out += rest;
          break;
        }
        plain = special == 0 ? rest : static_cast<std::size_t>(std::countr_zero(special));
        move_bytes(out, p + i, plain);
        if (special == 0) {
          out += rest;
          break;
        }
      }
      out += plain;
      i += plain;
      one(static_cast<unsigned char>(p[i++]));
      verbatim = i;
    }
    return {out, n + controls};
  }
#endif
  while (i < n) {
    if (n - i >= 8 && printable_ascii8(p + i)) {
      std::memcpy(out, p + i, 8);
      out += 8;
      i += 8;
      continue;
    }
    one(static_cast<unsigned char>(p[i++]));
  }
  return {out, n + controls};
}

// The same, for either kind of console.
[[gnu::always_inline]] inline ConsoleForm form_text(std::string_view text, bool utf8, char* out) {
  return utf8 ? form_text_in<true>(text, out) : form_text_in<false>(text, out);
}

}  // namespace

bool locale_is_utf8() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') {
      std::string s(v);
      for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
    }
  }
  return false;
}

ConsoleForm console_form(std::string_view text, bool utf8, char* out) {
  return form_text(text, utf8, out);
}

namespace {

class PosixConsole : public Console {
 public:
  explicit PosixConsole(int out_fd)
      : out_fd_(out_fd),
        out_tty_(::isatty(out_fd) == 1),
        in_tty_(::isatty(STDIN_FILENO) == 1),
        utf8_(locale_is_utf8()),
        limit_(out_tty_ ? std::size_t{4096} : std::size_t{64 * 1024}),
        size_(limit_ + 3 * PIECE + 64),
        pending_(std::make_unique_for_overwrite<char[]>(size_)) {}
  ~PosixConsole() override { flush(); }
  bool typed_at_terminal() const override { return in_tty_; }

  void clear() override {
    if (out_tty_) add("\x1b[2J\x1b[H");
    column_ = 1;
  }
  void colour(int code) override {
    if (!out_tty_) return;
    int base = code & 15;
    screen_coloured();
    add((code & 128) != 0 ? "\x1b[0;5;" : "\x1b[0;");
    add(std::to_string(ANSI_COLOUR[base]));
    add("m");
  }
  void move_to(int column, int row) override {
    if (out_tty_) {
      add("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
      column_ = column;
      return;
    }
    // Without a screen the text goes on a new line, indented to its column.
    if (column_ > 1) add("\n");
    std::size_t indent = static_cast<std::size_t>(column > 1 ? column - 1 : 0);
    room(indent);
    std::memset(pending_.get() + used_, ' ', indent);
    used_ += indent;
    column_ = column;
  }
  void write(std::string_view text) override {
    put_text(text);
    // A screen is kept up to date a few lines at a time; a file or a pipe
    // takes the text in large blocks.
    if (used_ > limit_) flush();
  }
  void write_line(std::string_view text) override {
    if (text.size() > PIECE || size_ - used_ < 3 * text.size() + 17) {
      write_line_in_pieces(text);
      return;
    }
    // The usual line: its form and line end in one go.
    char* end = form_text(text, utf8_, pending_.get() + used_).end;
    *end++ = '\n';
    used_ = static_cast<std::size_t>(end - pending_.get());
    column_ = 1;
    if (used_ > limit_) flush();
  }

  void write_name(std::string_view name) override {
    if (!utf8_) {
      write(name);
      return;
    }
    // Whole UTF-8 characters from U+00A0 on go out as they are; any other
    // byte is shown as write() shows it (a control character in caret
    // form, a byte that is no part of a character as code page 1252).
    std::size_t i = 0;
    while (i < name.size()) {
      std::size_t n = utf8_character(name, i);
      if (n == 0) {
        put_text(name.substr(i, 1));
        ++i;
        continue;
      }
      add(name.substr(i, n));
      ++column_;
      i += n;
    }
    if (used_ > limit_) flush();
  }

  bool read_line(std::string& line) override {
    flush();
    bool any = read_raw_line(line);
    if (!in_tty_ && any) {
      // Piped answers are shown as a terminal would echo them.
      write_name(line);
      write_line("");
    }
    column_ = 1;
    return any;
  }

  bool read_key(char& key) override {
    flush();
    if (!in_tty_) {
      // Without a terminal each key is a line of its own: its first byte,
      // or Enter for an empty line.
      std::string line;
      bool any = read_raw_line(line);
      key = line.empty() ? '\r' : line[0];
      if (!any) column_ = 1;
      return any;
    }
    struct termios saved {};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    // The modes to put back are known to the signal handler before they
    // change, so that Ctrl-C at the question leaves the terminal as it was.
    terminal_modes_saved(saved);
    struct termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char ch = 0;
    bool got = read_byte(ch);
    if (got) take_rest_of_key(ch, raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    terminal_modes_restored();
    if (!got || ch == 4) return false;  // end of input, or Ctrl-D
    key = ch == '\n' ? '\r' : ch;
    return true;
  }

  // A console that cannot be written (a pipe closed early, a full disk
  // under a redirection) is dropped: what is written to it later is
  // thrown away, and the conversion goes on.
  void flush() override {
    std::size_t done = 0;
    while (done < used_ && !dropped_) {
      ssize_t n = ::write(out_fd_, pending_.get() + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        dropped_ = true;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    used_ = 0;
  }

 private:
  // Text is turned into its console form a piece at a time, so that the
  // form of a piece (at most three bytes a byte, and a few bytes the
  // conversion stores beyond it) always fits behind what waits.
  static constexpr std::size_t PIECE = CONSOLE_PIECE;

  // Reads standard input up to a line feed or its end, a byte at a time so
  // that nothing behind the line is taken from a later answer. Keeps at
  // most LINE_KEPT bytes, without the line end (CR LF or LF). Returns
  // false when the input had ended and no byte came.
  static bool read_raw_line(std::string& line) {
    line.clear();
    bool any = false;
    for (char ch; read_byte(ch);) {
      any = true;
      if (ch == '\n') break;
      if (line.size() < LINE_KEPT) line += ch;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
  }

  // One byte of standard input; false at its end or on an error.
  static bool read_byte(char& ch) {
    for (;;) {
      ssize_t got = ::read(STDIN_FILENO, &ch, 1);
      if (got < 0 && errno == EINTR) continue;
      return got == 1;
    }
  }

  // Takes the bytes that follow the first byte of a key and belong to it:
  // the rest of an escape sequence (ESC [ ... final byte, ESC O and one
  // byte, or ESC and one byte for a key pressed with Alt), or the rest of
  // a UTF-8 character. They come at once; a byte that does not come
  // within a tenth of a second is taken as not part of the key.
  static void take_rest_of_key(char first, struct termios raw) {
    auto lead = static_cast<unsigned char>(first);
    if (lead != 0x1b && lead < 0xC0) return;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char ch;
    if (lead == 0x1b) {
      if (!read_byte(ch)) return;
      if (ch == 'O') {
        read_byte(ch);
      } else if (ch == '[') {
        // Parameters and intermediates (0x20 to 0x3F) up to the final byte.
        for (int n = 0; n < 32 && read_byte(ch); ++n) {
          auto b = static_cast<unsigned char>(ch);
          if (b >= 0x40 && b <= 0x7E) break;
        }
      }
      return;
    }
    int rest = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    for (int n = 0; n < rest && read_byte(ch); ++n) {
    }
  }

  // The length of the UTF-8 character of U+00A0 or above that starts at
  // text[i], or 0 when none does there.
  static std::size_t utf8_character(std::string_view text, std::size_t i) {
    auto at = [&](std::size_t k) {
      return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
    };
    unsigned b0 = at(i);
    std::size_t n = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
    if (b0 > 0xF4 || n == 0) return 0;
    unsigned code = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      unsigned b = at(i + k);
      if ((b & 0xC0) != 0x80) return 0;
      code = code << 6 | (b & 0x3F);
    }
    bool shortest = n == 2 ? code >= 0xA0 : n == 3 ? code >= 0x800 : code >= 0x10000;
    bool valid = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return shortest && valid ? n : 0;
  }

  [[gnu::noinline]] void write_line_in_pieces(std::string_view text) {
    put_text(text);
    room(1);
    pending_[used_++] = '\n';
    column_ = 1;
    if (used_ > limit_) flush();
  }
  // Makes room for n more bytes behind what waits: what waits is shown
  // first, and the buffer only grows for an odd request larger than it.
  void room(std::size_t n) {
    if (size_ - used_ >= n) return;
    flush();
    if (size_ < n) {
      size_ = n;
      pending_ = std::make_unique_for_overwrite<char[]>(size_);
    }
  }
  void add(std::string_view text) {
    room(text.size());
    std::memcpy(pending_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  // Control characters are shown in caret form ("^[" for ESC), so that no
  // text can move the cursor or change the terminal; bytes from 128 on are
  // code page 1252 characters, in UTF-8 where the locale asks for it.
  void put_text(std::string_view text) {
    while (!text.empty()) {
      std::string_view piece = text.substr(0, PIECE);
      room(3 * piece.size() + 16);
      ConsoleForm form = form_text(piece, utf8_, pending_.get() + used_);
      used_ = static_cast<std::size_t>(form.end - pending_.get());
      column_ += static_cast<int>(form.columns);
      text.remove_prefix(piece.size());
    }
  }

  int out_fd_;
  bool out_tty_;
  bool in_tty_;
  bool utf8_;
  bool dropped_ = false;
  int column_ = 1;
  // Output waits in pending_[0, used_); the rest of its size_ bytes is
  // room, never cleared.
  std::size_t limit_;
  std::size_t size_;
  std::unique_ptr<char[]> pending_;
  std::size_t used_ = 0;
};

}  // namespace

std::unique_ptr<Console> make_posix_console(bool on_standard_error) {
  return std::make_unique<PosixConsole>(on_standard_error ? STDERR_FILENO : STDOUT_FILENO);
}

}  // namespace vornik::platform
