// SPDX-License-Identifier: MIT
#include "classic/entities.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "base/ascii.h"
#include "classic/report.h"
#include "classic/scanner.h"
#include "classic/writer.h"

namespace vornik {
namespace {

// How a row of the name table compares its name with the reference name.
enum class NameMatch {
  // Character for character, letter case included, and nothing more.
  Exact,
  // EQUIVAL: letter case ignored, and a longer name still matches when a
  // blank or "=" follows the row's letters.
  Keyword,
  // The first characters of the name equal the row's name exactly,
  // whatever follows ("divide" is "div").
  Prefix,
};

struct EntityRow {
  std::string_view name;
  // The code in the document's character set (code page 1252).
  unsigned char code;
  NameMatch match = NameMatch::Exact;
};

// The named references, by the first character of the name; within a group
// the rows are tried in order and the first that matches gives the code.
// Five rows give a plain ASCII letter or sign where the character set has
// no room for the real one: oelig, OElig, Yuml, trade and rsquo.
constexpr EntityRow ROWS_a[] = {
    {"agrave", 0xe0}, {"acirc", 0xe2},  {"auml", 0xe4},   {"amp", 0x26},   {"aelig", 0xe6},
    {"aring", 0xe5},  {"aacute", 0xe1}, {"atilde", 0xe3}, {"acute", 0xb4},
};
constexpr EntityRow ROWS_e[] = {
    {"eacute", 0xe9}, {"egrave", 0xe8}, {"ecirc", 0xea}, {"euml", 0xeb}, {"eth", 0xf0},
};
constexpr EntityRow ROWS_i[] = {
    {"icirc", 0xee},  {"iuml", 0xef},  {"igrave", 0xec},
    {"iacute", 0xed}, {"iexcl", 0xa1}, {"iquest", 0xbf},
};
constexpr EntityRow ROWS_o[] = {
    {"ocirc", 0xf4}, {"ouml", 0xf6}, {"oelig", 0x6f},  {"ograve", 0xf2}, {"oacute", 0xf3},
    {"ordm", 0xba},  {"ordf", 0xaa}, {"otilde", 0xf5}, {"oslash", 0xf8},
};
constexpr EntityRow ROWS_u[] = {
    {"ugrave", 0xf9}, {"ucirc", 0xfb}, {"uuml", 0xfc}, {"uacute", 0xfa}, {"uml", 0xa8},
};
// Reached from "g" and "G".
constexpr EntityRow ROWS_g[] = {{"gt", 0x3e, NameMatch::Keyword}};
constexpr EntityRow ROWS_d[] = {{"deg", 0xb0}, {"div", 0xf7, NameMatch::Prefix}};
// Reached from "l" and "L".
constexpr EntityRow ROWS_l[] = {{"lt", 0x3c, NameMatch::Keyword}, {"laquo", 0xab}};
constexpr EntityRow ROWS_q[] = {{"quot", 0x22}};
constexpr EntityRow ROWS_y[] = {{"yuml", 0xff}, {"yacute", 0xfd}, {"yen", 0xa5}};
constexpr EntityRow ROWS_c[] = {
    {"ccedil", 0xe7}, {"copy", 0xa9}, {"curren", 0xa4}, {"cedil", 0xb8}, {"cent", 0xa2},
};
constexpr EntityRow ROWS_C[] = {{"Ccedil", 0xc7}};
constexpr EntityRow ROWS_A[] = {
    {"Agrave", 0xc0}, {"Acirc", 0xc2}, {"Auml", 0xc4},   {"Aacute", 0xc1},
    {"Aring", 0xc5},  {"AElig", 0xc6}, {"Atilde", 0xc3},
};
constexpr EntityRow ROWS_E[] = {
    {"Eacute", 0xc9}, {"Egrave", 0xc8}, {"Ecirc", 0xca}, {"Euml", 0xcb}, {"ETH", 0xd0},
};
constexpr EntityRow ROWS_I[] = {
    {"Icirc", 0xce},
    {"Iuml", 0xcf},
    {"Igrave", 0xcc},
    {"Iacute", 0xcd},
};
constexpr EntityRow ROWS_O[] = {
    {"Ocirc", 0xd4},  {"Ouml", 0xd6},   {"OElig", 0x4f},  {"Ograve", 0xd2},
    {"Oacute", 0xd3}, {"Otilde", 0xd5}, {"Oslash", 0xd8},
};
constexpr EntityRow ROWS_U[] = {
    {"Ugrave", 0xd9},
    {"Ucirc", 0xdb},
    {"Uuml", 0xdc},
    {"Uacute", 0xda},
};
constexpr EntityRow ROWS_Y[] = {{"Yuml", 0x59}, {"Yacute", 0xdd}};
constexpr EntityRow ROWS_n[] = {{"nbsp", 0xa0}, {"ntilde", 0xf1}, {"not", 0xac}};
constexpr EntityRow ROWS_N[] = {{"Ntilde", 0xd1}};
constexpr EntityRow ROWS_T[] = {{"THORN", 0xde}};
constexpr EntityRow ROWS_f[] = {{"frac14", 0xbc}, {"frac12", 0xbd}, {"frac34", 0xbe}};
constexpr EntityRow ROWS_s[] = {
    {"szlig", 0xdf}, {"sect", 0xa7}, {"sup1", 0xb9}, {"sup2", 0xb2}, {"sup3", 0xb3}, {"shy", 0xad},
};
constexpr EntityRow ROWS_t[] = {{"thorn", 0xfe}, {"times", 0xd7}, {"trade", 0x54}};
constexpr EntityRow ROWS_b[] = {{"brvbar", 0xa6}};
constexpr EntityRow ROWS_r[] = {{"raquo", 0xbb}, {"rsquo", 0x27}, {"reg", 0xae}};
constexpr EntityRow ROWS_m[] = {{"macr", 0xaf}, {"micro", 0xb5}, {"middot", 0xb7}};
constexpr EntityRow ROWS_p[] = {{"pound", 0xa3}, {"para", 0xb6}, {"plusmn", 0xb1}};

// The group of names that begin with `first`; empty when no name does.
constexpr std::span<const EntityRow> named_rows(char first) {
  switch (first) {
    case 'a': return ROWS_a;
    case 'e': return ROWS_e;
    case 'i': return ROWS_i;
    case 'o': return ROWS_o;
    case 'u': return ROWS_u;
    case 'g':
    case 'G': return ROWS_g;
    case 'd': return ROWS_d;
    case 'l':
    case 'L': return ROWS_l;
    case 'q': return ROWS_q;
    case 'y': return ROWS_y;
    case 'c': return ROWS_c;
    case 'C': return ROWS_C;
    case 'A': return ROWS_A;
    case 'E': return ROWS_E;
    case 'I': return ROWS_I;
    case 'O': return ROWS_O;
    case 'U': return ROWS_U;
    case 'Y': return ROWS_Y;
    case 'n': return ROWS_n;
    case 'N': return ROWS_N;
    case 'T': return ROWS_T;
    case 'f': return ROWS_f;
    case 's': return ROWS_s;
    case 't': return ROWS_t;
    case 'b': return ROWS_b;
    case 'r': return ROWS_r;
    case 'm': return ROWS_m;
    case 'p': return ROWS_p;
    default: return {};
  }
}

// The groups whose rows are all compared exactly: every group but those of
// "g"/"G", "l"/"L" and "d", which hold rows of the other kinds. A name that
// begins with another character matches at most one row, the row of that
// very name, so it is looked up by a hash of its bytes rather than by a
// walk through its group; both give the same code.
constexpr std::span<const EntityRow> EXACT_GROUPS[] = {
    ROWS_a, ROWS_e, ROWS_i, ROWS_o, ROWS_u, ROWS_q, ROWS_y, ROWS_c, ROWS_C,
    ROWS_A, ROWS_E, ROWS_I, ROWS_O, ROWS_U, ROWS_Y, ROWS_n, ROWS_N, ROWS_T,
    ROWS_f, ROWS_s, ROWS_t, ROWS_b, ROWS_r, ROWS_m, ROWS_p,
};

// Names of at most eight bytes (all of the table's are), packed into a
// number, the first byte lowest.
inline constexpr std::size_t NAME_KEY_BYTES = 8;

constexpr std::uint64_t name_key(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  return key;
}

struct NameSlot {
  std::uint64_t key = 0;
  std::uint8_t size = 0;  // 0: an empty slot
  unsigned char code = 0;
};

inline constexpr std::size_t NAME_SLOTS = 256;

constexpr std::size_t name_slot(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15u) >> 56);
}

consteval std::array<NameSlot, NAME_SLOTS> make_name_slots() {
  std::array<NameSlot, NAME_SLOTS> slots{};
  for (std::span<const EntityRow> group : EXACT_GROUPS) {
    for (const EntityRow& row : group) {
      // (A row of another kind, or a longer name, stops the build here.)
      if (row.match != NameMatch::Exact || row.name.empty() || row.name.size() > NAME_KEY_BYTES ||
          named_rows(row.name.front()).data() != group.data())
        throw "a row that the hash cannot hold, or that its first character does not reach";
      std::uint64_t key = name_key(row.name);
      std::size_t at = name_slot(key);
      while (slots[at].size != 0) at = (at + 1) % NAME_SLOTS;
      slots[at] = {key, static_cast<std::uint8_t>(row.name.size()), row.code};
    }
  }
  return slots;
}

constexpr std::array<NameSlot, NAME_SLOTS> NAME_SLOTS_TABLE = make_name_slots();

// The code of a name that begins with neither "g", "G", "l", "L" nor "d".
std::optional<char> exact_code(const CHAINE& LIGNE) {
  std::size_t size = LIGNE.size();
  if (size == 0 || size > NAME_KEY_BYTES) return std::nullopt;
  std::uint64_t key = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // The storage past the name is read and masked off.
    std::memcpy(&key, LIGNE.data(), NAME_KEY_BYTES);
    if (size < NAME_KEY_BYTES) key &= (std::uint64_t{1} << (8 * size)) - 1;
  } else {
    key = name_key(LIGNE.view());
  }
  for (std::size_t at = name_slot(key);; at = (at + 1) % NAME_SLOTS) {
    const NameSlot& slot = NAME_SLOTS_TABLE[at];
    if (slot.size == 0) return std::nullopt;
    if (slot.key == key && slot.size == size) return static_cast<char>(slot.code);
  }
}

bool row_matches(const EntityRow& row, std::string_view name) {
  switch (row.match) {
    case NameMatch::Exact: {
      // Names are short: compared here rather than by a library call.
      if (name.size() != row.name.size()) return false;
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != row.name[i]) return false;
      }
      return true;
    }
    case NameMatch::Keyword: return EQUIVAL(name, row.name);
    case NameMatch::Prefix: return name.starts_with(row.name);
  }
  return false;
}

struct NumericRow {
  std::int16_t value;
  unsigned char code;
};

// Numeric references above 255 that have a character in the document's
// character set, or a stand-in for one: the dashes become a hyphen, the
// double quotation marks guillemets.
constexpr NumericRow NUMERIC_ROWS[] = {
    {339, 0x9c},  {8211, 0x2d}, {8212, 0x2d}, {8216, 0x91},
    {8217, 0x92}, {8220, 0xab}, {8221, 0xbb}, {8230, 0x85},
};

// The code of the numeric reference whose text behind the "#" is `digits`.
// Every character counts as value * 10 + (code - 48), digit or not, as
// STR2INT reads it; nothing at all, a value that leaves the 16-bit range on
// the way, or one that the table does not list, gives none.
std::optional<char> numeric_code(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  bool in_range = true;
  std::int16_t value = STR2INT(digits, &in_range);
  if (!in_range || value < 0) return std::nullopt;
  if (value <= 255) return static_cast<char>(value);
  for (const NumericRow& row : NUMERIC_ROWS) {
    if (row.value == value) return static_cast<char>(row.code);
  }
  return std::nullopt;
}

std::optional<char> named_code(std::string_view name) {
  for (const EntityRow& row : named_rows(name.empty() ? '\0' : name.front())) {
    if (row_matches(row, name)) return static_cast<char>(row.code);
  }
  return std::nullopt;
}

}  // namespace

char ISO8859(const CHAINE& LIGNE, bool& INCONNU) {
  std::string_view name = LIGNE.view();
  char first = LIGNE.front();
  std::optional<char> code;
  if (first == '#') {
    code = numeric_code(name.substr(1));
  } else if (first == 'g' || first == 'G' || first == 'l' || first == 'L' || first == 'd') {
    code = named_code(name);
  } else {
    code = exact_code(LIGNE);
  }
  INCONNU = !code.has_value();
  return code.value_or(' ');
}

namespace {

// What ends a name: a blank, ";" or "<"; and a byte 26, in front of which
// the end test of the input is true.
bool ends_name(char ch) {
  return ch == ' ' || ch == ';' || ch == '<' || ch == platform::END_OF_TEXT;
}

// Reads the rest of a name a character at a time, up to its terminator or
// the end of the input. Characters past the 255th are read and dropped.
void gather_name(Conversion& c, char& CAR1, CHAINE& LIGNE) {
  for (;;) {
    if (c.FIC1.at_end()) break;
    char CAR2 = NEXTCAR(c);
    if (CAR2 == ' ' || CAR2 == ';') break;
    if (CAR2 == '<') {
      CAR1 = CAR2;
      c.DEJA_LU = true;
      break;
    }
    LIGNE.append(CAR2);
  }
}

// Writes what a gathered name stands for.
void translate_reference(Conversion& c, const CHAINE& LIGNE) {
  char CARA = ISO8859(LIGNE, c.ECHEC);
  if (c.ECHEC) {
    // The name is page text: escaped, and written a character at a time so
    // that neither a control word or group inside it nor a cut at 255
    // characters can upset the bold group around it.
    PUT(c, "{\\b\\f4 &");
    put_escaped(c, LIGNE);
    PUT(c, ";}");
    REPORT(c, concat("caract\xe8re non trait\xe9 : &", LIGNE, ";"));
  } else {
    // Always an escape, plain ASCII characters included: the two hex
    // digits of the code, as HEXAD writes them.
    constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    auto code = static_cast<unsigned char>(CARA);
    const char escape[] = {'\\', '\'', HEX_DIGITS[code / 16], HEX_DIGITS[code % 16]};
    put_unbraced(c, std::string_view(escape, sizeof escape));
  }
}

}  // namespace

void entity_reference(Conversion& c, char& CAR1) {
  CHANGE(c, false);
  // A "&" that ends the input stands for itself.
  if (c.FIC1.at_end()) {
    PUT(c, "&");
    return;
  }
  char CAR2 = NEXTCAR(c);
  if (CAR2 == ' ') {
    PUT(c, "& ");
    return;
  }
  // The first character is taken whatever it is. The end of input ends the
  // name as a terminator would; the filler that a read past the end gives
  // never joins it.
  CHAINE LIGNE;
  LIGNE.append(CAR2);
  // Most names end inside the read buffer: they are taken from it in one
  // piece (cut at 255 characters), the others a character at a time.
  std::string_view rest = c.FIC1.buffered();
  std::size_t end = 0;
  while (end < rest.size() && !ends_name(rest[end])) ++end;
  if (end < rest.size()) {
    LIGNE.append(rest.substr(0, end));
    char terminator = rest[end];
    if (terminator == platform::END_OF_TEXT) {
      // The end test is true in front of it: it stays unread.
      c.FIC1.skip(end);
    } else {
      c.FIC1.skip(end + 1);
      if (terminator == '<') {
        CAR1 = terminator;
        c.DEJA_LU = true;
      }
    }
  } else {
    gather_name(c, CAR1, LIGNE);
  }
  translate_reference(c, LIGNE);
}

}  // namespace vornik
