#include "rtf/table.h"

#include "driver/report.h"
#include "rtf/writer.h"

namespace vornik {

void AJOUTER(Conversion& c, std::string_view CH) { c.RANGEE.append(CH); }

void start_row_buffer(Conversion& c) { c.RANGEE.clear(); }

void ECRIRE(Conversion&, std::int16_t) {}

void FIN_CELL(Conversion&) {}

void FIN_RANG(Conversion&) {}

void end_open_row(Conversion&) {}

}  // namespace vornik
