#include "driver/batch.h"

#include <algorithm>

#include "driver/filter.h"

namespace vornik {

Exit run_files(platform::FileSystem& fs, platform::Console& console, const Options& options,
               const std::vector<std::string>& files) {
  if (files.empty()) return run(fs, console, options, files);
  Exit worst = Exit::Done;
  for (const std::string& file : files) {
    Exit status = file == "-" ? run_filter(fs, options) : run(fs, console, options, {file});
    console.flush();
    worst = std::max(worst, status);
  }
  return worst;
}

}  // namespace vornik
