// SPDX-License-Identifier: MIT
// Table tags: table, row and cell tags driving the table engine.
#pragma once

#include "classic/tags.h"

namespace vornik {

void tag_table(Conversion& c, const CHAINE& LIGNE);
void tag_tr(Conversion& c, const CHAINE& LIGNE);
void tag_td(Conversion& c, const CHAINE& LIGNE);
void tag_end_tr(Conversion& c, const CHAINE& LIGNE);
void tag_end_td(Conversion& c, const CHAINE& LIGNE);
void tag_end_table(Conversion& c, const CHAINE& LIGNE);

}  // namespace vornik
