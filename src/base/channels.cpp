// SPDX-License-Identifier: MIT
#include "base/channels.h"

#include "base/chaine.h"

namespace vornik {

void REPORT(Channels& c, std::string_view CH) {
  // Cut once, ahead of both writes, so that trace and console are given the same text.
  if (CH.size() > CHAINE_LONG_MAX) CH = CH.substr(0, CHAINE_LONG_MAX);
  if (c.TRACE_ON && c.FIC3.is_open()) c.FIC3.write_line(CH);
  if (c.ECHO_ON && c.console != nullptr) c.console->write_line(CH);
}

void report_with_name(Channels& c, std::string_view text, std::string_view name) {
  // concat cuts the trace line at 255 characters, so a long name loses its end there; the console
  // is passed text and name uncut.
  if (c.TRACE_ON && c.FIC3.is_open()) c.FIC3.write_line(concat(text, name));
  if (c.ECHO_ON && c.console != nullptr) say_with_name(*c.console, text, name);
}

void say_with_name(platform::Console& console, std::string_view before, std::string_view name,
                   std::string_view after) {
  console.write(before);
  console.write_name(name);
  console.write_line(after);
}

}  // namespace vornik
