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
};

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
