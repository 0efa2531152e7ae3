// SPDX-License-Identifier: MIT
// How the page walker hands an element's attributes to the units that
// read them (tables, lists).
#pragma once

#include <concepts>
#include <optional>
#include <string_view>
#include <type_traits>

namespace vornik::modern {

// The value of an element's attribute by its lower-case name, if it has it.
// A reference to the caller's lookup, not a copy of it: it is made for
// every element read and called for every attribute asked, so it neither
// allocates nor goes through more than one indirect call. It must not
// outlive the lookup it refers to (pass it on, do not keep it).
class AttributeLookup {
 public:
  template <typename Lookup>
  requires(!std::same_as<std::remove_cvref_t<Lookup>, AttributeLookup> &&
           std::is_invocable_r_v<std::optional<std::string_view>, const Lookup&, std::string_view>)
      // Implicit, so that a lambda is passed where a lookup is asked.
      AttributeLookup(const Lookup& lookup)
      : lookup_(&lookup),
        call_([](const void* l, std::string_view name) -> std::optional<std::string_view> {
          return (*static_cast<const Lookup*>(l))(name);
        }) {}

  std::optional<std::string_view> operator()(std::string_view name) const {
    return call_(lookup_, name);
  }

 private:
  const void* lookup_;
  std::optional<std::string_view> (*call_)(const void*, std::string_view);
};

}  // namespace vornik::modern
