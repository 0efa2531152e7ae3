/*
 * Cuts the text once, so that the trace and the console get the same line.
 */
#include "driver/report.h"

namespace vornik {

void REPORT(Conversion& c, std::string_view CH) {
  if (CH.size() > CHAINE_LONG_MAX) CH = CH.substr(0, CHAINE_LONG_MAX);
  // FIC3 is not open in a stream run without a trace.
  if (c.TRACE_ON && c.FIC3.is_open()) c.FIC3.write_line(CH);
  if (c.ECHO_ON && c.console != nullptr) c.console->write_line(CH);
}

}  // namespace vornik
