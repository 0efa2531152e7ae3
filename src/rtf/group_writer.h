// SPDX-License-Identifier: MIT
// Group-balanced RTF writing into a byte buffer: every group it opens it
// counts, and text can only reach the buffer escaped, so that nothing a
// page holds can open or close a group.
#pragma once

#include <string>
#include <string_view>

namespace vornik::rtf {

class GroupWriter {
 public:
  // `open_groups`: groups already open in front of what is written here
  // (the document group, opened by the prologue), which close_to(0) closes.
  explicit GroupWriter(std::string* out, int open_groups = 0) : out_(out), depth_(open_groups) {}

  // Writes into another buffer from now on; the count of open groups goes
  // on across buffers (a table cell's groups close in the cell's buffer).
  void retarget(std::string* out) { out_ = out; }
  std::string& buffer() { return *out_; }

  void open() {
    *out_ += '{';
    ++depth_;
  }
  // Opens a group that begins with the control words `controls`.
  void open(std::string_view controls) {
    open();
    *out_ += controls;
  }
  // Closes the innermost open group; nothing when none is open.
  void close() {
    if (depth_ == 0) return;
    *out_ += '}';
    --depth_;
  }
  // Closes groups until `depth` are left open.
  void close_to(int depth) {
    while (depth_ > depth) close();
  }
  int depth() const { return depth_; }

  // Control words and symbols of the writer's own making (never text of a
  // page): "\par", "\b0", "\fs24 ". They hold no brace, or only whole
  // groups of our own making that they close themselves (a picture, a
  // table row), so that the count of open groups stays true.
  void control(std::string_view word) { *out_ += word; }
  // Text of a page, UTF-8, escaped.
  void text(std::string_view utf8);
  void text_char(char32_t cp);
  // A number written behind a control word ("\fs" then 24).
  void number(long value) { *out_ += std::to_string(value); }

 private:
  std::string* out_;
  int depth_ = 0;
};

}  // namespace vornik::rtf
