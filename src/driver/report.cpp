#include "driver/report.h"

namespace vornik {

void REPORT(Conversion& c, const CHAINE& CH) {
  if (c.TRACE_ON && c.FIC3.is_open()) c.FIC3.write_line(CH.view());
  if (c.ECHO_ON && c.console != nullptr) c.console->write_line(CH.view());
}

}  // namespace vornik
