// The platform on a POSIX system: files through open/read/write, the
// console through ANSI escape sequences and termios.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace vornik::platform {

std::unique_ptr<FileSystem> make_posix_file_system();
// The console on standard input and output. Escape sequences are written
// only when standard output is a terminal; keys are read raw only when
// standard input is one.
std::unique_ptr<Console> make_posix_console();

}  // namespace vornik::platform
