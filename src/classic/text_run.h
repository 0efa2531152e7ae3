// SPDX-License-Identifier: MIT
// Page text written a run at a time: the scanner gathers the bytes that
// the writer would get from it character by character, and hands them over
// in one piece. While the text goes to the body file (no row open, not in
// hidden mode) it is gathered in place in the body file's buffer and taken
// as written there, so that it is copied only once; otherwise it is
// gathered here. Either way it goes through put_run.
//
// What a run may hold is put_run's rule: no brace, and outside
// preformatted text no two blanks in a row; its first character is given
// by add_first(), which drops a blank that PUT would drop.
#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>

#include "classic/limits.h"
#include "classic/state.h"
#include "classic/writer.h"

namespace vornik {

class TextRun {
 public:
  static constexpr std::size_t SIZE = TEXT_RUN_BYTES;
  // The most bytes a caller stores at end() before grow().
  static constexpr std::size_t STEP = TEXT_RUN_STEP;

  explicit TextRun(Conversion& c) : c_(c) {
    // One byte more than SIZE, for the blank that flush() may add.
    if (reaches_body_file(c)) in_place_ = c.FIC2.room(SIZE + 1);
    bytes_ = in_place_ != nullptr ? in_place_ : own_;
  }
  TextRun(const TextRun&) = delete;
  TextRun& operator=(const TextRun&) = delete;

  // Room for STEP more bytes at end(); what is gathered goes to the writer
  // first when there is not.
  char* end() {
    if (used_ + STEP > SIZE) {
      flush();
      if (in_place_ != nullptr) bytes_ = in_place_ = c_.FIC2.room(SIZE + 1);
    }
    return bytes_ + used_;
  }
  // The next n bytes stored at end() belong to the run.
  void grow(std::size_t n) { used_ += n; }
  void add(char ch) { *end() = ch, ++used_; }
  // The run's first character: a blank that PUT would drop here is not
  // gathered, drops_blank() deciding. (Behind it the run holds no two
  // blanks in a row, so no other blank can be one to drop.)
  void add_first(char ch) {
    if (ch != ' ' || !drops_blank(c_, c_.DECR)) add(ch);
  }

  // Hands what is gathered to the writer (put_run, in place or not);
  // `then_blank` as put_run. A blank that put_run would surely send behind
  // the text (one that drops_blank() keeps behind its last character) goes
  // with it.
  [[gnu::always_inline]] void flush(bool then_blank = false) {
    if (then_blank && used_ != 0 && !drops_blank(c_, bytes_[used_ - 1])) {
      bytes_[used_++] = ' ';
      then_blank = false;
    }
    std::string_view CH(bytes_, used_);
    used_ = 0;
    if (in_place_ == nullptr) {
      put_text(c_, CH, then_blank);
    } else {
      put_run(c_, CH, then_blank, true);
    }
  }

 private:
  Conversion& c_;
  std::size_t used_ = 0;
  char* in_place_ = nullptr;
  char* bytes_;
  char own_[SIZE + 1];
};

}  // namespace vornik
