// SPDX-License-Identifier: MIT
// The small operations every part of the classic reading calls.
#pragma once

#include "base/channels.h"
#include "classic/state.h"

namespace vornik {

// Sets FIN_PARA.
inline void CHANGE(Conversion& c, bool ETAT) {
  c.FIN_PARA = ETAT;
}

// Does nothing: a tag or a state that is accepted and writes nothing.
inline void RIEN() {}

}  // namespace vornik
