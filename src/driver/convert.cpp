// SPDX-License-Identifier: MIT
#include "driver/convert.h"

#include "driver/dialogue.h"
#include "platform/memory.h"

namespace vornik {

// Runs the ordinary conversion on an in-memory file system and a scripted console. The page is
// stored under its name, run does the work, and the document, trace and console text are then
// collected.
Converted convert_document(std::string_view html, std::string_view name, const Options& options,
                           const Tuning& tuning) {
  platform::MemoryFileSystem fs;
  platform::ScriptedConsole console;
  std::string input(name);
  fs.put(input, std::string(html));
  // The modern reading writes a trace only where it is told to.
  Options traced = options;
  if (traced.modern && traced.trace.empty()) traced.trace = "TRACE.DOC";
  Converted out;
  out.status = run(fs, console, traced, {input}, tuning);
  std::size_t dot = extension_dot(input);
  // "page.htm" keeps "page." and becomes page.RTF; "page" gets its dot first.
  std::string output = (dot == std::string::npos ? input + "." : input.substr(0, dot + 1)) + "RTF";
  out.rtf = fs.content(output);
  out.trace = fs.content("TRACE.DOC");
  out.console = console.text();
  return out;
}

}  // namespace vornik
