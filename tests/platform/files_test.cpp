// SPDX-License-Identifier: MIT
// The program's files on the real file system when things go wrong: a
// failing disk, signals, runs side by side, a console that goes away,
// links under the output name, standard descriptors closed at start.
// Whatever happens, a file the user had is left as it was and nothing of
// the run stays behind but a finished document and its trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/posix.h"
#include "program_support.h"

namespace vornik::test {
namespace {

// Runs a shell command in `dir`; "$VORNIK" is the program.
int shell(const Dir& dir, const std::string& command) {
  std::string cmd = "cd '" + dir.path.string() + "' && VORNIK='" VORNIK_BINARY "' && " + command;
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The document and trace that a run on its own gives for `page`.
struct Alone {
  std::string rtf;
  std::string trace;
};
Alone alone(const std::string& name, const std::string& page) {
  Dir d;
  d.write(name + ".htm", page);
  run_program(d, name + ".htm", "");
  return {d.read(name + ".RTF"), d.read("TRACE.DOC")};
}

bool has_temporary(const Dir& d) {
  for (const auto& name : d.files()) {
    if (name.starts_with(".vornik-")) return true;
  }
  return false;
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A full disk: the shell's file size limit makes every write past it fail
// (SIGXFSZ ignored, as a write to a full disk just fails).
// A FIFO is no regular file: told from the opened file, without waiting
// for its writer. A socket cannot even be opened, nor a directory read.
TEST(Files, OnlyARegularFileOpensAsOne) {
  Dir d;
  d.write("plain", "abc");
  d.write("empty", "");
  ASSERT_EQ(::mkfifo((d.path / "fifo").c_str(), 0600), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_name = (d.path / "socket").string();
  ASSERT_LT(socket_name.size(), sizeof address.sun_path);
  socket_name.copy(address.sun_path, socket_name.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_directory(d.path / "folder");
  fs::create_symlink("fifo", d.path / "link_to_fifo");
  fs::create_symlink("plain", d.path / "link_to_plain");

  using Outcome = platform::RegularFile::Outcome;
  struct Case {
    const char* name;
    Outcome outcome;
    std::string content;
  } cases[] = {
      {"plain", Outcome::opened, "abc"},
      {"empty", Outcome::opened, ""},
      {"link_to_plain", Outcome::opened, "abc"},
      {"fifo", Outcome::not_regular, ""},
      {"link_to_fifo", Outcome::not_regular, ""},
      {"socket", Outcome::failed, ""},
      {"folder", Outcome::failed, ""},
      {"none", Outcome::failed, ""},
  };
  std::unique_ptr<platform::FileSystem> files = platform::make_posix_file_system();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    platform::RegularFile file = files->open_regular((d.path / k.name).string());
    EXPECT_EQ(file.outcome, k.outcome);
    EXPECT_EQ(file.source != nullptr, k.outcome == Outcome::opened);
    if (!file.source) continue;
    EXPECT_EQ(file.size, k.content.size());
    char buffer[8] = {};
    EXPECT_EQ(std::string(buffer, file.source->read(buffer, sizeof buffer)), k.content);
    EXPECT_FALSE(file.source->failed());
  }
  ::close(sock);
}

TEST(Files, AFailingWriteLeavesTheEarlierFilesAsTheyWere) {
  struct Case {
    const char* what;
    std::string page;
    const char* message;
  } cases[] = {
      {"document", repeated("<p>words and more words</p>\n", 20000),
       "Conversion abandoned: cannot write p.RTF. No file was changed."},
      {"trace", repeated("<zz>", 20000),
       "Conversion abandoned: cannot write the trace file TRACE.DOC. No file was changed."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Dir d;
    d.write("p.htm", k.page);
    d.write("p.RTF", "old document");
    d.write("TRACE.DOC", "old trace");
    // The console goes through a pipe: a file would meet the limit too.
    EXPECT_EQ(shell(d,
                    "ulimit -f 64 && trap '' XFSZ && "
                    "{ echo y | \"$VORNIK\" p.htm; echo $? > status; } 2>&1 | tail -c 300 > out"),
              0);
    std::string out = d.read("out");
    EXPECT_EQ(d.read("status"), "1\n") << out;
    fs::remove(d.path / "out");
    fs::remove(d.path / "status");
    EXPECT_NE(out.find(k.message), std::string::npos) << out;
    EXPECT_EQ(d.read("p.RTF"), "old document");
    EXPECT_EQ(d.read("TRACE.DOC"), "old trace");
    EXPECT_EQ(d.files(), (std::vector<std::string>{"TRACE.DOC", "p.RTF", "p.htm"}));
  }
}

TEST(Files, ADirectoryUnderTheTraceNameLeavesTheDocumentAlone) {
  Dir d;
  d.write("sample.htm", "text");
  d.write("sample.RTF", "yesterday's document");
  fs::create_directory(d.path / "TRACE.DOC");
  Result r = run_program(d, "sample.htm", "y\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Cannot write the trace file TRACE.DOC: a directory has that name."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(d.read("sample.RTF"), "yesterday's document");
  EXPECT_EQ(d.files(), (std::vector<std::string>{"TRACE.DOC", "sample.RTF", "sample.htm"}));
}

// A page that arrives through a pipe keeps the run in the middle of its
// conversion for as long as the test wants.
class SlowPage {
 public:
  // Starts the program on `name` in `dir`, a pipe under that name, with
  // `answers` as its standard input.
  SlowPage(const Dir& dir, const std::string& name, const std::string& answers) {
    EXPECT_EQ(::mkfifo((dir.path / name).c_str(), 0600), 0);
    scratch_.write("in", answers);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.path.c_str()) != 0) ::_exit(127);
      int in = ::open((scratch_.path / "in").c_str(), O_RDONLY);
      int out = ::open((scratch_.path / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execl(VORNIK_BINARY, "vornik", name.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The pipe opens once the program opens it for reading.
    for (int i = 0; i < 1000 && writer_ < 0; ++i) {
      writer_ = ::open((dir.path / name).c_str(), O_WRONLY | O_NONBLOCK);
      if (writer_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(writer_, 0);
    if (writer_ >= 0) ::fcntl(writer_, F_SETFL, 0);
  }
  ~SlowPage() {
    if (writer_ >= 0) ::close(writer_);
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Waits until the console shows `text`; false after ten seconds.
  bool shows(const std::string& text) {
    for (int i = 0; i < 1000; ++i) {
      if (scratch_.read("out").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Sends the signal and returns the wait status.
  int stop(int signal) {
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }
  std::string console() const { return scratch_.read("out"); }

 private:
  Dir scratch_;
  pid_t pid_ = -1;
  int writer_ = -1;
  bool reaped_ = false;
};

TEST(Files, ASignalInTheMiddleOfARunRemovesItsFilesAndLeavesTheEarlierOnes) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    Dir d;
    d.write("p.RTF", "old document");
    d.write("TRACE.DOC", "old trace");
    SlowPage page(d, "p.htm", "y\n");
    page.send(repeated("<p>a long page <zz></p>\n", 100000));
    // The progress box is on the screen while the conversion runs.
    ASSERT_TRUE(page.shows("CONVERSION UNDERWAY")) << page.console();
    ASSERT_TRUE(has_temporary(d));
    int status = page.stop(signal);
    EXPECT_EQ(d.read("p.RTF"), "old document");
    EXPECT_EQ(d.read("TRACE.DOC"), "old trace");
    std::vector<std::string> left = d.files();
    if (signal == SIGKILL) {
      // What cannot be caught leaves files under the program's own names.
      EXPECT_TRUE(WIFSIGNALED(status));
      for (const auto& name : left) {
        EXPECT_TRUE(name == "p.RTF" || name == "p.htm" || name == "TRACE.DOC" ||
                    (name.starts_with(".vornik-") && name.ends_with(".tmp")))
            << name;
      }
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
      EXPECT_EQ(left, (std::vector<std::string>{"TRACE.DOC", "p.RTF", "p.htm"}));
    }
  }
}

TEST(Files, EightRunsAtOnceInOneDirectoryEachWriteTheirOwnDocument) {
  const std::string letters = "abcdefgh";
  Dir d;
  std::vector<Alone> expected;
  for (char letter : letters) {
    std::string page = repeated(
        std::string("<p>page ") + letter + " <b>" + letter + "</b> <z" + letter + "></p>\n", 20000);
    d.write(std::string(1, letter) + ".htm", page);
    expected.push_back(alone(std::string(1, letter), page));
  }
  EXPECT_EQ(shell(d, "for x in a b c d e f g h; do \"$VORNIK\" $x.htm > /dev/null & done; wait"),
            0);
  bool trace_of_one = false;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    std::string name = std::string(1, letters[i]) + ".RTF";
    EXPECT_TRUE(d.read(name) == expected[i].rtf) << name;
    trace_of_one = trace_of_one || d.read("TRACE.DOC") == expected[i].trace;
  }
  EXPECT_TRUE(trace_of_one) << "TRACE.DOC is the whole trace of one run";
  EXPECT_FALSE(has_temporary(d));
  EXPECT_EQ(d.files().size(), 17u);
}

TEST(Files, AConsoleClosedEarlyDoesNotStopTheConversion) {
  Dir d;
  std::string page = repeated("<zz>some text ", 20000);
  d.write("u.htm", page);
  int status = shell(d, "( \"$VORNIK\" u.htm; echo $? > status ) | head -c 100 > /dev/null");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d.read("status"), "0\n");
  Alone expected = alone("u", page);
  EXPECT_TRUE(d.read("u.RTF") == expected.rtf);
  EXPECT_TRUE(d.read("TRACE.DOC") == expected.trace);
}

TEST(Files, ALinkUnderTheOutputNameIsReplacedItsTargetKept) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& dir);
  } cases[] = {
      {"symbolic link",
       [](const fs::path& dir) { fs::create_symlink("other.txt", dir / "p.RTF"); }},
      {"hard link",
       [](const fs::path& dir) { fs::create_hard_link(dir / "other.txt", dir / "p.RTF"); }},
      {"dangling link",
       [](const fs::path& dir) { fs::create_symlink("nowhere.txt", dir / "p.RTF"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Dir d;
    d.write("p.htm", "new text");
    d.write("other.txt", "keep");
    k.make(d.path);
    Result r = run_program(d, "p.htm", "y\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("The output file already exists - Overwrite ? [Y/N] : "),
              std::string::npos);
    EXPECT_EQ(d.read("other.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(d.path / "p.RTF"));
    EXPECT_EQ(body_of(d.read("p.RTF")), "new text}\r\n");
    EXPECT_EQ(d.files(), (std::vector<std::string>{"TRACE.DOC", "other.txt", "p.RTF", "p.htm"}));
  }
}

TEST(Files, StandardDescriptorsClosedAtStartAreNeverFiles) {
  struct Case {
    const char* what;
    const char* redirection;
    bool earlier;  // an earlier document stands under the output name
    int status;
  } cases[] = {
      {"no input, a question", "<&-", true, 2},
      {"no input, no question", "<&-", false, 0},
      {"no output", ">&-", false, 0},
      {"no output, no errors", ">&- 2>&-", true, 0},
  };
  // Lines that would answer the questions if the page were read as the
  // console.
  const std::string page = "y\nn\nother.rtf\n";
  Alone expected = alone("q", page);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Dir d;
    d.write("q.htm", page);
    d.write("other.rtf", "keep");
    if (k.earlier) d.write("q.RTF", "old document");
    std::string answer = k.earlier && k.status == 0 ? "echo y | " : "";
    EXPECT_EQ(shell(d, answer + "\"$VORNIK\" q.htm " + k.redirection + " > /dev/null 2>&1"),
              k.status);
    EXPECT_EQ(d.read("q.htm"), page);
    EXPECT_EQ(d.read("other.rtf"), "keep");
    if (k.status == 2) {
      EXPECT_EQ(d.read("q.RTF"), "old document");
      EXPECT_EQ(d.files(), (std::vector<std::string>{"other.rtf", "q.RTF", "q.htm"}));
    } else {
      EXPECT_TRUE(d.read("q.RTF") == expected.rtf);
      EXPECT_EQ(d.files(), (std::vector<std::string>{"TRACE.DOC", "other.rtf", "q.RTF", "q.htm"}));
    }
  }
}

}  // namespace
}  // namespace vornik::test
