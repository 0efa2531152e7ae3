#include "modern/prologue.h"

#include "modern/body_writer.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

constexpr std::string_view FONTS =
    "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fmodern\\fcharset0 Courier New;}"
    "{\\f2\\fswiss\\fcharset0 Arial;}";

// Space above and below the paragraphs of each style, in twips.
constexpr int HEADING_SPACE_BEFORE = 240;
constexpr int HEADING_SPACE_AFTER = 120;

void write_info_text(std::string& out, std::string_view control, std::string_view text) {
  if (text.empty()) return;
  out += '{';
  out += control;
  out += ' ';
  rtf::append_utf8(out, text);
  out += '}';
}

}  // namespace

void write_modern_prologue(platform::Writer& out, const DocumentInfo& info) {
  std::string text(MODERN_START);
  text += FONTS;
  for (std::size_t n = 0; n < info.fonts.size(); ++n) {
    text += "{\\f" + std::to_string(n + 3) + "\\fnil\\fcharset0 ";
    // A face named by the page is text: its braces and backslashes are
    // escaped, and a semicolon would end the entry.
    std::string face;
    for (char ch : info.fonts[n]) {
      if (ch != ';') face += ch;
    }
    rtf::append_utf8(text, face);
    text += ";}";
  }
  text += "}\r\n";
  info.colors.write([&text](std::string_view part) { text += part; });
  text += "\r\n{\\stylesheet{\\ql\\f0\\fs24 \\snext0 Normal;}";
  for (int level = 1; level <= 6; ++level) {
    std::string n = std::to_string(level);
    text += "{\\s" + n + "\\ql\\keepn\\sb" + std::to_string(HEADING_SPACE_BEFORE) + "\\sa" +
            std::to_string(HEADING_SPACE_AFTER) + "\\outlinelevel" + std::to_string(level - 1) +
            "\\b\\f0\\fs" + std::to_string(HEADING_SIZES[level - 1]) +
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
  text += "}\r\n\\sectd\r\n";
  if (!info.title.empty()) {
    text += "{\\header\\pard\\plain\\qc\\fs18 ";
    rtf::append_utf8(text, info.title);
    text += "\\par}\r\n";
  }
  out.write(text);
}

}  // namespace vornik::modern
