#include "platform/signals.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace vornik::platform {
namespace {

// This is the program's only process-wide state, kept for the signal
// handler, which can reach nothing else: the names of the temporary files
// that exist, and the terminal's modes while the console has changed them.
// The file system and the console fill and empty the slots; the handler
// only reads them, with calls that are safe in a signal handler (unlink,
// rename, tcsetattr, write, _exit). A slot's names are complete before the
// slot is marked in use, and the mark is cleared before they are reused.
struct TemporarySlot {
  volatile std::sig_atomic_t used = 0;
  char name[PATH_MAX];
  // For a second name: the first name, which the file gets back (an
  // earlier file kept safe under the second name is put back where it was).
  char restore_to[PATH_MAX];
};
// More than the files one run has at any time.
TemporarySlot temporary_slots[16];
volatile std::sig_atomic_t terminal_changed = 0;
struct termios terminal_saved {};
volatile std::sig_atomic_t screen_was_coloured = 0;

}  // namespace

bool register_temporary(const std::string& name, const std::string& restore_to) {
  if (name.size() >= PATH_MAX || restore_to.size() >= PATH_MAX) return false;
  for (TemporarySlot& slot : temporary_slots) {
    if (slot.used != 0) continue;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    std::memcpy(slot.restore_to, restore_to.c_str(), restore_to.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return true;
  }
  return false;
}

void forget_temporary(std::string_view name) {
  for (TemporarySlot& slot : temporary_slots) {
    if (slot.used != 0 && name == std::string_view(slot.name)) {
      slot.used = 0;
      std::atomic_signal_fence(std::memory_order_seq_cst);
    }
  }
}

void terminal_modes_saved(const struct termios& saved) {
  // The modes are complete before the handler is told to put them back.
  terminal_saved = saved;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  terminal_changed = 1;
}

void terminal_modes_restored() {
  terminal_changed = 0;
}

void screen_coloured() {
  screen_was_coloured = 1;
}

void on_stop_signal(int signal) {
  for (TemporarySlot& slot : temporary_slots) {
    if (slot.used == 0) continue;
    // When the two names are still the same file, rename does nothing and
    // unlink takes the second name away.
    if (slot.restore_to[0] != '\0') ::rename(slot.name, slot.restore_to);
    ::unlink(slot.name);
  }
  if (terminal_changed != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal_saved);
  if (screen_was_coloured != 0) {
    constexpr char reset[] = "\x1b[0m\n";
    ssize_t ignored = ::write(STDOUT_FILENO, reset, sizeof reset - 1);
    static_cast<void>(ignored);
  }
  ::_exit(128 + signal);
}

}  // namespace vornik::platform
