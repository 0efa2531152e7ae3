// Helpers shared by the tests: whole conversions in memory and the pieces
// of their output that a case looks at.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "classic/state.h"
#include "driver/convert.h"
#include "platform/memory.h"

namespace vornik::test {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tuning of a run whose buffers hold `size` bytes.
inline Tuning with_buffer(std::size_t size) {
  Tuning tuning;
  tuning.buffer_size = size;
  return tuning;
}

// The end of the prologue: the last line of the page footer and the empty
// line behind it.
inline constexpr std::string_view PROLOGUE_END =
    "{\\fldrslt 11 Niv\xf4se An CCVIII}}{\\par }}\r\n\r\n";

// The body of a finished document: everything behind the prologue.
inline std::string body_of(const std::string& rtf) {
  std::size_t at = rtf.find(PROLOGUE_END);
  if (at == std::string::npos) return "<no prologue>";
  return rtf.substr(at + PROLOGUE_END.size());
}

// The body that converting `html` gives.
inline std::string body(std::string_view html) {
  return body_of(convert_document(html).rtf);
}

// The trace of a modern conversion of a page in a folder where it names no
// picture that exists, as the same page without a folder gives it: the
// pictures that the first looked for and found missing or outside its
// folder are files the second never looks for.
inline std::string trace_without_folder(std::string trace) {
  constexpr std::string_view NOT_LOOKED_FOR = "image d'une page sans dossier non lue : ";
  for (std::string_view looked_for : {"image absente : ", "image hors du dossier de la page : "}) {
    for (std::size_t at = 0; (at = trace.find(looked_for, at)) != std::string::npos;) {
      if (at == 0 || trace[at - 1] == '\n') {
        trace.replace(at, looked_for.size(), NOT_LOOKED_FOR);
        at += NOT_LOOKED_FOR.size();
      } else {
        at += looked_for.size();
      }
    }
  }
  return trace;
}

// The trace lines a conversion wrote about the page itself: every line
// but the opening lines (the file name and the font listing, twelve lines)
// and the closing one.
inline std::vector<std::string> diagnostics(const std::string& trace) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < trace.size()) {
    std::size_t end = trace.find("\r\n", start);
    if (end == std::string::npos) end = trace.size();
    lines.push_back(trace.substr(start, end - start));
    start = end + 2;
  }
  if (lines.size() >= 13) {
    lines.erase(lines.begin(), lines.begin() + 12);
    lines.pop_back();
  }
  return lines;
}

inline std::vector<std::string> diagnostics_of(std::string_view html) {
  return diagnostics(convert_document(html).trace);
}

// The one fixture for a conversion state: its body and trace written into
// memory, as the run leaves it just before the read loop, for procedures
// tested one by one.
struct Bench {
  platform::MemoryFileSystem fs;
  platform::ScriptedConsole console;
  Conversion c;
  Bench() {
    c.fs = &fs;
    c.console = &console;
    c.FIC2.open(fs.create("body"));
    c.FIC3.open(fs.create("trace"));
    c.BRACKET = 1;
  }
  std::string body() {
    c.FIC2.flush();
    return fs.content("body");
  }
  std::string trace() {
    c.FIC3.flush();
    return fs.content("trace");
  }
  // The trace, a line at a time, without line ends.
  std::vector<std::string> trace_lines() {
    std::vector<std::string> lines;
    std::string all = trace();
    for (std::size_t start = 0; start < all.size();) {
      std::size_t end = all.find("\r\n", start);
      if (end == std::string::npos) end = all.size();
      lines.push_back(all.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
};

// A page fragment and the body it must give.
struct BodyCase {
  const char* html;
  const char* rtf;
};

inline void expect_bodies(std::initializer_list<BodyCase> cases) {
  for (const BodyCase& k : cases) {
    SCOPED_TRACE(k.html);
    EXPECT_EQ(body(k.html), k.rtf);
  }
}

}  // namespace vornik::test
