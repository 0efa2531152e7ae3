// SPDX-License-Identifier: MIT
// The README shows the sample page as it is in examples/.
#include <gtest/gtest.h>

#include "support.h"

namespace vornik::test {
namespace {

TEST(Readme, ShowsTheSamplePageAsItIs) {
  std::string root = std::string(VORNIK_FIXTURES) + "/../..";
  std::string sample = read_file(root + "/examples/sample.htm");
  ASSERT_FALSE(sample.empty());
  EXPECT_NE(read_file(root + "/README.md").find("```html\n" + sample + "```"), std::string::npos)
      << "copy examples/sample.htm into the README again (and run docs/render.sh)";
}

}  // namespace
}  // namespace vornik::test
