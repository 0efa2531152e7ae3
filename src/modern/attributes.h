// How the page walker hands an element's attributes to the units that
// read them (tables, lists).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace vornik::modern {

// The value of an element's attribute by its lower-case name, if it has it.
using AttributeLookup = std::function<std::optional<std::string_view>(std::string_view name)>;

}  // namespace vornik::modern
