// SPDX-License-Identifier: MIT
#include "platform/signals.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vornik::platform {
namespace {

// This is the program's only process-wide state, kept for the signal
// handler, which can reach nothing else: the names of the temporary files
// that exist, and the terminal's modes while the console has changed them.
// The file system and the console fill and empty the slots, from any
// thread (several runs may convert at once), one at a time under
// `slots_lock`; the handler takes no lock and only reads them, with calls
// that are safe in a signal handler (unlink, rename, tcsetattr, write,
// _exit). A slot's names are complete before the slot is marked in use
// (a release store, read with an acquire load: the handler may run on any
// thread), and the mark is cleared before they are reused.
struct TemporarySlot {
  char name[PATH_MAX];
  // For a second name: the first name, which the file gets back (an
  // earlier file kept safe under the second name is put back where it was).
  char restore_to[PATH_MAX];
};
using Mark = std::atomic<int>;
static_assert(Mark::is_always_lock_free, "the handler reads the marks");
// More than the files that the runs converting at once (at most 64) have
// at any time: 16 each. The marks are kept apart from the names, so that
// looking for a free slot touches none of the names.
constexpr std::size_t SLOTS = 16 * 64;
Mark slot_used[SLOTS];
TemporarySlot temporary_slots[SLOTS];
std::mutex slots_lock;
Mark terminal_changed{0};
struct termios terminal_saved {};
std::mutex terminal_lock;
Mark screen_was_coloured{0};

}  // namespace

bool register_temporary(const std::string& name, const std::string& restore_to) {
  if (name.size() >= PATH_MAX || restore_to.size() >= PATH_MAX) return false;
  std::lock_guard<std::mutex> hold(slots_lock);
  for (std::size_t i = 0; i < SLOTS; ++i) {
    if (slot_used[i].load(std::memory_order_relaxed) != 0) continue;
    TemporarySlot& slot = temporary_slots[i];
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    std::memcpy(slot.restore_to, restore_to.c_str(), restore_to.size() + 1);
    slot_used[i].store(1, std::memory_order_release);
    return true;
  }
  return false;
}

void forget_temporary(std::string_view name) {
  std::lock_guard<std::mutex> hold(slots_lock);
  for (std::size_t i = 0; i < SLOTS; ++i) {
    if (slot_used[i].load(std::memory_order_relaxed) != 0 &&
        name == std::string_view(temporary_slots[i].name)) {
      slot_used[i].store(0, std::memory_order_seq_cst);
    }
  }
}

void terminal_modes_saved(const struct termios& saved) {
  // The modes are complete before the handler is told to put them back.
  std::lock_guard<std::mutex> hold(terminal_lock);
  terminal_changed.store(0, std::memory_order_seq_cst);
  terminal_saved = saved;
  terminal_changed.store(1, std::memory_order_release);
}

void terminal_modes_restored() {
  std::lock_guard<std::mutex> hold(terminal_lock);
  terminal_changed.store(0, std::memory_order_seq_cst);
}

void screen_coloured() {
  screen_was_coloured.store(1, std::memory_order_relaxed);
}

void on_stop_signal(int signal) {
  for (std::size_t i = 0; i < SLOTS; ++i) {
    if (slot_used[i].load(std::memory_order_acquire) == 0) continue;
    const TemporarySlot& slot = temporary_slots[i];
    // When the two names are still the same file, rename does nothing and
    // unlink takes the second name away.
    if (slot.restore_to[0] != '\0') ::rename(slot.name, slot.restore_to);
    ::unlink(slot.name);
  }
  if (terminal_changed.load(std::memory_order_acquire) != 0)
    ::tcsetattr(STDIN_FILENO, TCSANOW, &terminal_saved);
  if (screen_was_coloured.load(std::memory_order_relaxed) != 0) {
    constexpr char reset[] = "\x1b[0m\n";
    ssize_t ignored = ::write(STDOUT_FILENO, reset, sizeof reset - 1);
    static_cast<void>(ignored);
  }
  ::_exit(128 + signal);
}

}  // namespace vornik::platform
