// SPDX-License-Identifier: MIT
// The one header of helpers the tests share: files read whole, traces split
// into lines, whole conversions in memory in either reading and the pieces
// of their output a case looks at, a classic conversion state on its own,
// modern tables built by hand, and the well-formedness of documents.
// Running the program itself is program_support.h's.
#pragma once

#include "support/bench.h"
#include "support/conversions.h"
#include "support/files.h"
#include "support/shown_text.h"
#include "support/tables.h"
#include "support/trace.h"
#include "well_formed.h"
