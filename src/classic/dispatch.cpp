// SPDX-License-Identifier: MIT
#include "classic/dispatch.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

#include "base/ascii.h"
#include "classic/block_tags.h"
#include "classic/entities.h"
#include "classic/inline_tags.h"
#include "classic/structure_tags.h"
#include "classic/table_tags.h"

namespace vornik {
namespace {

// A tag that is known and has nothing to translate.
void tag_ignored(Conversion&, const CHAINE&) {}

// How a row of the dispatch compares its keyword with the tag text.
enum class Match {
  // EQUIVAL: the keyword, then the end of the text, a blank or "=".
  Keyword,
  // The first characters of the text, as many as the keyword has, equal to
  // the keyword with letter case ignored, whatever follows.
  Prefix,
  // The first characters of the text equal to the keyword exactly.
  Exact,
  // The whole text equal to the keyword, letter case ignored.
  Whole,
};

// Rows compare the first sixteen bytes of the tag text at once: the
// longest keyword has eleven.
inline constexpr std::size_t ROW_BYTES = 16;
using RowWords = std::array<std::uint64_t, ROW_BYTES / 8>;

struct TagRow {
  std::string_view keyword;
  Match match;
  TagHandler handler;
  // The keyword's bytes, letters in lower case where case is ignored, and
  // zero past its end; `fold` has 0x20 on each letter whose case is
  // ignored, `mask` 0xff on each byte of the keyword. A text whose first
  // bytes b give (b | fold) & mask == word starts with the keyword as the
  // row compares it.
  RowWords word{}, fold{}, mask{};
  // Whether the character behind the keyword, when there is one, must be
  // `follow_a` or `follow_b`. A whole-text row asks for a line end, which a
  // cleaned tag text never holds, so that only the end of the text will do.
  bool checks_end = false;
  char follow_a = '\0', follow_b = '\0';

  constexpr TagRow(std::string_view k, Match m, TagHandler h) : keyword(k), match(m), handler(h) {
    if (m == Match::Keyword) checks_end = true, follow_a = ' ', follow_b = '=';
    if (m == Match::Whole) checks_end = true, follow_a = '\n', follow_b = '\n';
    // (A longer keyword stops the build here.)
    if (k.size() > ROW_BYTES) throw "a keyword longer than the bytes a row compares";
    std::array<unsigned char, ROW_BYTES> w{}, f{}, n{};
    for (std::size_t i = 0; i < k.size() && i < ROW_BYTES; ++i) {
      auto ch = static_cast<unsigned char>(k[i]);
      bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
      bool folded = letter && m != Match::Exact;
      f[i] = folded ? 0x20 : 0;
      w[i] = static_cast<unsigned char>(folded ? (ch | 0x20) : ch);
      n[i] = 0xff;
    }
    word = std::bit_cast<RowWords>(w);
    fold = std::bit_cast<RowWords>(f);
    mask = std::bit_cast<RowWords>(n);
  }
};

constexpr Match K = Match::Keyword;

// The heading tags take their level from the row.
template <int LEVEL>
void tag_heading_of(Conversion& c, const CHAINE& LIGNE) {
  tag_heading(c, LIGNE, LEVEL);
}

// Opening tags, by the first character of the tag text; within a group the
// rows are tried in order and the first that matches translates the tag.
constexpr TagRow OPEN_A[] = {
    {"A HREF", Match::Prefix, tag_a_href},
    {"A NAME", K, tag_a_name},
    {"applet", K, tag_applet},
    {"address", K, tag_address},
};
constexpr TagRow OPEN_B[] = {
    {"B", K, tag_b},
    {"BR", K, tag_br},
    {"BR/", K, tag_br},
    {"body", K, tag_body},
    {"blockquote", K, tag_blockquote},
};
constexpr TagRow OPEN_C[] = {{"CODE", K, tag_code}, {"CENTER", K, tag_center}};
constexpr TagRow OPEN_D[] = {{"div", K, tag_div}, {"dt", K, tag_dt}, {"dd", K, tag_dd}};
constexpr TagRow OPEN_E[] = {{"em", K, tag_em}};
constexpr TagRow OPEN_F[] = {{"font", K, tag_font}};
// A tag beginning with "h" and a level from 1 to 6, or "r", is a heading
// or a rule whatever follows; "h" alone is left as it is. (No two rows of
// the group match the same text, so the commonest come first.)
constexpr TagRow OPEN_H[] = {
    {"h1", Match::Prefix, tag_heading_of<1>},
    {"h2", Match::Prefix, tag_heading_of<2>},
    {"h3", Match::Prefix, tag_heading_of<3>},
    {"h4", Match::Prefix, tag_heading_of<4>},
    {"h5", Match::Prefix, tag_heading_of<5>},
    {"h6", Match::Prefix, tag_heading_of<6>},
    {"hr", Match::Prefix, tag_hr},
    {"html", K, tag_html},
    {"head", K, tag_head},
    {"h", Match::Whole, tag_ignored},
};
constexpr TagRow OPEN_I[] = {{"I", K, tag_i}, {"IMG", K, tag_img}, {"ins", K, tag_ins}};
constexpr TagRow OPEN_L[] = {{"LI", K, tag_li}, {"link", K, tag_link}};
constexpr TagRow OPEN_M[] = {{"meta", K, tag_meta}};
constexpr TagRow OPEN_O[] = {{"OL", K, tag_ol}, {"o:", Match::Exact, tag_namespace}};
constexpr TagRow OPEN_P[] = {{"P", K, tag_p}, {"PRE", K, tag_pre}, {"PAGE", K, tag_page}};
constexpr TagRow OPEN_S[] = {
    {"strong", K, tag_strong}, {"strike", K, tag_strike}, {"s", K, tag_strike},
    {"samp", K, tag_samp},     {"sup", K, tag_sup},       {"sub", K, tag_sub},
    {"script", K, tag_script}, {"style", K, tag_style},   {"span", Match::Prefix, tag_span},
};
constexpr TagRow OPEN_T[] = {
    {"TITLE", K, tag_title}, {"tr", K, tag_tr},       {"TD", K, tag_td},
    {"TH", K, tag_td},       {"table", K, tag_table}, {"tt", K, tag_tt},
};
constexpr TagRow OPEN_U[] = {{"U", K, tag_u}, {"UL", K, tag_ul}};
constexpr TagRow OPEN_V[] = {{"var", K, tag_var}};
constexpr TagRow OPEN_W[] = {{"w:", Match::Exact, tag_namespace}};
constexpr TagRow OPEN_X[] = {{"xml", K, tag_xml}};

// Closing tags, by the second character of the tag text.
constexpr TagRow CLOSE_A[] = {
    {"/a", K, tag_end_a}, {"/applet", K, tag_end_applet}, {"/address", K, tag_end_address}};
constexpr TagRow CLOSE_B[] = {
    {"/B", K, tag_end_group},
    {"/body", K, tag_end_body},
    {"/BR", K, tag_end_br},
    {"/blockquote", K, tag_end_blockquote},
};
constexpr TagRow CLOSE_C[] = {{"/CODE", K, tag_end_code}, {"/CENTER", K, tag_end_center}};
constexpr TagRow CLOSE_D[] = {{"/dt", K, tag_end_dt},
                              {"/dd", K, tag_end_dt},
                              {"/dl", K, tag_end_dt},
                              {"/div", K, tag_end_div}};
constexpr TagRow CLOSE_E[] = {{"/em", K, tag_end_group}};
constexpr TagRow CLOSE_F[] = {{"/font", K, tag_end_font}};
constexpr TagRow CLOSE_H[] = {
    {"/h1", Match::Prefix, tag_end_heading},
    {"/h2", Match::Prefix, tag_end_heading},
    {"/h3", Match::Prefix, tag_end_heading},
    {"/h4", Match::Prefix, tag_end_heading},
    {"/h5", Match::Prefix, tag_end_heading},
    {"/h6", Match::Prefix, tag_end_heading},
    {"/HTML", K, tag_end_html},
    {"/head", K, tag_end_html},
};
constexpr TagRow CLOSE_I[] = {{"/I", K, tag_end_group}, {"/ins", K, tag_end_group}};
constexpr TagRow CLOSE_L[] = {{"/LI", K, tag_end_li}};
constexpr TagRow CLOSE_O[] = {{"/OL", K, tag_end_ol}, {"/o:", Match::Exact, tag_end_namespace}};
constexpr TagRow CLOSE_P[] = {{"/P", K, tag_end_p}, {"/PRE", K, tag_end_pre}};
constexpr TagRow CLOSE_S[] = {
    {"/strong", K, tag_end_group},  {"/strike", K, tag_end_group}, {"/s", K, tag_end_group},
    {"/sub", K, tag_end_group},     {"/sup", K, tag_end_group},    {"/samp", K, tag_end_group},
    {"/script", K, tag_end_script}, {"/style", K, tag_end_style},  {"/span", K, tag_end_span},
};
constexpr TagRow CLOSE_T[] = {
    {"/TITLE", K, tag_end_title}, {"/tt", K, tag_end_group}, {"/tr", K, tag_end_tr},
    {"/td", K, tag_end_td},       {"/th", K, tag_end_td},    {"/table", K, tag_end_table},
};
constexpr TagRow CLOSE_U[] = {{"/U", K, tag_end_group}, {"/UL", K, tag_end_ul}};
constexpr TagRow CLOSE_V[] = {{"/var", K, tag_end_group}};
constexpr TagRow CLOSE_W[] = {{"/w:", Match::Exact, tag_end_namespace}};
constexpr TagRow CLOSE_X[] = {{"/xml", K, tag_end_xml}};

struct LetterGroup {
  char letter;
  std::span<const TagRow> rows;
};

// A table of groups by a character, in either case: a table rather than a
// switch, since which group comes next cannot be foreseen.
constexpr std::array<std::span<const TagRow>, 256> by_letter(
    std::initializer_list<LetterGroup> list) {
  std::array<std::span<const TagRow>, 256> groups{};
  for (const LetterGroup& group : list) {
    groups[static_cast<unsigned char>(group.letter)] = group.rows;
    groups[static_cast<unsigned char>(upper_ascii(group.letter))] = group.rows;
  }
  return groups;
}

// The groups of opening tags by the first character of the tag text.
constexpr std::array<std::span<const TagRow>, 256> OPENING_GROUPS = by_letter({
    {'a', OPEN_A},
    {'b', OPEN_B},
    {'c', OPEN_C},
    {'d', OPEN_D},
    {'e', OPEN_E},
    {'f', OPEN_F},
    {'h', OPEN_H},
    {'i', OPEN_I},
    {'l', OPEN_L},
    {'m', OPEN_M},
    {'o', OPEN_O},
    {'p', OPEN_P},
    {'s', OPEN_S},
    {'t', OPEN_T},
    {'u', OPEN_U},
    {'v', OPEN_V},
    {'w', OPEN_W},
    {'x', OPEN_X},
});

// The groups of closing tags by the second character of the tag text.
constexpr std::array<std::span<const TagRow>, 256> CLOSING_GROUPS = by_letter({
    {'a', CLOSE_A},
    {'b', CLOSE_B},
    {'c', CLOSE_C},
    {'d', CLOSE_D},
    {'e', CLOSE_E},
    {'f', CLOSE_F},
    {'h', CLOSE_H},
    {'i', CLOSE_I},
    {'l', CLOSE_L},
    {'o', CLOSE_O},
    {'p', CLOSE_P},
    {'s', CLOSE_S},
    {'t', CLOSE_T},
    {'u', CLOSE_U},
    {'v', CLOSE_V},
    {'w', CLOSE_W},
    {'x', CLOSE_X},
});

std::span<const TagRow> opening_rows(char first) {
  return OPENING_GROUPS[static_cast<unsigned char>(first)];
}

std::span<const TagRow> closing_rows(char second) {
  return CLOSING_GROUPS[static_cast<unsigned char>(second)];
}

// `head` holds the first sixteen bytes of the tag text's storage (those
// past its length included: the row's mask leaves them out, and the length
// is compared first).
bool row_matches(const TagRow& row, const CHAINE& LIGNE, const RowWords& head) {
  std::size_t k = row.keyword.size();
  if (k > LIGNE.size()) return false;
  // A keyword row also needs the text to end where the keyword does or go
  // on with a blank or "=": most rows fail there without a comparison.
  if (row.checks_end && k < LIGNE.size() && LIGNE[k] != row.follow_a && LIGNE[k] != row.follow_b)
    return false;
  std::uint64_t differ = 0;
  for (std::size_t w = 0; w < head.size(); ++w)
    differ |= ((head[w] | row.fold[w]) & row.mask[w]) ^ row.word[w];
  return differ == 0;
}

// Runs the first row that matches; false when none does.
bool try_rows(Conversion& c, std::span<const TagRow> rows, const CHAINE& LIGNE) {
  RowWords head;
  std::memcpy(head.data(), LIGNE.data(), ROW_BYTES);
  for (const TagRow& row : rows) {
    if (row_matches(row, LIGNE, head)) {
      row.handler(c, LIGNE);
      return true;
    }
  }
  return false;
}

}  // namespace

bool dispatch(Conversion& c, const CHAINE& LIGNE) {
  char first = LIGNE.at(0);
  if (first == '!') return true;  // declarations and comments
  if (first == '/') return try_rows(c, closing_rows(LIGNE.at(1)), LIGNE);
  return try_rows(c, opening_rows(first), LIGNE);
}

}  // namespace vornik
