// SPDX-License-Identifier: MIT
// A trace split into its lines, and the lines of it that are about the
// page, for each reading.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vornik::test {

// The lines of `trace`, without their CR LF ends.
inline std::vector<std::string> lines_of(std::string_view trace) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < trace.size();) {
    std::size_t end = trace.find("\r\n", start);
    if (end == std::string_view::npos) end = trace.size();
    lines.emplace_back(trace.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The lines of `trace` between its first `opening` lines and its last
// one; all of them when there are not that many.
inline std::vector<std::string> lines_between(std::string_view trace, std::size_t opening) {
  std::vector<std::string> lines = lines_of(trace);
  if (lines.size() > opening) {
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(opening));
    lines.pop_back();
  }
  return lines;
}

// The trace lines a classic conversion wrote about the page itself: every
// line but the opening lines (the file name and the font listing, twelve
// lines) and the closing one.
inline std::vector<std::string> diagnostics(const std::string& trace) {
  return lines_between(trace, 12);
}

// The trace lines a modern conversion wrote about the page: every line but
// the first (the file's name) and the last (the trace closed).
inline std::vector<std::string> modern_diagnostics(const std::string& trace) {
  return lines_between(trace, 1);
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

}  // namespace vornik::test
