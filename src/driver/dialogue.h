// Naming and opening the input, output and trace files, with the questions
// put to the user when a name is missing or in doubt.
#pragma once

#include "driver/state.h"

namespace vornik {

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
Files GET_FILES(Conversion& c, const std::vector<std::string>& args);

// Position (from 0) of the dot that starts the extension: searched from the
// next-to-last character leftwards; npos when there is none.
std::size_t extension_dot(std::string_view name);

// True for the characters that separate directories in a name.
constexpr bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

}  // namespace vornik
