// The options of one run, as the command line gives them: a read-only
// record that the conversion state points to. Its default values give the
// default conversion, byte for byte.
#pragma once

#include <cstddef>
#include <string>

#include "platform/byte_io.h"

namespace vornik {

struct Options {
  // Block size of the input and output buffers (tests shrink it to 1 to
  // show that no output depends on where a block ends).
  std::size_t buffer_size = DEFAULT_BUFFER;

  // --modern: the page is read as today's browsers read it, by a real HTML
  // parser, instead of the default conversion.
  bool modern = false;
  // --charset=NAME: the page's character set, forced (modern reading
  // only); empty when it is found from the page itself.
  std::string charset;
  // --no-images clears it: pictures are never embedded (modern reading).
  bool images = true;
  // --images-from=DIR: the folder tree pictures may be read from, beside
  // that of the page; empty for the page's own tree only.
  std::string images_from;

  // -o FILE, --output=FILE: the document's name; empty for the name made
  // from the input's.
  std::string output;
  // -f, --force: an existing document is replaced without a question.
  bool force = false;
  // --trace=FILE: where the trace goes; empty for TRACE.DOC beside the
  // document.
  std::string trace;
};

// The options of a run that was given none.
const Options& default_options();

}  // namespace vornik
