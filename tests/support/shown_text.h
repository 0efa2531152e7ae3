// SPDX-License-Identifier: MIT
// The text a modern document shows, read back from its RTF as a reader
// shows it, for the tests that compare it with a browser's words.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp1252.h"
#include "rtf/unicode_text.h"
#include "support/conversions.h"

namespace vornik::test {

// The text of a modern document, UTF-8: its paragraphs and lines each end
// with "\n", its tabs are "\t"; groups of destinations (bookmarks, the
// instructions of fields) and hidden text show nothing.
inline std::string shown_text(const std::string& rtf) {
  std::string body = modern_body(rtf);
  std::string text;
  std::vector<bool> hidden{false};
  int skip_depth = 0;
  std::size_t at = 0;
  auto add = [&](std::string_view piece) {
    if (skip_depth == 0 && !hidden.back()) text += piece;
  };
  while (at < body.size()) {
    char ch = body[at];
    if (ch == '{') {
      hidden.push_back(hidden.back());
      if (skip_depth > 0) ++skip_depth;
      if (body.compare(at + 1, 2, "\\*") == 0 && skip_depth == 0) skip_depth = 1;
      ++at;
      continue;
    }
    if (ch == '}') {
      if (hidden.size() > 1) hidden.pop_back();
      if (skip_depth > 0) --skip_depth;
      ++at;
      continue;
    }
    if (ch == '\r' || ch == '\n') {
      ++at;
      continue;
    }
    if (ch != '\\') {
      add(std::string(1, ch));
      ++at;
      continue;
    }
    ++at;
    if (at < body.size() && body[at] == '\'') {
      auto byte = static_cast<unsigned char>(std::stoi(body.substr(at + 1, 2), nullptr, 16));
      std::string piece;
      rtf::append_utf8_char(piece, platform::windows_1252_char(byte));
      add(piece);
      at += 3;
      continue;
    }
    if (at < body.size() && !std::isalpha(static_cast<unsigned char>(body[at]))) {
      if (body[at] == '~') {
        add("\xC2\xA0");
      } else if (body[at] != '*') {
        add(std::string(1, body[at]));
      }
      ++at;
      continue;
    }
    std::string word;
    while (at < body.size() && std::isalpha(static_cast<unsigned char>(body[at])))
      word += body[at++];
    std::string number;
    while (at < body.size() &&
           (body[at] == '-' || std::isdigit(static_cast<unsigned char>(body[at]))))
      number += body[at++];
    if (at < body.size() && body[at] == ' ') ++at;
    if (word == "u") {
      long n = std::stol(number);
      std::string piece;
      rtf::append_utf8_char(piece, static_cast<char32_t>(n < 0 ? n + 65536 : n));
      add(piece);
      if (at < body.size() && body[at] == '?') ++at;
    } else if (word == "par" || word == "line" || word == "cell" || word == "row") {
      add("\n");
    } else if (word == "tab") {
      add("\t");
    } else if (word == "v") {
      hidden.back() = number != "0";
    } else if (word == "plain" || word == "pard") {
      hidden.back() = false;
    }
  }
  return text;
}

}  // namespace vornik::test
