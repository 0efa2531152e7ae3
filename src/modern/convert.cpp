#include "modern/convert.h"

namespace vornik::modern {

Prologue convert_body(Conversion& c) {
  // Not yet built: an empty document.
  c.FIC2.write("}\r\n");
  return [](platform::Writer& out) { out.write("{\\rtf1\\ansi\\deff0\r\n"); };
}

}  // namespace vornik::modern
