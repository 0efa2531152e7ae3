// Whole modern conversions in memory, and the body of what they give.
#pragma once

#include <string>
#include <string_view>

#include "driver/convert.h"
#include "well_formed.h"

namespace vornik::test {

inline Options modern_options(std::string charset = {}) {
  Options options;
  options.modern = true;
  options.charset = std::move(charset);
  return options;
}

inline Converted convert_modern(std::string_view html, std::string charset = {}) {
  return convert_document(html, "page.html", modern_options(std::move(charset)));
}

// The body of a modern document: what follows the section's opening (and
// the page header, when there is one), without the document's closing
// brace and line end.
inline std::string modern_body(const std::string& rtf) {
  std::size_t at = rtf.find("\\sectd\r\n");
  if (at == std::string::npos) return "<no prologue>";
  at += 8;
  if (rtf.compare(at, 8, "{\\header") == 0) at = rtf.find("\\par}\r\n", at) + 7;
  std::string body = rtf.substr(at);
  if (body.ends_with("}\r\n")) body.resize(body.size() - 3);
  return body;
}

inline std::string modern_body_of(std::string_view html) {
  return modern_body(convert_modern(html).rtf);
}

// The trace lines about the page: every line but the first (the file's
// name) and the last (the trace closed).
inline std::vector<std::string> modern_diagnostics(const std::string& trace) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < trace.size()) {
    std::size_t end = trace.find("\r\n", start);
    if (end == std::string::npos) end = trace.size();
    lines.push_back(trace.substr(start, end - start));
    start = end + 2;
  }
  if (lines.size() >= 2) {
    lines.erase(lines.begin());
    lines.pop_back();
  }
  return lines;
}

}  // namespace vornik::test
