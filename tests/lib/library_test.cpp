// SPDX-License-Identifier: MIT
// The library: a page in memory and a page from a source into a sink give
// the program's document and its diagnostics; failures of the source, the
// sink and the scratch file come back as statuses; the C interface hands
// out the same bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "lib/api.h"
#include "platform/streams.h"
#include "program_support.h"
#include "vornik/vornik.h"
#include "vornik/vornik_c.h"

namespace fs = std::filesystem;

namespace vornik::test {
namespace {

std::vector<std::string> fixture_pages() {
  std::vector<std::string> pages;
  for (const auto& e : fs::recursive_directory_iterator(VORNIK_FIXTURES)) {
    if (e.path().extension() == ".htm") pages.push_back(e.path().string());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

// The trace without its first line (the input's name) and its last.
std::string trace_diagnostics(const std::string& trace) {
  std::size_t from = trace.find("\r\n") + 2;
  std::size_t to = trace.rfind("\r\n", trace.size() - 3) + 2;
  return trace.substr(from, to - from);
}

// Gives the page a few bytes at a time; fails after `fail_after` bytes.
struct TrickleSource : PageSource {
  std::string page;
  std::size_t at = 0;
  std::size_t fail_after = std::string::npos;
  std::size_t read(char* buffer, std::size_t size) override {
    if (at >= fail_after) return 0;
    std::size_t n = page.copy(buffer, std::min<std::size_t>(size, 7), at);
    at += n;
    return n;
  }
  bool failed() const override { return at >= fail_after; }
};

struct StringSink : DocumentSink {
  std::string bytes;
  std::size_t refuse_after = std::string::npos;
  bool write(const char* data, std::size_t size) override {
    if (bytes.size() + size > refuse_after) return false;
    bytes.append(data, size);
    return true;
  }
};

TEST(Library, EveryFixtureGivesTheProgramsDocumentAndDiagnostics) {
  for (const std::string& path : fixture_pages()) {
    for (bool modern : {false, true}) {
      SCOPED_TRACE(path + (modern ? " modern" : ""));
      std::string page = read_file(path);
      Options run;
      run.modern = modern;
      Converted expected = convert_document(page, "page.htm", run);
      ConvertOptions options;
      options.modern = modern;

      ConvertResult held = convert(page, options);
      EXPECT_EQ(held.status, ConvertStatus::done);
      EXPECT_EQ(held.document, expected.rtf);
      // A page given to the library has no folder.
      std::string expected_trace = modern ? trace_without_folder(expected.trace) : expected.trace;
      EXPECT_EQ(held.diagnostics, trace_diagnostics(expected_trace));

      // From a source into a sink, the body through a scratch file.
      TrickleSource source;
      source.page = page;
      StringSink sink;
      ConvertResult streamed = api::convert_with_limit(source, sink, options, 64);
      EXPECT_EQ(streamed.status, ConvertStatus::done);
      EXPECT_TRUE(streamed.document.empty());
      EXPECT_EQ(sink.bytes, expected.rtf);
      EXPECT_EQ(streamed.diagnostics, held.diagnostics);
    }
  }
}

TEST(Library, FailuresComeBackAsStatuses) {
  std::string page = "<h1>Title</h1><p>" + std::string(5000, 'x');
  {
    TrickleSource source;
    source.page = page;
    source.fail_after = 100;
    StringSink sink;
    ConvertResult r = convert(source, sink);
    EXPECT_EQ(r.status, ConvertStatus::read_failed);
    EXPECT_TRUE(sink.bytes.empty()) << "nothing is written from a page not read whole";
    EXPECT_FALSE(r.error.empty());
  }
  {
    TrickleSource source;
    source.page = page;
    StringSink sink;
    sink.refuse_after = 10;
    EXPECT_EQ(convert(source, sink).status, ConvertStatus::write_failed);
  }
  {
    const char* old = std::getenv("TMPDIR");
    std::string kept = old != nullptr ? old : "";
    setenv("TMPDIR", "/nonexistent-vornik-dir", 1);
    TrickleSource source;
    source.page = page;
    StringSink sink;
    ConvertResult r = api::convert_with_limit(source, sink, {}, 64);
    if (old != nullptr)
      setenv("TMPDIR", kept.c_str(), 1);
    else
      unsetenv("TMPDIR");
    EXPECT_EQ(r.status, ConvertStatus::scratch_failed);
    EXPECT_NE(r.error.find("/nonexistent-vornik-dir/"), std::string::npos) << r.error;
    EXPECT_TRUE(sink.bytes.empty());
  }
}

// A page given to the library has no folder: whatever the caller's current
// directory, no picture is read from disk unless images_from names a
// folder.
TEST(Library, APageReadsPicturesOnlyFromImagesFrom) {
  Dir dir;
  dir.write("x.png", read_file(std::string(VORNIK_FIXTURES) + "/modern/pictures/3x2.png"));
  const std::string page = "<p><img src=\"x.png\" alt=\"ALT\"></p>";
  const fs::path before = fs::current_path();
  fs::current_path(dir.path);
  ConvertOptions options;
  options.modern = true;
  ConvertResult refused = convert(page, options);
  options.images_from = dir.path.string();
  ConvertResult widened = convert(page, options);
  vornik_options c;
  vornik_options_init(&c);
  c.modern = 1;
  std::string folder = dir.path.string();
  c.images_from = folder.c_str();
  char* rtf = nullptr;
  std::size_t rtf_size = 0;
  vornik_status c_status =
      vornik_convert(page.data(), page.size(), &c, &rtf, &rtf_size, nullptr, nullptr);
  fs::current_path(before);

  EXPECT_EQ(refused.document.find("\\pict"), std::string::npos);
  EXPECT_NE(refused.document.find("ALT"), std::string::npos);
  EXPECT_NE(refused.diagnostics.find("image d'une page sans dossier non lue : x.png\r\n"),
            std::string::npos)
      << refused.diagnostics;
  EXPECT_NE(widened.document.find("{\\pict\\pngblip\\picw3\\pich2"), std::string::npos);
  EXPECT_EQ(widened.diagnostics.find("image"), std::string::npos) << widened.diagnostics;
  ASSERT_EQ(c_status, VORNIK_DONE);
  EXPECT_EQ(std::string(rtf, rtf_size), widened.document);
  vornik_free(rtf);
}

// One picture named many times: the document holds its copies up to the
// limit, then the alt texts, and says so once.
TEST(Library, ThePicturesOfADocumentAreBoundedByMaxImageBytes) {
  Dir dir;
  std::string png = read_file(std::string(VORNIK_FIXTURES) + "/modern/pictures/3x2.png");
  for (std::size_t i = 0; i < 100 * 1024; ++i) png.push_back(static_cast<char>(i * 7 % 251));
  dir.write("big.png", png);
  std::string page;
  for (int i = 0; i < 50; ++i) page += "<p><img src=\"big.png\" alt=\"ALT\"></p>";
  auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
      ++n;
    return n;
  };
  // A group is a little over twice the file.
  const std::size_t group = 2 * png.size() + 2 * (png.size() / 64) + 60;
  struct Case {
    std::size_t limit;  // 0: the C default
    std::size_t pictures;
  } cases[] = {{0, 50}, {std::size_t{1} << 20, (std::size_t{1} << 20) / group}, {group, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.limit);
    vornik_options c;
    vornik_options_init(&c);
    c.modern = 1;
    std::string folder = dir.path.string();
    c.images_from = folder.c_str();
    c.max_image_bytes = k.limit;
    char* rtf = nullptr;
    char* lines = nullptr;
    std::size_t rtf_size = 0, lines_size = 0;
    ASSERT_EQ(vornik_convert(page.data(), page.size(), &c, &rtf, &rtf_size, &lines, &lines_size),
              VORNIK_DONE);
    std::string document(rtf, rtf_size), diagnostics(lines, lines_size);
    vornik_free(rtf);
    vornik_free(lines);
    EXPECT_EQ(count(document, "{\\pict"), k.pictures);
    EXPECT_EQ(count(document, "ALT"), 50 - k.pictures);
    std::size_t limit = k.limit == 0 ? DEFAULT_MAX_IMAGE_BYTES : k.limit;
    EXPECT_LT(document.size(), std::min(limit, k.pictures * group) + 10000);
    EXPECT_EQ(count(diagnostics, "images au-del\xe0 de " + std::to_string(limit) +
                                     " octets laiss\xe9"
                                     "es de c\xf4t\xe9 : big.png\r\n"),
              k.pictures == 50 ? 0u : 1u)
        << diagnostics;

    // The same through the C++ options.
    ConvertOptions options;
    options.modern = true;
    options.images_from = folder;
    if (k.limit != 0) options.max_image_bytes = k.limit;
    EXPECT_EQ(convert(page, options).document, document);
  }
}

TEST(CInterface, HandsOutTheDocumentAndDiagnosticsInBuffersOfTheCallers) {
  std::string page = "<p>Caf&eacute; &bogus; <font size=9>x";
  ConvertResult expected = convert(page);
  char* rtf = nullptr;
  char* lines = nullptr;
  std::size_t rtf_size = 0, lines_size = 0;
  ASSERT_EQ(vornik_convert(page.data(), page.size(), nullptr, &rtf, &rtf_size, &lines, &lines_size),
            VORNIK_DONE);
  EXPECT_EQ(std::string(rtf, rtf_size), expected.document);
  EXPECT_EQ(rtf[rtf_size], '\0');
  EXPECT_EQ(std::string(lines, lines_size), expected.diagnostics);
  vornik_free(rtf);
  vornik_free(lines);

  vornik_options modern;
  vornik_options_init(&modern);
  modern.modern = 1;
  ConvertOptions modern_options;
  modern_options.modern = true;
  ASSERT_EQ(vornik_convert(page.data(), page.size(), &modern, &rtf, &rtf_size, nullptr, nullptr),
            VORNIK_DONE);
  EXPECT_EQ(std::string(rtf, rtf_size), convert(page, modern_options).document);
  vornik_free(rtf);

  EXPECT_EQ(vornik_convert(nullptr, 3, nullptr, &rtf, &rtf_size, nullptr, nullptr),
            VORNIK_BAD_ARGUMENT);
  EXPECT_EQ(vornik_convert("x", 1, nullptr, nullptr, &rtf_size, nullptr, nullptr),
            VORNIK_BAD_ARGUMENT);
  EXPECT_EQ(std::string(vornik_version()), VORNIK_VERSION);
}

// A program built against an earlier header passes a shorter struct: the
// library reads none of the bytes behind it, and the fields it lacks take
// their defaults. A later header's struct is taken when the fields this
// library does not know are zero.
TEST(CInterface, TheOptionsAreReadOnlyAsFarAsTheCallersStructGoes) {
  Dir dir;
  dir.write("x.png", read_file(std::string(VORNIK_FIXTURES) + "/modern/pictures/3x2.png"));
  const std::string page = "<p><img src=\"x.png\" alt=\"ALT\"></p>";
  const std::string folder = dir.path.string();
  auto convert_with = [&](const vornik_options* options, std::string* document = nullptr) {
    char* rtf = nullptr;
    std::size_t rtf_size = 0;
    vornik_status status =
        vornik_convert(page.data(), page.size(), options, &rtf, &rtf_size, nullptr, nullptr);
    if (status == VORNIK_DONE && document != nullptr) document->assign(rtf, rtf_size);
    vornik_free(rtf);
    return status;
  };
  auto has_picture = [](const std::string& document) {
    return document.find("{\\pict\\pngblip") != std::string::npos;
  };

  // The struct before max_image_bytes was appended, on the heap with
  // nothing behind it (AddressSanitizer sees a read past its end), ...
  const std::size_t earlier_size = offsetof(vornik_options, max_image_bytes);
  void* earlier_bytes = std::malloc(earlier_size);
  ASSERT_NE(earlier_bytes, nullptr);
  vornik_options whole;
  vornik_options_init(&whole);
  whole.struct_size = earlier_size;
  whole.modern = 1;
  whole.images_from = folder.c_str();
  std::memcpy(earlier_bytes, &whole, earlier_size);
  std::string document;
  EXPECT_EQ(convert_with(static_cast<const vornik_options*>(earlier_bytes), &document),
            VORNIK_DONE);
  std::free(earlier_bytes);
  EXPECT_TRUE(has_picture(document));
  // ... and within a whole struct whose max_image_bytes would embed none:
  // the field is not read, the default holds.
  whole.max_image_bytes = 1;
  EXPECT_EQ(convert_with(&whole, &document), VORNIK_DONE);
  EXPECT_TRUE(has_picture(document));
  whole.struct_size = sizeof whole;
  EXPECT_EQ(convert_with(&whole, &document), VORNIK_DONE);
  EXPECT_FALSE(has_picture(document));
  // The shortest: the size alone, the default conversion.
  whole.struct_size = sizeof whole.struct_size;
  EXPECT_EQ(convert_with(&whole, &document), VORNIK_DONE);
  EXPECT_EQ(document, convert(page).document);

  // A later header's struct, with one more field.
  struct Later {
    vornik_options known;
    std::size_t added;
  } later;
  std::memset(&later, 0, sizeof later);
  later.known.struct_size = sizeof later;
  later.known.modern = 1;
  later.known.images_from = folder.c_str();
  EXPECT_EQ(convert_with(&later.known, &document), VORNIK_DONE);
  EXPECT_TRUE(has_picture(document));
  later.added = 1;
  EXPECT_EQ(convert_with(&later.known), VORNIK_BAD_ARGUMENT) << "a field it does not know";

  // A struct never initialised: its size is not known.
  vornik_options zero = {};
  zero.modern = 1;
  EXPECT_EQ(convert_with(&zero), VORNIK_BAD_ARGUMENT);
  // No options: the default conversion.
  EXPECT_EQ(convert_with(nullptr, &document), VORNIK_DONE);
  EXPECT_EQ(document, convert(page).document);
}

// Every status has its text, and every failed call says what went wrong
// in the caller's buffer, cut to fit.
// The paper and the default text, appended to the struct: read only when
// they lie within it, as the fields before them are.
TEST(CInterface, ThePaperAndTheDefaultTextOfTheOptions) {
  const std::string page = "<p>x</p>";
  auto convert_with = [&](const vornik_options& options) {
    char* rtf = nullptr;
    std::size_t rtf_size = 0;
    std::string document;
    char error[VORNIK_ERROR_SIZE] = "";
    vornik_status status = vornik_convert_page(page.data(), page.size(), &options, &rtf, &rtf_size,
                                               nullptr, nullptr, error, sizeof error);
    if (status == VORNIK_DONE) document.assign(rtf, rtf_size);
    vornik_free(rtf);
    return status == VORNIK_DONE ? document : std::string("refused: ") + error;
  };
  vornik_options options;
  vornik_options_init(&options);
  options.modern = 1;
  const std::string plain = convert_with(options);
  EXPECT_NE(plain.find("\\paperw12240\\paperh15840"), std::string::npos);
  options.paper = 1;
  options.font = "Arial";
  options.font_size = 10;
  std::string chosen = convert_with(options);
  EXPECT_NE(chosen.find("\\paperw11906\\paperh16838"), std::string::npos) << chosen;
  EXPECT_NE(chosen.find("{\\f0\\fnil\\fcharset0 Arial;}"), std::string::npos);
  EXPECT_NE(chosen.find("{\\stylesheet{\\ql\\f0\\fs20 "), std::string::npos);
  // A struct from before the fields were appended: none of them is read.
  options.struct_size = offsetof(vornik_options, paper);
  EXPECT_EQ(convert_with(options), plain);
  // Only the paper within it.
  options.struct_size = offsetof(vornik_options, font);
  std::string paper_only = convert_with(options);
  EXPECT_NE(paper_only.find("\\paperw11906"), std::string::npos);
  EXPECT_NE(paper_only.find("Times New Roman"), std::string::npos);
  options.struct_size = sizeof options;
  options.paper = 2;
  EXPECT_EQ(convert_with(options).rfind("refused: ", 0), 0u);
  options.paper = 0;
  options.font_size = 1000;
  EXPECT_EQ(convert_with(options).rfind("refused: ", 0), 0u);
}

TEST(CInterface, EveryFailureHasItsText) {
  std::set<std::string> texts;
  for (int status = VORNIK_DONE; status <= VORNIK_FAILED; ++status) {
    const char* text = vornik_status_message(static_cast<vornik_status>(status));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(std::string(text).empty());
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), std::size_t{VORNIK_FAILED + 1}) << "two statuses share a text";
  EXPECT_STREQ(vornik_status_message(VORNIK_READ_FAILED), "the page could not be read");
  EXPECT_STREQ(vornik_status_message(static_cast<vornik_status>(VORNIK_FAILED + 1)),
               "an unknown status");

  char* rtf = nullptr;
  std::size_t rtf_size = 0;
  char error[VORNIK_ERROR_SIZE];
  auto failure = [&](const char* page, std::size_t page_size, const vornik_options* options,
                     char** document) {
    std::memset(error, 'x', sizeof error);
    vornik_status status = vornik_convert_page(page, page_size, options, document, &rtf_size,
                                               nullptr, nullptr, error, sizeof error);
    EXPECT_NE(std::memchr(error, '\0', sizeof error), nullptr);
    return std::make_pair(status, std::string(error));
  };
  EXPECT_EQ(failure(nullptr, 3, nullptr, &rtf),
            std::make_pair(VORNIK_BAD_ARGUMENT, std::string("page is NULL, its size is not 0")));
  EXPECT_EQ(failure("x", 1, nullptr, nullptr),
            std::make_pair(VORNIK_BAD_ARGUMENT, std::string("document or document_size is NULL")));
  vornik_options zero = {};
  EXPECT_EQ(failure("x", 1, &zero, &rtf),
            std::make_pair(VORNIK_BAD_ARGUMENT,
                           std::string("options->struct_size is 0: vornik_options_init sets it")));
  struct {
    vornik_options known;
    int added;
  } later{};
  later.known.struct_size = sizeof later;
  later.added = 1;
  auto [status, text] = failure("x", 1, &later.known, &rtf);
  EXPECT_EQ(status, VORNIK_BAD_ARGUMENT);
  EXPECT_EQ(text, "the options set a field that libvornik " VORNIK_VERSION_STRING
                  " does not know (byte " +
                      std::to_string(sizeof(vornik_options)) + " of " +
                      std::to_string(sizeof later) + ")");

  // Cut to the buffer, and left alone when it has no room at all.
  char small[8];
  EXPECT_EQ(vornik_convert_page(nullptr, 3, nullptr, &rtf, &rtf_size, nullptr, nullptr, small,
                                sizeof small),
            VORNIK_BAD_ARGUMENT);
  EXPECT_STREQ(small, "page is");
  EXPECT_EQ(vornik_convert_page(nullptr, 3, nullptr, &rtf, &rtf_size, nullptr, nullptr, small, 0),
            VORNIK_BAD_ARGUMENT);
  EXPECT_STREQ(small, "page is");

  // A conversion that is done has an empty text.
  ASSERT_EQ(failure("<p>x", 4, nullptr, &rtf), std::make_pair(VORNIK_DONE, std::string()));
  EXPECT_EQ(std::string(rtf, rtf_size), convert("<p>x").document);
  vornik_free(rtf);
}

// The page and the document of vornik_convert_stream's callbacks: a page
// given a few bytes at a time, failing after `fail_after` bytes or giving
// more than asked; a document refused after `refuse_after` bytes.
struct CallbackPage {
  std::string page;
  std::size_t at = 0;
  std::size_t fail_after = std::string::npos;
  bool overrun = false;
  int calls_after_end = 0;
  static std::ptrdiff_t read(void* user, char* buffer, std::size_t size) {
    auto& self = *static_cast<CallbackPage*>(user);
    if (self.at == self.page.size()) ++self.calls_after_end;
    if (self.at >= self.fail_after) return -1;
    if (self.overrun) return static_cast<std::ptrdiff_t>(size + 1);
    std::size_t n = self.page.copy(buffer, std::min<std::size_t>(size, 7), self.at);
    self.at += n;
    return static_cast<std::ptrdiff_t>(n);
  }
};
struct CallbackDocument {
  std::string bytes;
  std::size_t refuse_after = std::string::npos;
  static int write(void* user, const char* data, std::size_t size) {
    auto& self = *static_cast<CallbackDocument*>(user);
    if (self.bytes.size() + size > self.refuse_after) return -1;
    self.bytes.append(data, size);
    return 0;
  }
};

struct Streamed {
  vornik_status status;
  std::string diagnostics;
  std::string error;
};

Streamed convert_stream(CallbackPage& page, CallbackDocument& document,
                        const vornik_options* options = nullptr) {
  char* lines = nullptr;
  std::size_t lines_size = 0;
  char error[VORNIK_ERROR_SIZE];
  vornik_status status =
      vornik_convert_stream(CallbackPage::read, &page, CallbackDocument::write, &document, options,
                            &lines, &lines_size, error, sizeof error);
  Streamed streamed{status, lines != nullptr ? std::string(lines, lines_size) : "", error};
  vornik_free(lines);
  return streamed;
}

TEST(CInterface, StreamsEveryFixtureFromACallbackIntoACallback) {
  for (const std::string& path : fixture_pages()) {
    for (int modern : {0, 1}) {
      SCOPED_TRACE(path + (modern != 0 ? " modern" : ""));
      CallbackPage page;
      page.page = read_file(path);
      CallbackDocument document;
      vornik_options options;
      vornik_options_init(&options);
      options.modern = modern;
      Streamed streamed = convert_stream(page, document, &options);
      ConvertOptions same;
      same.modern = modern != 0;
      ConvertResult expected = convert(page.page, same);
      ASSERT_EQ(streamed.status, VORNIK_DONE) << streamed.error;
      EXPECT_EQ(streamed.error, "");
      EXPECT_EQ(document.bytes, expected.document);
      EXPECT_EQ(streamed.diagnostics, expected.diagnostics);
      EXPECT_EQ(page.calls_after_end, 1) << "the callback is not asked again after the end";
    }
  }
}

TEST(CInterface, StreamFailuresComeBackAsStatusesWithTheirTexts) {
  const std::string text = "<h1>Title</h1><p>" + std::string(5000, 'x');
  {
    CallbackPage page;
    page.page = text;
    page.fail_after = 100;
    CallbackDocument document;
    Streamed r = convert_stream(page, document);
    EXPECT_EQ(r.status, VORNIK_READ_FAILED);
    EXPECT_EQ(r.error, "the input could not be read");
    EXPECT_EQ(r.diagnostics, "") << "no buffer is handed out";
    EXPECT_TRUE(document.bytes.empty()) << "nothing is written from a page not read whole";
  }
  {
    CallbackPage page;
    page.page = text;
    page.overrun = true;
    CallbackDocument document;
    Streamed r = convert_stream(page, document);
    EXPECT_EQ(r.status, VORNIK_READ_FAILED);
    EXPECT_EQ(r.error, "the read callback gave more bytes than asked for");
    EXPECT_TRUE(document.bytes.empty());
  }
  {
    CallbackPage page;
    page.page = text;
    CallbackDocument document;
    document.refuse_after = 10;
    Streamed r = convert_stream(page, document);
    EXPECT_EQ(r.status, VORNIK_WRITE_FAILED);
    EXPECT_EQ(r.error, "the document could not be written");
  }
  {
    // A body past the few megabytes held in memory, with no folder for its
    // temporary file.
    CallbackPage page;
    page.page = "<p>" + std::string(platform::SPILL_LIMIT + 4096, 'x');
    CallbackDocument document;
    const char* old = std::getenv("TMPDIR");
    std::string kept = old != nullptr ? old : "";
    setenv("TMPDIR", "/nonexistent-vornik-dir", 1);
    Streamed r = convert_stream(page, document);
    if (old != nullptr)
      setenv("TMPDIR", kept.c_str(), 1);
    else
      unsetenv("TMPDIR");
    EXPECT_EQ(r.status, VORNIK_SCRATCH_FAILED);
    EXPECT_NE(r.error.find("/nonexistent-vornik-dir/"), std::string::npos) << r.error;
    EXPECT_TRUE(document.bytes.empty());
    // With a folder, the same page goes through its temporary file.
    page.at = 0;
    page.calls_after_end = 0;
    r = convert_stream(page, document);
    ASSERT_EQ(r.status, VORNIK_DONE) << r.error;
    EXPECT_EQ(document.bytes, convert(page.page).document);
  }
  CallbackPage page;
  CallbackDocument document;
  char error[VORNIK_ERROR_SIZE];
  EXPECT_EQ(vornik_convert_stream(nullptr, &page, CallbackDocument::write, &document, nullptr,
                                  nullptr, nullptr, error, sizeof error),
            VORNIK_BAD_ARGUMENT);
  EXPECT_STREQ(error, "read_page or write_document is NULL");
  vornik_options zero = {};
  EXPECT_EQ(vornik_convert_stream(CallbackPage::read, &page, CallbackDocument::write, &document,
                                  &zero, nullptr, nullptr, error, sizeof error),
            VORNIK_BAD_ARGUMENT);
  EXPECT_EQ(page.at, 0u) << "options refused before the page is read";
}

// The header's version is the project's, and the library built with it
// tells the same one at run time.
TEST(Library, TheHeadersVersionIsTheLibrarysVersion) {
  EXPECT_EQ(std::string(VORNIK_VERSION_STRING), VORNIK_VERSION);
  EXPECT_EQ(std::to_string(VORNIK_VERSION_MAJOR) + "." + std::to_string(VORNIK_VERSION_MINOR) +
                "." + std::to_string(VORNIK_VERSION_PATCH),
            VORNIK_VERSION);
  EXPECT_EQ(VORNIK_VERSION_NUMBER,
            VORNIK_VERSION_MAJOR * 10000 + VORNIK_VERSION_MINOR * 100 + VORNIK_VERSION_PATCH);
  EXPECT_STREQ(version(), VORNIK_VERSION_STRING);
  EXPECT_STREQ(vornik_version(), VORNIK_VERSION_STRING);
}

}  // namespace
}  // namespace vornik::test
