/*
 * Accepts the opening and closing tags of tables, rows and cells without writing anything or
 * changing the conversion state.
 */
#include "html/table_tags.h"

#include "rtf/writer.h"

namespace vornik {

void tag_table(Conversion&, const CHAINE&) {}
void tag_tr(Conversion&, const CHAINE&) {}
void tag_td(Conversion&, const CHAINE&) {}
void tag_end_tr(Conversion&, const CHAINE&) {}
void tag_end_td(Conversion&, const CHAINE&) {}
void tag_end_table(Conversion&, const CHAINE&) {}

}  // namespace vornik
