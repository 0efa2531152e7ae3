// SPDX-License-Identifier: MIT
#include "rtf/group_writer.h"

#include "rtf/unicode_text.h"

namespace vornik::rtf {

// Appends page text in escaped form, so the count of open groups stays true.
void GroupWriter::text(std::string_view utf8) {
  append_utf8(*out_, utf8);
}

void GroupWriter::text_char(char32_t cp) {
  append_char(*out_, cp);
}

}  // namespace vornik::rtf
