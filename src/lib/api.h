// SPDX-License-Identifier: MIT
// The library's interface over the stream conversion: its options mapped
// onto the run's, its sources and sinks onto the platform's.
#pragma once

#include <cstddef>

#include "vornik/vornik.h"

namespace vornik::api {

// Converts as vornik::convert does, the body kept in memory up to
// `memory_limit` bytes (tests make it small to show the scratch file).
ConvertResult convert_with_limit(PageSource& source, DocumentSink& sink,
                                 const ConvertOptions& options, std::size_t memory_limit);

}  // namespace vornik::api
