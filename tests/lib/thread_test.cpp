// SPDX-License-Identifier: MIT
// The library from many threads at once: sixteen threads, each converting
// pages of its own through the C++ and the C interfaces in both readings,
// pictures decoded too, get the documents and diagnostics the same
// conversions give one at a time. Its own program, so that the
// ThreadSanitizer build has only it to build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "vornik/vornik.h"
#include "vornik/vornik_c.h"

namespace fs = std::filesystem;

namespace vornik::test {
namespace {

constexpr int THREADS = 16;

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Job {
  std::string page;
  ConvertOptions options;
};

// One job's results, through each interface.
struct Results {
  ConvertResult held;
  ConvertResult streamed;
  vornik_status c_status = VORNIK_FAILED;
  std::string c_document;
  std::string c_diagnostics;
};

struct StringPage : PageSource {
  std::string_view rest;
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = rest.copy(buffer, std::min<std::size_t>(size, 4096));
    rest.remove_prefix(n);
    return n;
  }
};

struct StringDocument : DocumentSink {
  std::string bytes;
  bool write(const char* data, std::size_t size) override {
    bytes.append(data, size);
    return true;
  }
};

Results run(const Job& job) {
  Results r;
  r.held = convert(job.page, job.options);
  StringPage page;
  page.rest = job.page;
  StringDocument document;
  r.streamed = convert(page, document, job.options);
  r.streamed.document = std::move(document.bytes);
  vornik_options options;
  vornik_options_init(&options);
  options.modern = job.options.modern ? 1 : 0;
  options.images_from = job.options.images_from.empty() ? nullptr : job.options.images_from.c_str();
  char* rtf = nullptr;
  char* lines = nullptr;
  std::size_t rtf_size = 0, lines_size = 0;
  r.c_status = vornik_convert(job.page.data(), job.page.size(), &options, &rtf, &rtf_size, &lines,
                              &lines_size);
  if (r.c_status == VORNIK_DONE) {
    r.c_document.assign(rtf, rtf_size);
    r.c_diagnostics.assign(lines, lines_size);
  }
  vornik_free(rtf);
  vornik_free(lines);
  return r;
}

// Sixteen jobs, each of its own: fixtures in either reading, and pages of
// pictures (GIF and BMP decoded, PNG and JPEG copied) in the modern one.
std::vector<Job> jobs() {
  std::vector<fs::path> pages;
  for (const auto& e : fs::recursive_directory_iterator(VORNIK_FIXTURES)) {
    if (e.path().extension() == ".htm") pages.push_back(e.path());
  }
  std::sort(pages.begin(), pages.end());
  const fs::path pictures = fs::path(VORNIK_FIXTURES) / "modern" / "pictures";
  const char* names[] = {"3x2.gif", "3x2.bmp", "3x2.png", "3x2.jpg", "3x2_animated.gif"};
  std::vector<Job> all;
  for (int i = 0; i < THREADS; ++i) {
    Job job;
    if (i % 4 == 3) {
      for (int k = 0; k <= i % 5; ++k) {
        job.page += "<p>" + std::to_string(i) + "<img src=\"" + names[(i + k) % 5] + "\">";
      }
      job.options.images_from = pictures.string();
      job.options.modern = true;
    } else {
      job.page = read_whole(pages.at(static_cast<std::size_t>(i) % pages.size()));
      job.options.modern = i % 2 == 1;
    }
    all.push_back(job);
  }
  return all;
}

TEST(LibraryThreads, SixteenConversionsAtOnceGiveWhatEachGivesAlone) {
  const std::vector<Job> all = jobs();
  std::vector<Results> alone;
  for (const Job& job : all) alone.push_back(run(job));

  std::vector<Results> together(all.size());
  {
    std::latch start(THREADS);
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < all.size(); ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        together[i] = run(all[i]);
      });
    }
  }

  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE("job " + std::to_string(i));
    const Results& a = alone[i];
    const Results& t = together[i];
    ASSERT_EQ(a.held.status, ConvertStatus::done);
    EXPECT_FALSE(a.held.document.empty());
    EXPECT_EQ(t.held.status, ConvertStatus::done);
    EXPECT_EQ(t.held.document, a.held.document);
    EXPECT_EQ(t.held.diagnostics, a.held.diagnostics);
    EXPECT_EQ(t.streamed.status, ConvertStatus::done);
    EXPECT_EQ(t.streamed.document, a.held.document);
    EXPECT_EQ(t.streamed.diagnostics, a.held.diagnostics);
    ASSERT_EQ(t.c_status, VORNIK_DONE);
    EXPECT_EQ(t.c_document, a.held.document);
    EXPECT_EQ(t.c_diagnostics, a.held.diagnostics);
    if (!all[i].options.images_from.empty()) {
      EXPECT_NE(a.held.document.find("{\\pict"), std::string::npos) << "the pictures are embedded";
    }
  }
}

}  // namespace
}  // namespace vornik::test
