// SPDX-License-Identifier: MIT
// The buffered writer: whatever the buffer's size and however the bytes
// are handed to it, the file gets them all, in order.
#include "platform/byte_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory.h"

namespace vornik::platform {
namespace {

TEST(Writer, KeepsTheOrderOfWritesLinesAndPlacesWrittenInPlace) {
  for (std::size_t size : {1u, 2u, 7u, 16u, 40u, 4096u}) {
    MemoryFileSystem fs;
    Writer out;
    out.open(fs.create("out"), size);
    std::string expected;
    for (int n = 0; n < 30; ++n) {
      std::string text(static_cast<std::size_t>(n * 7 % 70), static_cast<char>('a' + n % 26));
      out.write(text);
      expected += text;
      out.write_line(std::to_string(n));
      expected += std::to_string(n) + "\r\n";
      if (char* at = out.room(12)) {
        // Bytes left in the room and not committed do not count.
        std::memcpy(at, "<placed>....", 12);
        out.commit(at + 8);
        expected += "<placed>";
      } else {
        EXPECT_LT(size, 12u) << "a buffer that holds the room gives it";
      }
      out.put('|');
      expected += '|';
    }
    ASSERT_TRUE(out.close());
    EXPECT_EQ(fs.content("out"), expected) << "buffer of " << size;
  }
}

}  // namespace
}  // namespace vornik::platform
