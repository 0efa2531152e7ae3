// The command line parsed in one place: what each spelling of an option
// sets, what is a file name, and what is refused.
#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace vornik {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsFilesAndTheirSpellings) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> files;
  } cases[] = {
      {{}, Action::Convert, {}},
      {{"page.htm"}, Action::Convert, {"page.htm"}},
      {{"a.htm", "b.htm"}, Action::Convert, {"a.htm", "b.htm"}},
      {{"-"}, Action::Convert, {"-"}},
      {{"--", "-x", "--help"}, Action::Convert, {"-x", "--help"}},
      {{"./--help"}, Action::Convert, {"./--help"}},
      {{"-h"}, Action::Help, {}},
      {{"page.htm", "--help"}, Action::Help, {"page.htm"}},
      {{"-V", "--help"}, Action::Version, {}},
      {{"--", "--version"}, Action::Convert, {"--version"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.args));
    CommandLine line = parse_command_line(k.args);
    EXPECT_EQ(line.action, k.action);
    EXPECT_EQ(line.files, k.files);
  }
}

TEST(CommandLine, ValuesAfterEqualsOrAsTheNextArgument) {
  CommandLine line =
      parse_command_line({"--modern", "--charset=koi8-r", "--images-from", "pics", "--no-images",
                          "-o", "out.rtf", "-f", "--trace=t.doc", "page.htm"});
  ASSERT_EQ(line.action, Action::Convert);
  EXPECT_TRUE(line.options.modern);
  EXPECT_EQ(line.options.charset, "koi8-r");
  EXPECT_EQ(line.options.images_from, "pics");
  EXPECT_FALSE(line.options.images);
  EXPECT_EQ(line.options.output, "out.rtf");
  EXPECT_TRUE(line.options.force);
  EXPECT_EQ(line.options.trace, "t.doc");
  EXPECT_EQ(line.files, std::vector<std::string>{"page.htm"});

  EXPECT_EQ(parse_command_line({"-oout.rtf"}).options.output, "out.rtf");
  EXPECT_EQ(parse_command_line({"--output=a b.rtf"}).options.output, "a b.rtf");
  EXPECT_EQ(parse_command_line({"--force"}).options.force, true);
  // Nothing given, the options are the default ones.
  Options none = parse_command_line({"page.htm"}).options;
  EXPECT_FALSE(none.modern);
  EXPECT_TRUE(none.images);
  EXPECT_TRUE(none.output.empty());
}

TEST(CommandLine, SizesOfMaxImages) {
  EXPECT_EQ(parse_command_line({"page.htm"}).options.max_image_bytes, DEFAULT_MAX_IMAGE_BYTES);
  EXPECT_EQ(DEFAULT_MAX_IMAGE_BYTES, std::size_t{64} << 20);
  struct Case {
    std::vector<std::string> args;
    std::size_t bytes;
  } cases[] = {
      {{"--max-images=0"}, 0},
      {{"--max-images=123"}, 123},
      {{"--max-images=4K"}, 4096},
      {{"--max-images=4k"}, 4096},
      {{"--max-images=64M"}, std::size_t{64} << 20},
      {{"--max-images", "2G"}, std::size_t{2} << 30},
      {{"--max-images=007"}, 7},
      {{"--max-images=18446744073709551615"}, std::size_t{18446744073709551615u}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.args));
    CommandLine line = parse_command_line(k.args);
    ASSERT_EQ(line.action, Action::Convert) << line.error;
    EXPECT_EQ(line.options.max_image_bytes, k.bytes);
  }
  for (std::string bad : {"", "M", "-1", "1.5M", "12X", "1 K", "10MB", "0x10", "+5",
                          "18446744073709551616", "17179869184G"}) {
    SCOPED_TRACE(bad);
    CommandLine line = parse_command_line({"--max-images=" + bad, "page.htm"});
    EXPECT_EQ(line.action, Action::Refused);
    EXPECT_EQ(line.error, bad.empty() ? "vornik: option '--max-images' requires an argument"
                                      : "vornik: option '--max-images' takes a size in bytes "
                                        "(with K, M or G), not '" +
                                            bad + "'");
  }
  EXPECT_EQ(parse_command_line({"--max-images"}).error,
            "vornik: option '--max-images' requires an argument");
}

TEST(CommandLine, RefusedLines) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--x"}, "vornik: unknown option '--x'"},
      {{"-x", "page.htm"}, "vornik: unknown option '-x'"},
      {{"--Help"}, "vornik: unknown option '--Help'"},
      {{"--modern=yes"}, "vornik: option '--modern' doesn't allow an argument"},
      {{"-o"}, "vornik: option '-o' requires an argument"},
      {{"--output"}, "vornik: option '--output' requires an argument"},
      {{"--charset="}, "vornik: option '--charset' requires an argument"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.args));
    CommandLine line = parse_command_line(k.args);
    EXPECT_EQ(line.action, Action::Refused);
    EXPECT_EQ(line.error, k.error);
  }
}

}  // namespace
}  // namespace vornik
