// SPDX-License-Identifier: MIT
// The program at a terminal (a pseudo-terminal the test holds the other
// end of): its modes after Ctrl-C, keys that send several bytes, and file
// names shown as they were typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "program_support.h"

namespace vornik::test {
namespace {

class Terminal {
 public:
  Terminal(const Dir& dir, const std::vector<std::string>& args) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    ::grantpt(master_);
    ::unlockpt(master_);
    std::string slave_name = ::ptsname(master_);
    // The test's own hold on the terminal, to read its modes.
    slave_ = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    ::tcgetattr(slave_, &before_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      int tty = ::open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
      for (int fd = 0; fd <= 2; ++fd) ::dup2(tty, fd);
      if (::chdir(dir.path.c_str()) != 0) ::_exit(127);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      std::vector<char*> argv{const_cast<char*>("vornik")};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(VORNIK_BINARY, argv.data());
      ::_exit(127);
    }
  }
  ~Terminal() {
    if (!ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(slave_);
    ::close(master_);
  }
  // Waits until the screen has shown `text` `times` times in all; false
  // after ten seconds.
  bool shows(const std::string& text, int times = 1) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (count(text) < times) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(10);
    }
    return true;
  }
  void type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  struct termios modes() const {
    struct termios now {};
    ::tcgetattr(slave_, &now);
    return now;
  }
  // Waits until the terminal's line editing is off (a key question is
  // being asked); false after ten seconds.
  bool raw() {
    for (int i = 0; i < 1000; ++i) {
      if ((modes().c_lflag & ICANON) == 0) return true;
      drain(10);
    }
    return false;
  }
  // The exit status once the program has ended, -1 if it does not end
  // within ten seconds.
  int status() {
    for (int i = 0; i < 1000; ++i) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        ended_ = true;
        drain(0);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      }
      drain(10);
    }
    return -1;
  }
  const std::string& screen() const { return screen_; }
  const struct termios& before() const { return before_; }

 private:
  int count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = screen_.find(text); at != std::string::npos;
         at = screen_.find(text, at + 1))
      ++n;
    return n;
  }
  void drain(int wait_ms) {
    struct pollfd p {
      master_, POLLIN, 0
    };
    while (::poll(&p, 1, wait_ms) > 0 && (p.revents & POLLIN) != 0) {
      char buf[4096];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      screen_.append(buf, static_cast<std::size_t>(n));
      wait_ms = 0;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  struct termios before_ {};
  std::string screen_;
};

bool same_modes(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TEST(Terminal, CtrlCAtAKeyQuestionLeavesTheModesAsTheyWere) {
  Dir d;
  d.write("p.htm", "text");
  d.write("p.RTF", "old document");
  Terminal t(d, {"p.htm"});
  ASSERT_TRUE(t.shows("Overwrite ? [Y/N] : ")) << t.screen();
  ASSERT_TRUE(t.raw());
  t.type("\x03");
  EXPECT_EQ(t.status(), 128 + SIGINT) << t.screen();
  EXPECT_TRUE(same_modes(t.modes(), t.before()));
  EXPECT_EQ(d.read("p.RTF"), "old document");
  EXPECT_EQ(d.files(), (std::vector<std::string>{"p.RTF", "p.htm"}));
}

// An arrow at the question whether to give up is one key: it asks for the
// name again once, and nothing of it comes into the name typed next.
TEST(Terminal, AKeyOfSeveralBytesIsOneKey) {
  for (std::string key : {"\x1b[A", "\x1bOP", "\x1b[15~", "\xc3\xa9"}) {
    SCOPED_TRACE(key);
    Dir d;
    d.write("p.htm", "text");
    Terminal t(d, {});
    ASSERT_TRUE(t.shows("Input file name : "));
    t.type("missing\n");
    ASSERT_TRUE(t.shows("Abort ? [Y/N] : ")) << t.screen();
    ASSERT_TRUE(t.raw());
    t.type(key);
    ASSERT_TRUE(t.shows("Input file name : ", 2)) << t.screen();
    t.type("p\n");
    EXPECT_EQ(t.status(), 0) << t.screen();
    EXPECT_EQ(d.read("TRACE.DOC").substr(0, 24), "Fichier trait\xe9 : p.htm\r\n") << t.screen();
    EXPECT_TRUE(same_modes(t.modes(), t.before()));
  }
}

// A name is shown as typed, in UTF-8; text from the page is still shown as
// code page 1252, and the trace keeps the bytes.
TEST(Terminal, AFileNameIsShownAsTyped) {
  Dir d;
  std::string name = "caf\xc3\xa9";
  d.write(name + ".htm", "Caf\xe9 <zz\xe9>");
  Result r = run_program(d, "'" + name + ".htm'", "", "LC_ALL=C.UTF-8");
  EXPECT_EQ(r.status, 0) << r.out;
  for (std::string shown : {"The output file name will be caf\xc3\xa9.RTF\n",
                            "Fichier trait\xc3\xa9 : caf\xc3\xa9.htm\n",
                            "marqueur non trait\xc3\xa9 : <zz\xc3\xa9>\n"}) {
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
  }
  EXPECT_EQ(d.read("TRACE.DOC").substr(0, 28), "Fichier trait\xe9 : caf\xc3\xa9.htm\r\n");
}

}  // namespace
}  // namespace vornik::test
