// Pages built to break the converter: whatever they hold, the document that
// comes out is well formed. Also the check itself, since the fuzzer relies
// on it.
#include <gtest/gtest.h>

#include <string>

#include "driver/state.h"
#include "platform/memory.h"
#include "rtf/writer.h"
#include "support.h"
#include "well_formed.h"

namespace vornik {
namespace {

using test::malformation;

// The document of an empty page with `body` put in front of its closing
// brace.
std::string document(std::string_view body) {
  std::string rtf = convert_document("").rtf;
  rtf.insert(rtf.size() - test::DOCUMENT_END.size(), body);
  return rtf;
}

TEST(WellFormed, ReadsEscapesAsTheDocumentReaderDoes) {
  struct Case {
    std::string_view body;
    bool good;
  };
  const Case cases[] = {
      {"x", true},
      {"{\\b x}", true},
      {"\\{ \\}", true},        // escaped braces open and close nothing
      {"\\'7b\\'7d", true},     // nor do their hexadecimal forms
      {"\\\\{x}", true},        // an escaped backslash escapes nothing behind it
      {"\\\\}", false},         // so this brace closes the document group early
      {"{x", false},            // a group left open
      {"}{", false},            // the document group closed in the middle
      {"\\{x}", false},         // an escaped opening does not count
  };
  for (const Case& k : cases) {
    EXPECT_EQ(malformation(document(k.body)).empty(), k.good) << k.body;
  }
  EXPECT_FALSE(malformation("{\\rtf1\\ansi \\deff0\r\n}\r\n").empty()) << "no prologue end";
  EXPECT_FALSE(malformation(document("x").substr(1)).empty()) << "no prologue start";
  std::string unfinished = document("x");
  unfinished.pop_back();
  EXPECT_FALSE(malformation(unfinished).empty()) << "no line end at the end";
}

// A conversion state writing its body and trace into memory, as the run
// leaves it just before the read loop.
struct Bench {
  platform::MemoryFileSystem fs;
  platform::ScriptedConsole console;
  Conversion c;
  Bench() {
    c.fs = &fs;
    c.console = &console;
    c.FIC2.open(fs.create("body"));
    c.FIC3.open(fs.create("trace"));
    c.BRACKET = 1;
  }
  std::string body() {
    c.FIC2.flush();
    return fs.content("body");
  }
  std::string trace() {
    c.FIC3.flush();
    return fs.content("trace");
  }
};

TEST(Put, RefusesAGroupDeeperThanTheCounterHolds) {
  Bench b;
  b.c.BRACKET = INT16_MAX - 1;
  PUT(b.c, "{\\b ");  // the last group there is room for
  EXPECT_EQ(b.c.BRACKET, INT16_MAX);
  PUT(b.c, "{\\i x");  // refused: written without its brace, not counted
  EXPECT_EQ(b.c.BRACKET, INT16_MAX);
  PUT(b.c, "{");  // a lone brace leaves nothing to write
  EXPECT_EQ(b.c.DECR, '\0');
  PUT(b.c, "}");
  EXPECT_EQ(b.c.BRACKET, INT16_MAX - 1);
  PUT(b.c, "{\\ul ");  // room again
  EXPECT_EQ(b.c.BRACKET, INT16_MAX);
  EXPECT_EQ(b.body(), "{\\b \\i x}{\\ul ");
  EXPECT_EQ(b.trace(),
            "Erreur : trop d'accolades ouvrantes\r\n"
            "Erreur : trop d'accolades ouvrantes\r\n");
}

TEST(Put, KeepsTheRowCountWithinTheDocumentCount) {
  Bench b;
  b.c.BRACKET = INT16_MAX;
  b.c.NIVEAU = -1;
  PUT(b.c, "{\\b ");
  EXPECT_EQ(b.c.B_INROW, 0) << "a refused brace opens no group in the row either";
}

}  // namespace
}  // namespace vornik
