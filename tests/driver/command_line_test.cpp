// SPDX-License-Identifier: MIT
// The command line parsed in one place: what each spelling of an option
// sets, what is a file name, and what is refused.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "support.h"

namespace vornik {
namespace {

using Action = CommandLine::Action;

// A lone "-" is a file name, and "--" ends the options, so what follows it is a name even when it
// reads "--help" or "--version". Writing "./--help" does the same for a single name. Of help and
// version the first one given decides: "-V --help" is Version. The files are compared for Help as
// well, so a name read before "--help" must stay in the list.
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
    // The cases have no names, so the argument list itself is printed to tell which one failed.
    SCOPED_TRACE(testing::PrintToString(k.args));
    CommandLine line = parse_command_line(k.args);
    EXPECT_EQ(line.action, k.action);
    EXPECT_EQ(line.files, k.files);
  }
}

// One long line mixes both ways of giving a value, "--charset=koi8-r" and "--images-from pics",
// with flags that take none. A flag must leave the argument behind it alone: "-f" stands before
// "--trace=t.doc", and both have to count.
TEST(CommandLine, ValuesAfterEqualsOrAsTheNextArgument) {
  CommandLine line =
      parse_command_line({"--modern", "--charset=koi8-r", "--images-from", "pics", "--no-images",
                          "-o", "out.rtf", "-f", "--trace=t.doc", "page.htm"});
  ASSERT_EQ(line.action, Action::Convert);
  EXPECT_TRUE(line.options.modern);
  EXPECT_EQ(line.options.charset, "koi8-r");
  EXPECT_EQ(line.options.images_from, "pics");
  // The option is spelled as a negative but clears a member that is true by default, so an
  // untouched Options keeps its images.
  EXPECT_FALSE(line.options.images);
  EXPECT_EQ(line.options.output, "out.rtf");
  EXPECT_TRUE(line.options.force);
  EXPECT_EQ(line.options.trace, "t.doc");
  // Only the page is left over: "pics" and "out.rtf" were used up as values and must not turn up
  // as files.
  EXPECT_EQ(line.files, std::vector<std::string>{"page.htm"});

  // A short option also takes the rest of its own word as its value, without an equals sign.
  EXPECT_EQ(parse_command_line({"-oout.rtf"}).options.output, "out.rtf");
  // The arguments arrive already split, so a blank inside a value belongs to it.
  EXPECT_EQ(parse_command_line({"--output=a b.rtf"}).options.output, "a b.rtf");
  EXPECT_EQ(parse_command_line({"--force"}).options.force, true);
  // Nothing given, the options are the default ones.
  Options none = parse_command_line({"page.htm"}).options;
  EXPECT_FALSE(none.modern);
  EXPECT_TRUE(none.images);
  EXPECT_TRUE(none.output.empty());
}

// The suffixes K, M and G, K in either case, are powers of 1024: "4K" is 4 * 1024 = 4096, and "2G"
// is 2 shifted left by 30. Digits are read as decimal, so "007" is 7. The largest size taken is
// 18446744073709551615, which is 2^64 - 1, the last value a 64-bit size_t holds.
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
    // These lines name no file and are still Convert. The refusal for want of a file is tested in
    // MoreRefusedLines with "-n" and with "--modern".
    ASSERT_EQ(line.action, Action::Convert) << line.error;
    EXPECT_EQ(line.options.max_image_bytes, k.bytes);
  }
  // A size is digits with at most one suffix letter: no sign, fraction, blank, hexadecimal prefix
  // or second letter. The last two values test overflow in different places. 18446744073709551616
  // is 2^64, too large as soon as its digits are read. 17179869184 is 2^34 and fits, but G
  // multiplies it by 2^30, which gives 2^64 again.
  for (std::string bad : {"", "M", "-1", "1.5M", "12X", "1 K", "10MB", "0x10", "+5",
                          "18446744073709551616", "17179869184G"}) {
    SCOPED_TRACE(bad);
    // A page is named so that a missing file cannot be the reason for the refusal.
    CommandLine line = parse_command_line({"--max-images=" + bad, "page.htm"});
    EXPECT_EQ(line.action, Action::Refused);
    // Nothing behind the equals sign counts as a missing argument, not as a malformed size, so the
    // empty string has the other message.
    EXPECT_EQ(line.error, bad.empty() ? "vornik: option '--max-images' requires an argument"
                                      : "vornik: option '--max-images' takes a size in bytes "
                                        "(with K, M or G), not '" +
                                            bad + "'");
  }
  EXPECT_EQ(parse_command_line({"--max-images"}).error,
            "vornik: option '--max-images' requires an argument");
}

// Option names are case sensitive, a flag refuses any value, and an option that needs one refuses
// both the end of the line and an empty value. The message names the option in the spelling given,
// "-o" or "--output", and leaves out the value: "--modern=yes" is reported as '--modern'.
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

// In a bundle the first letter that takes a value ends it. "-fo" takes the next argument,
// "-fox.rtf" takes "x.rtf", and "-ofq" gives the output name "fq" without setting force or quiet.
// A value is taken as it stands, even "-" or "--help". A long name may be cut short while it
// remains clear. "--o" and "--out" also begin --output-dir, yet they mean --output.
TEST(CommandLine, BundledShortOptionsAndLongOnesCutShort) {
  struct Case {
    std::vector<std::string> args;
    std::string output;
    bool force;
    bool quiet;
    bool modern;
    std::vector<std::string> files;
  } cases[] = {
      {{"-fo", "x.rtf", "p"}, "x.rtf", true, false, false, {"p"}},
      {{"-fox.rtf", "p"}, "x.rtf", true, false, false, {"p"}},
      {{"-ofq", "p"}, "fq", false, false, false, {"p"}},
      {{"-fq", "p"}, "", true, true, false, {"p"}},
      {{"--out=x.rtf", "p"}, "x.rtf", false, false, false, {"p"}},
      {{"--out", "x.rtf", "p"}, "x.rtf", false, false, false, {"p"}},
      {{"--o", "x.rtf", "p"}, "x.rtf", false, false, false, {"p"}},
      {{"--mod", "--for", "--qu", "p"}, "", true, true, true, {"p"}},
      {{"p", "-o", "-"}, "-", false, false, false, {"p"}},
      {{"-o", "--help", "p"}, "--help", false, false, false, {"p"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.args));
    CommandLine line = parse_command_line(k.args);
    ASSERT_EQ(line.action, Action::Convert) << line.error;
    EXPECT_EQ(line.options.output, k.output);
    EXPECT_EQ(line.options.force, k.force);
    EXPECT_EQ(line.options.quiet, k.quiet);
    EXPECT_EQ(line.options.modern, k.modern);
    EXPECT_EQ(line.files, k.files);
  }
  // The short and the long spelling set the same member and the later one replaces the earlier, so
  // "other" wins over "out". One letter more than "--output" is not needed in full: "--output-d"
  // already selects the directory option.
  CommandLine dir = parse_command_line({"-O", "out", "--output-d=other", "-nv", "a", "b"});
  EXPECT_EQ(dir.options.output_dir, "other");
  EXPECT_TRUE(dir.options.no_ask);
  EXPECT_TRUE(dir.options.verbose);
  // One letter past "--no-" separates --no-ask from --no-images; "--no" alone is refused as
  // ambiguous.
  EXPECT_EQ(parse_command_line({"--no-a", "p"}).options.no_ask, true);
  EXPECT_EQ(parse_command_line({"--no-i", "p"}).options.images, false);
}

// Each of the two clears the other, so they are never both set here, whether they come bundled or
// as separate long options.
TEST(CommandLine, OfQuietAndVerboseTheLastCounts) {
  CommandLine qv = parse_command_line({"-qv", "p"});
  EXPECT_FALSE(qv.options.quiet);
  EXPECT_TRUE(qv.options.verbose);
  CommandLine vq = parse_command_line({"--verbose", "--quiet", "p"});
  EXPECT_TRUE(vq.options.quiet);
  EXPECT_FALSE(vq.options.verbose);
}

// A fault may not end the parsing at once, because a help or version option can still follow it,
// even within the same bundle as in "-xh". It also works the other way round: the "-o" without a
// value after "--help" does not undo the help. Both are recognised when cut short, as "--he" and
// "--vers".
TEST(CommandLine, HelpAndVersionWinOverFaults) {
  struct Case {
    std::vector<std::string> args;
    Action action;
  } cases[] = {
      {{"--help", "--bogus"}, Action::Help},
      {{"--bogus", "--help"}, Action::Help},
      {{"-xh"}, Action::Help},
      {{"--no", "--he"}, Action::Help},
      {{"--modern=1", "-V"}, Action::Version},
      {{"--max-images=12X", "--vers"}, Action::Version},
      {{"-o", "a.rtf", "a", "b", "--help"}, Action::Help},
      {{"--help", "-o"}, Action::Help},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.args));
    EXPECT_EQ(parse_command_line(k.args).action, k.action);
  }
}

// An ambiguous beginning is answered with the full names it could stand for. In a bundle only the
// unknown letter is named, so "-fx" reports '-x'. The remaining cases are well-formed options that
// do not go together, or that lack a file to work on.
TEST(CommandLine, MoreRefusedLines) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--no", "p"},
       "vornik: option '--no' is ambiguous; possibilities: '--no-ask' '--no-images'"},
      {{"--v", "p"}, "vornik: option '--v' is ambiguous; possibilities: '--version' '--verbose'"},
      {{"-fx", "p"}, "vornik: unknown option '-x'"},
      {{"-O"}, "vornik: option '-O' requires an argument"},
      {{"--output-dir=", "p"}, "vornik: option '--output-dir' requires an argument"},
      {{"--force=yes", "p"}, "vornik: option '--force' doesn't allow an argument"},
      {{"-o", "x", "-O", "d", "p"}, "vornik: options '-o' and '-O' cannot be given together"},
      {{"-O", "d", "-"},
       "vornik: option '-O' has no name for the document of '-' (standard input)"},
      {{"-n"}, "vornik: no file to convert (name one, or '-' for standard input)"},
      {{"--modern"}, "vornik: no file to convert (name one, or '-' for standard input)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.args));
    CommandLine line = parse_command_line(k.args);
    EXPECT_EQ(line.action, Action::Refused);
    EXPECT_EQ(line.error, k.error);
  }
  // Without -n the name is asked for.
  EXPECT_EQ(parse_command_line({}).action, Action::Convert);
}

// An option without effect only warns and the conversion goes on, with one warning per option,
// here in the order given.
TEST(CommandLine, OptionsOfTheModernReadingWarnWithoutIt) {
  CommandLine classic = parse_command_line({"--charset=utf-8", "--no-images", "p"});
  EXPECT_EQ(classic.action, Action::Convert);
  EXPECT_EQ(classic.warnings, (std::vector<std::string>{
                                  "vornik: warning: --charset has no effect without --modern",
                                  "vornik: warning: --no-images has no effect without --modern"}));
  // --modern comes after --charset here, so the warnings can only be settled once the whole line
  // has been read.
  EXPECT_TRUE(parse_command_line({"--charset=utf-8", "--modern", "p"}).warnings.empty());
  EXPECT_TRUE(parse_command_line({"-q", "p"}).warnings.empty());
}

// Every option is told of in --help, in the manual page and in the README.
TEST(CommandLine, EveryOptionIsDocumented) {
  std::string root = std::string(VORNIK_FIXTURES) + "/../..";
  std::string manual = test::read_file(root + "/docs/vornik.1");
  std::string readme = test::read_file(root + "/README.md");
  // Every search in an empty manual would fail, so the test stops here instead of reporting each
  // option.
  ASSERT_FALSE(manual.empty());
  std::string usage(usage_text());
  // This list is kept by hand: a new option is checked against the documents only once it is added
  // here.
  for (std::string option : {"--help",
                             "--version",
                             "--output",
                             "--output-dir",
                             "--force",
                             "--no-ask",
                             "--quiet",
                             "--verbose",
                             "--trace",
                             "--modern",
                             "--charset",
                             "--no-images",
                             "--images-from",
                             "--max-images",
                             "--paper",
                             "--font",
                             "--font-size",
                             "-h",
                             "-V",
                             "-o",
                             "-O",
                             "-f",
                             "-n",
                             "-q",
                             "-v"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(usage.find(option), std::string::npos);
    std::string roff;
    // The manual page is roff source, where a hyphen is written as a backslash and a hyphen:
    // "--no-ask" is searched for as "\-\-no\-ask".
    for (char ch : option) roff += ch == '-' ? std::string("\\-") : std::string(1, ch);
    EXPECT_NE(manual.find(roff), std::string::npos) << roff;
    // Only the opening backquote is matched, so the README may show a value behind the option
    // within the same quotes.
    EXPECT_NE(readme.find("`" + option), std::string::npos);
    // Each option is read as it is documented.
    std::vector<std::string> args{option};
    // An option that takes a value needs a valid one from these branches; without it, the "page"
    // added below would be taken as its value.
    if (option == "--output" || option == "--output-dir" || option == "--trace" ||
        option == "--charset" || option == "--images-from" || option == "-o" || option == "-O") {
      args.push_back("x");
    } else if (option == "--max-images") {
      args.push_back("1K");
    } else if (option == "--paper") {
      args.push_back("a4");
    } else if (option == "--font") {
      args.push_back("Arial");
    } else if (option == "--font-size") {
      args.push_back("10.5");
    }
    args.push_back("page");
    // The test is for not being refused rather than for Convert, since --help and --version give
    // actions of their own.
    EXPECT_NE(parse_command_line(args).action, Action::Refused) << parse_command_line(args).error;
  }
}

// The paper, the default face and its size, as a browser's print dialogue
// and an office program take them.
TEST(CommandLine, PaperAndDefaultText) {
  CommandLine line =
      parse_command_line({"--modern", "--paper=a4", "--font", "Arial", "--font-size=10.5", "page"});
  ASSERT_EQ(line.action, Action::Convert) << line.error;
  EXPECT_EQ(line.options.paper, ConvertOptions::Paper::a4);
  // The paper alone cannot tell whether letter was asked for or is just the default, so this flag
  // records that the option was given.
  EXPECT_TRUE(line.paper_given);
  EXPECT_EQ(line.options.font, "Arial");
  // 10.5 and 12 are exact in binary floating point, so comparing for equality is sound.
  EXPECT_EQ(line.options.font_size, 10.5);
  CommandLine plain = parse_command_line({"--modern", "page"});
  EXPECT_FALSE(plain.paper_given);
  EXPECT_EQ(plain.options.paper, ConvertOptions::Paper::letter);
  EXPECT_EQ(plain.options.font, "");
  EXPECT_EQ(plain.options.font_size, 12);
  // --fo now begins --font and --font-size as well as --force.
  EXPECT_EQ(parse_command_line({"--fo", "page"}).action, Action::Refused);
  // An unknown paper, a size of zero, a size with a unit and one past the upper limit are each
  // refused, not replaced by the default.
  for (const char* wrong : {"--paper=a5", "--font-size=0", "--font-size=12pt", "--font-size=500"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(parse_command_line({"--modern", wrong, "page"}).action, Action::Refused);
  }
}

}  // namespace
}  // namespace vornik
