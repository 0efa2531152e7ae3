// SPDX-License-Identifier: MIT
// Several files converted at once (-j): each file gets the document, the
// trace, the lines and the status it gets when the files are converted in
// turn with nothing asked (-n), and a count of them ends the call.
#include <gtest/gtest.h>

#include <map>

#include "driver/batch.h"
#include "driver/command_line.h"
#include "program_support.h"

namespace vornik::test {
namespace {

// The pages every case starts from: two pages of one folder share its
// trace; c/q.RTF exists already.
void pages(const Dir& dir) {
  // All six pages hold the same sample text, so any difference between two of their results comes
  // from the name, the folder or the order of conversion.
  std::string sample = read_file(std::string(VORNIK_FIXTURES) + "/../../examples/sample.htm");
  for (const char* name : {"a/p1.htm", "a/p2.htm", "b/p.htm", "c/q.htm", "d/r.htm", "e/s.htm"}) {
    dir.write(name, sample);
  }
  // Without -f this existing document makes c/q.htm the one skipped file in the counts below; with
  // -f it is converted too, and 5 converted becomes 6.
  dir.write("c/q.RTF", "old");
}

// Every file under the folder and what it holds.
std::map<std::string, std::string> contents(const Dir& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
    if (e.is_regular_file()) {
      // Keys are relative to the folder, so the maps of two different test folders can be compared
      // directly; being sorted, they do not depend on the order the directory is read in.
      all[fs::relative(e.path(), dir.path).string()] = read_file(e.path().string());
    }
  }
  return all;
}

// The output without the count that ends a call of several jobs.
std::string without_count(std::string out, const std::string& count) {
  // Only the first occurrence is cut out, and output that lacks the count comes back unchanged.
  std::size_t at = out.find(count);
  if (at != std::string::npos) out.erase(at, count.size());
  return out;
}

TEST(Jobs, EachFileIsConvertedAsInTurnWithNothingAsked) {
  // pages() never writes missing.htm, which gives the one failure: 5 converted, 1 failed and 1
  // skipped make 7.
  const std::string all = "a/p1.htm a/p2.htm b/p.htm c/q.htm missing.htm d/r.htm e/s.htm";
  struct Case {
    std::string options;
    std::string files;
    // A call with both a skipped and a failed file is expected to end with 73; under -f nothing is
    // skipped and the failure alone gives 66.
    int status;
    const char* count;
  } cases[] = {
      {"", all, 73, "vornik: 7 files: 5 converted, 1 failed, 1 skipped\n"},
      {"-q", all, 73, "vornik: 7 files: 5 converted, 1 failed, 1 skipped\n"},
      {"-f", all, 66, "vornik: 7 files: 6 converted, 1 failed, 0 skipped\n"},
      {"--modern", all, 73, "vornik: 7 files: 5 converted, 1 failed, 1 skipped\n"},
      {"--modern -f --trace=t.txt", all, 66, "vornik: 7 files: 6 converted, 1 failed, 0 skipped\n"},
      {"-f --trace=t.txt", "a/p1.htm b/p.htm d/r.htm", 0,
       "vornik: 3 files: 3 converted, 0 failed, 0 skipped\n"},
      {"-O out", "a/p1.htm a/p2.htm b/p.htm", 0,
       "vornik: 3 files: 3 converted, 0 failed, 0 skipped\n"},
      {"", "b/p.htm", 0, "vornik: 1 file: 1 converted, 0 failed, 0 skipped\n"},
  };
  for (const Case& k : cases) {
    for (const char* jobs : {"-j 4", "--jobs=2", "-j0", "-j 64"}) {
      SCOPED_TRACE(k.options + " " + jobs + " " + k.files);
      // Each combination needs two fresh folders, since documents left by an earlier run would
      // count as existing ones and be skipped without -f.
      Dir in_turn, at_once;
      pages(in_turn);
      pages(at_once);
      Result alone = run_program(in_turn, "-n " + k.options + " " + k.files, "");
      Result several =
          run_program(at_once, std::string(jobs) + " " + k.options + " " + k.files, "");
      EXPECT_EQ(alone.status, k.status) << alone.out;
      EXPECT_EQ(several.status, alone.status);
      EXPECT_NE(several.out.find(k.count), std::string::npos) << several.out;
      // Apart from the count, the output must match exactly, so the lines have to come in the
      // order of the files given, whichever job ends first.
      EXPECT_EQ(without_count(several.out, k.count), alone.out);
      // This covers the traces as well: a/p1.htm and a/p2.htm share one, and its text must be what
      // converting them in turn leaves.
      EXPECT_EQ(contents(at_once), contents(in_turn));
    }
  }
}

TEST(Jobs, OneJobIsTheCallInTurn) {
  Dir in_turn, one_job;
  pages(in_turn);
  pages(one_job);
  const std::string files = "-f a/p1.htm a/p2.htm b/p.htm";
  Result before = run_program(in_turn, files, "");
  Result after = run_program(one_job, "-j 1 " + files, "");
  EXPECT_EQ(after.status, before.status);
  // Nothing is cut from the output here, so -j 1 must not add a count line.
  EXPECT_EQ(after.out, before.out);
  EXPECT_EQ(contents(one_job), contents(in_turn));
}

TEST(Jobs, TheCollisionCheckStillComesFirst) {
  Dir dir;
  pages(dir);
  Result r = run_program(dir, "-j 4 a/p1.htm a/p1.htm b/p.htm", "");
  EXPECT_EQ(r.status, USAGE_ERROR);
  EXPECT_EQ(r.out, "vornik: a/p1.htm is given twice; nothing was converted\n");
  // b/p.htm collides with nothing, yet it must stay unconverted because the whole call is refused.
  EXPECT_FALSE(dir.has("b/p.RTF"));
}

TEST(Jobs, TheCommandLineTakesANumber) {
  struct Case {
    std::vector<std::string> args;
    // Compared only when the line is taken. A 0 is kept as given by the parser; jobs_wanted()
    // turns it into a real number.
    unsigned jobs;
    const char* error;  // "" when the line is taken
  } cases[] = {
      {{"-j", "3", "x"}, 3, ""},
      {{"-j3", "x"}, 3, ""},
      {{"--jobs=0", "x"}, 0, ""},
      {{"--jo", "12", "x"}, 12, ""},
      {{"-fj2", "x"}, 2, ""},
      {{"x"}, 1, ""},
      {{"-j", "x"}, 1, "vornik: option '-j' takes a number of files converted at once, not 'x'"},
      {{"-j", "2K", "x"},
       1,
       "vornik: option '-j' takes a number of files converted at once, not '2K'"},
      {{"-j", "-1", "x"},
       1,
       "vornik: option '-j' takes a number of files converted at once, not '-1'"},
      {{"-j"}, 1, "vornik: option '-j' requires an argument"},
      // Nothing may be asked, not even the name.
      {{"-j", "2"}, 1, "vornik: no file to convert (name one, or '-' for standard input)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.empty() ? "" : k.args.front());
    CommandLine line = parse_command_line(k.args);
    if (*k.error == '\0') {
      EXPECT_EQ(line.action, CommandLine::Action::Convert) << line.error;
      EXPECT_EQ(line.jobs, k.jobs);
    } else {
      EXPECT_EQ(line.action, CommandLine::Action::Refused);
      EXPECT_EQ(line.error, k.error);
    }
  }
}

TEST(Jobs, AtMostSixtyFourRun) {
  EXPECT_EQ(jobs_wanted(1), 1u);
  EXPECT_EQ(jobs_wanted(7), 7u);
  EXPECT_EQ(jobs_wanted(1000), MOST_JOBS);
  // For 0 the function picks the number itself, so the test pins only its range, from 1 to
  // MOST_JOBS.
  EXPECT_GE(jobs_wanted(0), 1u);
  EXPECT_LE(jobs_wanted(0), MOST_JOBS);
}

}  // namespace
}  // namespace vornik::test
