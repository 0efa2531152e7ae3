// SPDX-License-Identifier: MIT
// Whole conversions in memory, in either reading, and the body of what
// they give.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "driver/convert.h"
#include "support/trace.h"
#include "well_formed.h"

namespace vornik::test {

// The tuning of a run whose buffers hold `size` bytes.
inline Tuning with_buffer(std::size_t size) {
  Tuning tuning;
  tuning.buffer_size = size;
  return tuning;
}

// The classic reading.

// The body of a finished document: everything behind the prologue.
inline std::string body_of(const std::string& rtf) {
  std::size_t at = rtf.find(DOCUMENT_PROLOGUE_END);
  if (at == std::string::npos) return "<no prologue>";
  return rtf.substr(at + DOCUMENT_PROLOGUE_END.size());
}

// The body that converting `html` gives.
inline std::string body(std::string_view html) {
  return body_of(convert_document(html).rtf);
}

inline std::vector<std::string> diagnostics_of(std::string_view html) {
  return diagnostics(convert_document(html).trace);
}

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

// The modern reading.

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

}  // namespace vornik::test
