// SPDX-License-Identifier: MIT
// Document frame, titles, hidden content and applets, converted end to
// end: the body each page fragment gives, byte for byte, the run's closing
// brace included, and the trace lines where something is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"
#include "well_formed.h"

namespace vornik::test {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* HEADER =
    "{\\header \\pard\\plain \\s15\\qc\\sa240\\box\\brdrsh\\brdrs\\brdrw15\\brsp20 "
    "\\scaps\\f0\\fs20 ";

TEST(StructureTags, FrameTagsWriteNothing) {
  expect_bodies({
      {"<html><head><meta charset=x><link rel=y></head><body>a</body>b", "ab}\r\n"},
      // The end of the document or of its head ends the running paragraph.
      {"<html><body>a</body></html>", "a\\par \r\n}\r\n"},
      {"<p>a</head>b", "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj a\\par \r\nb}\r\n"},
      // Office namespace tags, in exact case.
      {"<o:p>a</o:p><w:Sdt>b</w:Sdt>", "ab}\r\n"},
  });
  EXPECT_EQ(diagnostics_of("<html><head><meta charset=x></head><o:p></o:p><w:x></w:x></html>"),
            Lines{});
  EXPECT_EQ(diagnostics_of("<O:P>a</O:P>"),
            (Lines{"marqueur non trait\xe9 : <O:P>", "marqueur non trait\xe9 : </O:P>"}));
}

TEST(StructureTags, FirstTitleIsThePageHeader) {
  expect_bodies({
      {"<title>My page</title>", (std::string(HEADER) + "My page}\r\n\\par \r\n}\r\n").c_str()},
      // Later titles are centred paragraphs.
      {"<title>A</title><title>Again</title>",
       (std::string(HEADER) +
        "A}\r\n\\par \r\n\\pard\\plain \\s15\\qc\\sb120 \\f4 Again\\par \r\n}\r\n")
           .c_str()},
      // Until the first title ends, every title opens a header group.
      {"<title>a<title>b</title>",
       (std::string(HEADER) + "a" + HEADER + "b}\r\n\\par \r\n}}\r\n").c_str()},
  });
}

TEST(StructureTags, ScriptsLeaveTheirHiddenMark) {
  expect_bodies({
      {"<script>var a=1;</script>", "\\pard\\plain {\\cf14\\v SCRIPT JAVA}}\r\n"},
      // One flag, no nesting: whichever end comes first leaves hidden mode.
      {"<script>a<style>b</style>c</script>", "\\pard\\plain {\\cf14\\v SCRIPT cJAVA}}\r\n"},
      {"<script>a<script>b</script>c", "\\pard\\plain {\\cf14\\v SCRIPT JAVA}c}\r\n"},
      // A stray end closes the innermost group.
      {"<b>a</script>b", "{\\b aJAVA}b}\r\n"},
  });
  // A "<" in the script starts a tag that swallows the end of the script:
  // the rest of the page stays hidden.
  Converted out = convert_document("<script>if (a<b) x();</script><p>after");
  EXPECT_EQ(body_of(out.rtf), "\\pard\\plain {\\cf14\\v SCRIPT }}\r\n");
  EXPECT_EQ(diagnostics(out.trace), (Lines{"marqueur non trait\xe9 : <b) x();</script>",
                                           "Fin de fichier : manque 1 accolades fermantes "}));
}

TEST(StructureTags, StyleSheetsAndXmlLeaveNothing) {
  expect_bodies({
      {"<style>p {color:red}</style>", "}\r\n"},
      {"<xml><o:p/>&amp; x</xml>", "}\r\n"},
      // Tags inside are translated for their state only: the bold group is
      // not counted, so its end is refused, but the list is open.
      {"<style><b><ul></style>x</b><li>y",
       "x\\par\r\n\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 -\\tab y}\r\n"},
  });
  EXPECT_EQ(diagnostics_of("<style><b></style>x</b>"),
            Lines{"Erreur de fermeture totale des accolades en milieu de fichier"});
}

TEST(StructureTags, AppletTextBecomesAHiddenParagraph) {
  expect_bodies({
      {"<applet code=Clock.class>",
       "\\pard\\plain \\s4\\sb120 \\v\\fs20\\cf12 applet code=Clock.class\\par \r\n}\r\n"},
      {"<applet code=Clock.class>x</applet>y",
       "\\pard\\plain \\s4\\sb120 \\v\\fs20\\cf12 applet code=Clock.class\\par \r\nx\\par\r\n"
       "\\pard\\plain \\s4\\sb120 \\v\\fs20\\cf12 fin d'instruction java\\par \r\ny}\r\n"},
  });
}

TEST(StructureTags, AppletTextCannotAddControlWordsOrGroups) {
  Converted out = convert_document("<applet code={\\par}\\b x>");
  EXPECT_EQ(body_of(out.rtf),
            "\\pard\\plain \\s4\\sb120 \\v\\fs20\\cf12 applet code=\\'7b\\\\par\\'7d\\\\b x\\par "
            "\r\n}\r\n");
  EXPECT_EQ(malformation(out.rtf), "");

  // A tag text that is all braces loses nothing to the 255-character cut.
  out = convert_document("<applet " + std::string(247, '}') + ">");
  std::string escaped;
  for (int n = 0; n < 247; ++n) escaped += "\\'7d";
  EXPECT_EQ(body_of(out.rtf),
            "\\pard\\plain \\s4\\sb120 \\v\\fs20\\cf12 applet " + escaped + "\\par \r\n}\r\n");
  EXPECT_EQ(diagnostics(out.trace), Lines{});
}

}  // namespace
}  // namespace vornik::test
