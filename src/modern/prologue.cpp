// SPDX-License-Identifier: MIT
#include "modern/prologue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "modern/body_writer.h"
#include "modern/style_values.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

// The faces after the body's.
constexpr std::string_view FONTS =
    "{\\f1\\fmodern\\fcharset0 Courier New;}{\\f2\\fswiss\\fcharset0 Arial;}";

// Space above and below the paragraphs of each style, in twips.
constexpr int HEADING_SPACE_BEFORE = 240;
constexpr int HEADING_SPACE_AFTER = 120;

// The named sizes of an @page rule, in twips, portrait.
struct NamedPaper {
  std::string_view name;
  long width;
  long height;
};
constexpr std::array<NamedPaper, 10> NAMED_PAPERS = {{
    {"a5", 8391, 11906},
    {"a4", 11906, 16838},
    {"a3", 16838, 23811},
    {"b5", 9979, 14173},
    {"b4", 14173, 20013},
    {"jis-b5", 10319, 14570},
    {"jis-b4", 14570, 20636},
    {"letter", 12240, 15840},
    {"legal", 12240, 20160},
    {"ledger", 15840, 24480},
}};

std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

// The words of a value, split at blanks.
std::vector<std::string> value_words(std::string_view value) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && (value[at] == ' ' || value[at] == '\t' || value[at] == '\n' ||
                                 value[at] == '\r' || value[at] == '\f')) {
      ++at;
    }
    std::size_t end = at;
    while (end < value.size() && value[end] != ' ' && value[end] != '\t' && value[end] != '\n' &&
           value[end] != '\r' && value[end] != '\f') {
      ++end;
    }
    if (end > at) words.push_back(lower_case(value.substr(at, end - at)));
    at = end;
  }
  return words;
}

// A length of the page box in twips; a percentage is of `of`. Nothing for
// auto or what is no length.
std::optional<double> page_length(std::string_view word, double of, double em_twips) {
  // A bare number is no length here, but 0 is.
  if (word != "0" && !word.empty() && word.find_first_not_of("0123456789.+-") == std::string::npos)
    return std::nullopt;
  auto length = parse_length(word);
  if (!length) return std::nullopt;
  switch (length->unit) {
    case Length::Unit::Twips: return length->value;
    case Length::Unit::Percent: return of * length->value / 100;
    case Length::Unit::Em: return length->value * em_twips;
  }
  return std::nullopt;
}

// The paper an @page size gives, or nothing for auto or a size not read.
std::optional<std::pair<double, double>> page_size(std::string_view value, long width, long height,
                                                   double em_twips) {
  std::vector<std::string> words = value_words(value);
  if (words.empty() || words.size() > 2) return std::nullopt;
  if (words.size() == 1 && words[0] == "auto") return std::nullopt;
  std::vector<double> lengths;
  for (const std::string& word : words) {
    if (auto twips = page_length(word, 0, em_twips); twips && word.find('%') == std::string::npos)
      lengths.push_back(*twips);
  }
  if (lengths.size() == words.size()) {
    if (lengths.size() == 1) return std::pair(lengths[0], lengths[0]);
    return std::pair(lengths[0], lengths[1]);
  }
  if (!lengths.empty()) return std::nullopt;
  // A paper's name, an orientation, or both in either order.
  std::optional<std::pair<double, double>> named;
  std::optional<bool> landscape;
  for (const std::string& word : words) {
    if (word == "landscape" || word == "portrait") {
      if (landscape) return std::nullopt;
      landscape = word == "landscape";
      continue;
    }
    auto found = std::find_if(NAMED_PAPERS.begin(), NAMED_PAPERS.end(),
                              [&](const NamedPaper& p) { return p.name == word; });
    if (found == NAMED_PAPERS.end() || named) return std::nullopt;
    named = std::pair(static_cast<double>(found->width), static_cast<double>(found->height));
  }
  auto size = named.value_or(std::pair(static_cast<double>(std::min(width, height)),
                                       static_cast<double>(std::max(width, height))));
  if (landscape && *landscape) std::swap(size.first, size.second);
  return size;
}

// Margins that leave at least LEAST_TEXT_TWIPS of the side between them.
void fit_margins(long side, long& first, long& second) {
  long room = side - LEAST_TEXT_TWIPS;
  if (first + second <= room) return;
  double scale = room > 0 ? static_cast<double>(room) / static_cast<double>(first + second) : 0;
  first = static_cast<long>(static_cast<double>(first) * scale);
  second = static_cast<long>(static_cast<double>(second) * scale);
}

void write_info_text(std::string& out, std::string_view control, std::string_view text) {
  if (text.empty()) return;
  out += '{';
  out += control;
  out += ' ';
  rtf::append_utf8(out, text);
  out += '}';
}

}  // namespace

PageSetup page_setup(const std::vector<Declaration>& rules, ConvertOptions::Paper paper,
                     double font_points) {
  PageSetup page;
  page.width = paper == ConvertOptions::Paper::a4 ? 11906 : 12240;
  page.height = paper == ConvertOptions::Paper::a4 ? 16838 : 15840;
  const double em = font_points * 20;
  // The size first, as the margins' percentages are of the paper.
  for (const Declaration& d : rules) {
    if (lower_case(d.name) != "size") continue;
    if (auto size = page_size(d.value, page.width, page.height, em)) {
      auto side = [](double twips) {
        return std::clamp(std::lround(twips), LEAST_PAPER_TWIPS, MOST_PAPER_TWIPS);
      };
      page.width = side(size->first);
      page.height = side(size->second);
    }
  }
  // The margins in the order top, right, bottom, left; a value not read
  // leaves the margin as it was.
  std::array<std::optional<double>, 4> margins;
  const std::array<double, 4> of = {
      static_cast<double>(page.height), static_cast<double>(page.width),
      static_cast<double>(page.height), static_cast<double>(page.width)};
  auto margin = [&](std::size_t side, std::string_view word) {
    if (word == "auto") {
      margins[side].reset();
    } else if (auto twips = page_length(word, of[side], em)) {
      margins[side] = *twips;
    }
  };
  for (const Declaration& d : rules) {
    std::string name = lower_case(d.name);
    if (name == "margin") {
      std::vector<std::string> words = value_words(d.value);
      if (words.empty() || words.size() > 4) continue;
      // One value is every side; two, the top and bottom, then the sides;
      // three, the top, the sides, the bottom; four, clockwise from the top.
      static constexpr std::size_t WORD_OF[4][4] = {
          {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
      for (std::size_t side = 0; side < 4; ++side)
        margin(side, words[WORD_OF[words.size() - 1][side]]);
    } else {
      static constexpr std::array<std::string_view, 4> SIDES = {"margin-top", "margin-right",
                                                                "margin-bottom", "margin-left"};
      auto side = std::find(SIDES.begin(), SIDES.end(), name);
      std::vector<std::string> words = value_words(d.value);
      if (side != SIDES.end() && words.size() == 1)
        margin(static_cast<std::size_t>(side - SIDES.begin()), words[0]);
    }
  }
  auto twips = [&](std::size_t side) {
    return margins[side] ? std::clamp(std::lround(*margins[side]), 0L, MOST_PAPER_TWIPS)
                         : DEFAULT_MARGIN_TWIPS;
  };
  page.top = twips(0);
  page.right = twips(1);
  page.bottom = twips(2);
  page.left = twips(3);
  fit_margins(page.width, page.left, page.right);
  fit_margins(page.height, page.top, page.bottom);
  return page;
}

int body_half_points(const DocumentInfo& info) {
  return static_cast<int>(
      std::lround(std::clamp(info.font_size, LEAST_FONT_POINTS, MOST_FONT_POINTS) * 2));
}

void write_modern_prologue(platform::Writer& out, const DocumentInfo& info) {
  // A face named by the page or the options is text: its braces and
  // backslashes are escaped, and a semicolon would end the entry.
  auto append_face = [](std::string& to, std::string_view name) {
    std::string face;
    for (char ch : name) {
      if (ch != ';') face += ch;
    }
    rtf::append_utf8(to, face);
    to += ";}";
  };
  std::string text(MODERN_START);
  text += "{\\fonttbl";
  if (info.font.empty()) {
    text += "{\\f0\\froman\\fcharset0 Times New Roman;}";
  } else {
    text += "{\\f0\\fnil\\fcharset0 ";
    append_face(text, info.font);
  }
  text += FONTS;
  for (std::size_t n = 0; n < info.fonts.size(); ++n) {
    text += "{\\f" + std::to_string(n + 3) + std::string(face_family(lower_case(info.fonts[n]))) +
            "\\fcharset0 ";
    append_face(text, info.fonts[n]);
  }
  text += "}\r\n";
  info.colors.write([&text](std::string_view part) { text += part; });
  // The default text's size in half points.
  const int half_points = body_half_points(info);
  // What the readers reset the text to at \\plain, when it is not their
  // own 12 points.
  if (half_points != 24) text += "\r\n{\\*\\defchp\\fs" + std::to_string(half_points) + "}";
  text += "\r\n{\\stylesheet{\\ql\\f0\\fs" + std::to_string(half_points) + " \\snext0 Normal;}";
  for (int level = 1; level <= 6; ++level) {
    std::string n = std::to_string(level);
    text += "{\\s" + n + "\\ql\\keepn\\sb" + std::to_string(HEADING_SPACE_BEFORE) + "\\sa" +
            std::to_string(HEADING_SPACE_AFTER) + "\\outlinelevel" + std::to_string(level - 1) +
            "\\b\\f0\\fs" + std::to_string(heading_size(level, half_points)) +
            " \\sbasedon0\\snext0 heading " + n + ";}";
  }
  text += "}\r\n";
  if (info.list_tables) {
    // A page of many lists has a long list table: it goes out a block at
    // a time.
    info.list_tables([&](std::string_view part) {
      text += part;
      if (text.size() >= 64 * 1024) {
        out.write(text);
        text.clear();
      }
    });
  }
  text += "{\\info";
  write_info_text(text, "\\title", info.title);
  write_info_text(text, "\\author", info.author);
  write_info_text(text, "\\doccomm", info.description);
  text += "}\r\n";
  if (info.background) {
    // The document's background: a shape's fill, blue green red.
    const Rgb c = *info.background;
    const Rgb bgr = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    text +=
        "\\viewbksp1{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}"
        "{\\sp{\\sn fillColor}{\\sv " +
        std::to_string(bgr) + "}}}}}\r\n";
  }
  const PageSetup page = page_setup(info.page_rules, info.paper, info.font_size);
  text += "\\paperw" + std::to_string(page.width) + "\\paperh" + std::to_string(page.height) +
          "\\margl" + std::to_string(page.left) + "\\margr" + std::to_string(page.right) +
          "\\margt" + std::to_string(page.top) + "\\margb" + std::to_string(page.bottom);
  if (page.width > page.height) text += "\\landscape";
  text += "\r\n\\sectd\r\n";
  if (!info.title.empty()) {
    text += "{\\header\\pard\\plain\\qc\\fs18 ";
    rtf::append_utf8(text, info.title);
    text += "\\par}\r\n";
  }
  out.write(text);
}

}  // namespace vornik::modern
