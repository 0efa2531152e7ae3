/*
 * Writes a plain "&" and leaves the characters behind it to the scanner.
 */
#include "html/entities.h"

#include "driver/report.h"
#include "rtf/writer.h"

namespace vornik {

void entity_reference(Conversion& c, char&) {
  CHANGE(c, false);
  PUT(c, "&");
}

}  // namespace vornik
