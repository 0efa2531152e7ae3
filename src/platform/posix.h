// SPDX-License-Identifier: MIT
// The platform on a POSIX system: files through open/read/write
// (posix_files.cpp), the console through ANSI escape sequences and termios
// (posix_console.cpp), the process's descriptors and signals (process.cpp,
// with what a stopping signal undoes in signals.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace vornik::platform {

// Makes the process safe to run before anything else: standard input,
// output and error that are closed are opened on /dev/null; SIGPIPE is
// ignored (the console drops output it cannot write); SIGINT, SIGTERM and
// SIGHUP remove the temporary files of the run, put the terminal's modes
// back and end the program with status 128 + the signal's number.
// Returns which of the three were closed at start.
struct ClosedAtStart {
  bool input = false;
  bool output = false;
  bool error = false;
};
ClosedAtStart prepare_process();

std::unique_ptr<FileSystem> make_posix_file_system();

// Reads up to n bytes of descriptor fd, again when a signal interrupts the
// read; 0 at the end of the file, or after a read error, which sets
// `failed`.
std::size_t read_descriptor(int fd, char* buffer, std::size_t n, bool& failed);

// The console on standard input and output (standard error with
// `on_standard_error`, when standard output takes a document). Escape
// sequences are written only when the output is a terminal; keys are read
// raw only when standard input is one.
std::unique_ptr<Console> make_posix_console(bool on_standard_error = false);

// The console form of a text, as the POSIX console shows it: printable
// ASCII as it is; a control character (below 32, and 127) in caret form,
// "^[" for ESC and "^?" for 127; a byte from 128 on as it is, or with
// `utf8` as the UTF-8 of its code page 1252 character (U+FFFD where the
// code page has none). The form is written at `out`, which must have room
// for 3 * text.size() + 16 bytes (bytes past the form may be written
// over). Returns the end of the form and the columns it takes: one a
// byte, two a control character.
struct ConsoleForm {
  char* end;
  std::size_t columns;
};
ConsoleForm console_form(std::string_view text, bool utf8, char* out);

// True when the locale of the environment (LC_ALL, LC_CTYPE, LANG, the
// first one set) names UTF-8: texts are then shown as UTF-8.
bool locale_is_utf8();

}  // namespace vornik::platform
