// SPDX-License-Identifier: MIT
// Naming and opening the input, output and trace files, with the questions
// put to the user when a name is missing or in doubt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/chaine.h"
#include "base/channels.h"
#include "platform/placement.h"
#include "platform/streams.h"

namespace vornik {

// The names and the temporary files of a run on named files.
struct RunFiles {
  // The input's directory as written, up to and including its last
  // separator; empty when the name has none.
  CHAINE PATH;
  // The output name; the finished document gets it.
  CHAINE FIC2NAME;
  // The input name, with its default extension and its base name in lower
  // case.
  CHAINE FIC1NAME;
  // The temporary files behind FIC2 and FIC3; whichever is left when the
  // run ends is erased with the record.
  PendingFile body_file;
  // The body of a document written into a device, instead of body_file.
  std::optional<platform::SpillStore> spilled_body;
  PendingFile trace_file;
  // The block size the files are opened with.
  std::size_t buffer_size = DEFAULT_BUFFER;
  // Where the lines "vornik: NAME: reason" go (plain_errors); never null
  // while GET_FILES runs.
  platform::Console* errors = nullptr;
  // The trace already holds the lines of an earlier run of the same call:
  // this run's lines come after them.
  bool trace_appends = false;
  // There is no trace: the modern reading without --trace, or a trace
  // that could not be created beside the page of a document named
  // elsewhere.
  bool untraced = false;
};

enum class Files {
  // FIC1 is open; FIC2 and FIC3 are created empty beside the output name
  // and the trace name (body_file and trace_file), FIC3 holds its first
  // line.
  Ready,
  // The user ended the program at a question; no file was created.
  Ended,
  // The console input ended at a question; no file was created.
  NoAnswer,
  // A file could not be created, a name was too long to hold, or the
  // input is the trace; nothing was created.
  Failed,
  // Nothing may be asked and the input cannot be opened.
  NoInput,
  // Nothing may be asked and the document may not be written (it exists,
  // or would have the page's own name).
  CannotCreate,
};

// How a run speaks, from its options: whether it may put a question (the
// classic reading without -n); whether it shows its screens, the name of
// its document and its diagnostics on the console (the classic reading
// without -q); whether its errors are lines "vornik: NAME: reason" on
// standard error instead of the dialogue's own messages (when it asks
// nothing, or with -q).
bool asks_questions(const Options& options);
bool shows_screens(const Options& options);
bool plain_errors(const Options& options);

// Shows "vornik: NAME: reason" as one line.
void say_error(platform::Console& errors, std::string_view name, std::string_view reason);

// Names and opens the files. On Ready, FIC1NAME, FIC2NAME and PATH are set.
// Every other ending closes what was opened and erases what was created.
Files GET_FILES(Channels& c, RunFiles& f, const std::vector<std::string>& args);

// Position (from 0) of the dot that starts the extension: searched from the
// next-to-last character leftwards; npos when there is none.
std::size_t extension_dot(std::string_view name);

// The names a run derives from the input name, as GET_FILES derives them
// before any question (whatever their length).
//
// The name opened for `given`: `given` itself, or `given` with ".htm" when
// it has no extension.
std::string input_name(std::string_view given);
// The document's name by default: the input name up to its extension's
// dot, then "RTF".
std::string default_output_name(std::string_view input);
// The input's directory as written, up to and including the last
// separator before the extension's dot; empty when there is none.
std::string_view input_directory(std::string_view input);
// The trace's name in the input's directory, unless --trace names it.
inline constexpr std::string_view TRACE_NAME = "TRACE.DOC";

// The same names as the run of `options` derives them. The modern reading
// takes a name that exists as it is given and adds ".htm" only to one that
// does not exist and has no extension (in its last part); its document
// takes the extension RTF in place of the page's, or after a name without
// one, and it has no trace unless --trace names one.
std::string opened_name(platform::FileSystem& fs, const Options& options, std::string_view given);
// The document's name without -o: beside the page, or under -O's folder;
// nothing when the page's name, taken under that folder, would go out of
// it (an absolute name, or ".." above it).
std::optional<std::string> document_name(const Options& options, std::string_view input);
// The page's folder as written, up to and including its last separator.
std::string_view page_folder(const Options& options, std::string_view input);
// The trace's name; empty for none.
std::string trace_name(const Options& options, std::string_view input);
// The name `name` (relative, made with "/") kept under the folder `dir`;
// nothing when it would go out of it.
std::optional<std::string> under_folder(std::string_view dir, std::string_view name);

// True when a file written under `name` would destroy the file `other`
// (the identities are those of the names that exist). An existing file is
// compared by identity, so that another spelling, a hard link or a
// symbolic link counts as the same file; a name that does not exist yet is
// compared by name in the same directory, letters without regard to case.
bool writes_over(std::string_view name, std::optional<platform::FileId> name_id,
                 std::string_view other, std::optional<platform::FileId> other_id);

// True for the characters that separate directories in a name.
constexpr bool is_separator(char ch) {
  return ch == '\\' || ch == '/';
}

}  // namespace vornik
