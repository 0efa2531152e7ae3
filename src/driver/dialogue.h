// Naming and opening the input, output and trace files, with the questions
// put to the user when a name is missing or in doubt.
#pragma once

#include "driver/state.h"

namespace vornik {

enum class Files {
  // FIC1 is open, FIC2 created empty, FIC3 created with its first line.
  Ready,
  // The user ended the program at a question; no file was created.
  Ended,
  // The console input ended at a question; no file was created.
  NoAnswer,
  // A file could not be created; what was created is removed again.
  Failed,
};

// Names and opens the files. On Ready, FIC1NAME, FIC2NAME and PATH are set.
Files GET_FILES(Conversion& c, const std::vector<std::string>& args);

// Position (from 0) of the dot that starts the extension: searched from the
// next-to-last character leftwards; npos when there is none.
std::size_t extension_dot(std::string_view name);

// True for the characters that separate directories in a name.
constexpr bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

}  // namespace vornik
