// SPDX-License-Identifier: MIT
#include "base/options.h"

namespace vornik {

const Options& default_options() {
  static const Options defaults;
  return defaults;
}

}  // namespace vornik
