// SPDX-License-Identifier: MIT
// The file work of one conversion with no translation at all: the floor
// under any conversion that writes its document the way the program must.
//
//   vornik_bench_floor INPUT BODY_BYTES PROLOGUE_BYTES TRACE_BYTES
//
// reads INPUT to its end in 64 KB blocks; writes BODY_BYTES into a body
// file beside it in 1 MB blocks, and TRACE_BYTES both into a trace file and
// onto standard output (the console); then writes PROLOGUE_BYTES into the
// document's file, copies the body behind them, erases the body file and
// renames the trace and the document to their names. Like the program's,
// the files are written under names of their own and renamed at the end;
// they are named with "floor" in front, so that a conversion's own files
// stay untouched, and left in place. Which bytes are written does not
// matter to the system.
// Exit status 0, or 1 with a message when a file operation fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t READ_BLOCK = 64 * 1024;
constexpr std::size_t WRITE_BLOCK = 1024 * 1024;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "vornik_bench_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void write_all(int fd, const char* data, std::size_t n, const std::string& name) {
  while (n > 0) {
    ssize_t done = ::write(fd, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      fail("writing " + name);
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
}

// Reads up to n bytes; 0 at the end of the file.
std::size_t read_some(int fd, char* data, std::size_t n, const std::string& name) {
  for (;;) {
    ssize_t done = ::read(fd, data, n);
    if (done >= 0) return static_cast<std::size_t>(done);
    if (errno != EINTR) fail("reading " + name);
  }
}

int create(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) fail("creating " + name);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: vornik_bench_floor INPUT BODY_BYTES PROLOGUE_BYTES TRACE_BYTES\n", stderr);
    return 2;
  }
  const std::string input = argv[1];
  const unsigned long long body_bytes = std::strtoull(argv[2], nullptr, 10);
  const unsigned long long prologue_bytes = std::strtoull(argv[3], nullptr, 10);
  const unsigned long long trace_bytes = std::strtoull(argv[4], nullptr, 10);
  const std::size_t slash = input.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : input.substr(0, slash + 1);
  const std::string document_name = dir + "floor.RTF";
  const std::string final_trace_name = dir + "floorTRACE.DOC";
  const std::string body_name = dir + ".floor-body.tmp";
  const std::string trace_name = dir + ".floor-trace.tmp";
  const std::string temp_name = dir + ".floor-document.tmp";

  // The body and the trace are written while the input is read, in step
  // with it, as a conversion writes them.
  int in = ::open(input.c_str(), O_RDONLY);
  if (in < 0) fail("opening " + input);
  struct stat info {};
  if (::fstat(in, &info) != 0) fail("reading " + input);
  const auto input_bytes = static_cast<unsigned long long>(info.st_size);
  int body = create(body_name);
  int trace = create(trace_name);
  std::vector<char> block(READ_BLOCK);
  const std::vector<char> filler(WRITE_BLOCK, 'x');
  unsigned long long read_total = 0, body_done = 0, trace_done = 0;
  // Output is written a whole block at a time, as the program's buffers do.
  auto keep_up = [&](bool at_end) {
    auto due = [&](unsigned long long total) {
      return at_end || input_bytes == 0
                 ? total
                 : static_cast<unsigned long long>(static_cast<double>(total) *
                                                   static_cast<double>(read_total) /
                                                   static_cast<double>(input_bytes));
    };
    while (body_done < due(body_bytes) && (at_end || due(body_bytes) - body_done >= WRITE_BLOCK)) {
      std::size_t n = static_cast<std::size_t>(
          std::min<unsigned long long>(WRITE_BLOCK, body_bytes - body_done));
      write_all(body, filler.data(), n, body_name);
      body_done += n;
    }
    while (trace_done < due(trace_bytes) &&
           (at_end || due(trace_bytes) - trace_done >= WRITE_BLOCK)) {
      std::size_t n = static_cast<std::size_t>(
          std::min<unsigned long long>(WRITE_BLOCK, trace_bytes - trace_done));
      write_all(trace, filler.data(), n, trace_name);
      write_all(STDOUT_FILENO, filler.data(), n, "the console");
      trace_done += n;
    }
  };
  while (std::size_t n = read_some(in, block.data(), block.size(), input)) {
    read_total += n;
    keep_up(false);
  }
  keep_up(true);
  ::close(in);
  if (::close(body) != 0) fail("closing " + body_name);

  // The assembly: the prologue, then the body copied behind it.
  int temp = create(temp_name);
  write_all(temp, filler.data(),
            static_cast<std::size_t>(std::min<unsigned long long>(prologue_bytes, WRITE_BLOCK)),
            temp_name);
  int from = ::open(body_name.c_str(), O_RDONLY);
  if (from < 0) fail("opening " + body_name);
  std::vector<char> copy(WRITE_BLOCK);
  while (std::size_t n = read_some(from, copy.data(), copy.size(), body_name)) {
    write_all(temp, copy.data(), n, temp_name);
  }
  ::close(from);
  if (::unlink(body_name.c_str()) != 0) fail("erasing " + body_name);
  if (::close(temp) != 0) fail("closing " + temp_name);
  if (::close(trace) != 0) fail("closing " + trace_name);
  if (::rename(trace_name.c_str(), final_trace_name.c_str()) != 0) fail("renaming " + trace_name);
  if (::rename(temp_name.c_str(), document_name.c_str()) != 0) fail("renaming " + temp_name);
  return 0;
}
