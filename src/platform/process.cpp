// SPDX-License-Identifier: MIT
// The process on a POSIX system: its standard descriptors and the signals
// it answers.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/posix.h"
#include "platform/signals.h"

namespace vornik::platform {

ClosedAtStart prepare_process() {
  ClosedAtStart closed;
  // A descriptor closed at start would otherwise be the first file the
  // program opens, and that file would be read or written as the console.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    (fd == 0 ? closed.input : fd == 1 ? closed.output : closed.error) = true;
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  // A console that cannot be written is dropped by the console itself.
  ::signal(SIGPIPE, SIG_IGN);
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop.sa_mask, signal);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored from the start (a background job) stays ignored.
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &stop, nullptr);
  }
  return closed;
}

}  // namespace vornik::platform
