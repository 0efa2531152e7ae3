// Character references: "&name;" and "&#number;" become the character they
// stand for, written as a hexadecimal escape.
#pragma once

#include "driver/state.h"

namespace vornik {

// Reads and translates the reference that begins with the "&" in CAR1.
// May leave a "<" pending in CAR1 with DEJA_LU set.
void entity_reference(Conversion& c, char& CAR1);

}  // namespace vornik
