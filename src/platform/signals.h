// SPDX-License-Identifier: MIT
// What a stopping signal (SIGINT, SIGTERM, SIGHUP) must undo before the
// program ends: the temporary files that exist, the terminal's modes while
// the console has changed them, and the colour it left on the screen. The
// file system and the console report them here; prepare_process installs
// the handler. For platform/*.cpp only.
#pragma once

#include <string>
#include <string_view>

struct termios;

namespace vornik::platform {

// Notes a temporary file that a stop removes: `name`, or with `restore_to`
// a second name of the file at `restore_to`, which the file gets back (an
// earlier file kept safe under the second name is put back where it was).
// False when a name is too long or no slot is free; nothing is noted then.
bool register_temporary(const std::string& name, const std::string& restore_to = {});

// Forgets the temporary file `name` (it was removed or renamed).
void forget_temporary(std::string_view name);

// The terminal's modes `saved` are put back by a stop until
// terminal_modes_restored(); call before changing them.
void terminal_modes_saved(const struct termios& saved);
void terminal_modes_restored();

// The screen has been coloured: a stop resets its colour.
void screen_coloured();

// The handler of the stopping signals: undoes the above and ends the
// program with status 128 + `signal`.
void on_stop_signal(int signal);

}  // namespace vornik::platform
