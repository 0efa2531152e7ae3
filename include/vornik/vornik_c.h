/* libvornik from C and other languages: HTML pages converted into RTF
 * documents. The C++ interface is <vornik/vornik.h>; this one is its small
 * C form, stable like it.
 *
 *   vornik_options options = {0};   (all zero: the default conversion)
 *   char* rtf; size_t rtf_size;
 *   if (vornik_convert(page, page_size, &options, &rtf, &rtf_size, NULL, NULL)
 *       == VORNIK_DONE) { ... vornik_free(rtf); }
 */
#pragma once

#include <stddef.h>

#include "vornik/export.h"
#include "vornik/version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every field zero (or NULL) gives the default conversion. */
typedef struct vornik_options {
  int modern;              /* non-zero: the modern reading (--modern) */
  int no_images;           /* non-zero: pictures are never embedded */
  const char* charset;     /* the page's character set, forced; NULL: found */
  const char* images_from; /* the folder tree pictures may be read from;
                              NULL: no picture is read from disk */
  size_t max_image_bytes;  /* the most bytes of pictures in the document
                              (--max-images); 0: the default, 64 MiB */
} vornik_options;

typedef enum vornik_status {
  VORNIK_DONE = 0,
  VORNIK_READ_FAILED = 1,
  VORNIK_WRITE_FAILED = 2,
  VORNIK_SCRATCH_FAILED = 3,
  VORNIK_NO_MEMORY = 4,
  VORNIK_BAD_ARGUMENT = 5, /* a NULL where a pointer is needed */
  VORNIK_FAILED = 6        /* anything else that went wrong */
} vornik_status;

/* Converts the `page_size` bytes at `page`. On VORNIK_DONE, *document gets
 * a buffer of *document_size bytes holding the RTF document and, unless
 * `diagnostics` is NULL, *diagnostics one of *diagnostics_size bytes with
 * the diagnostics (lines ended by CR LF, code page 1252). Both buffers end
 * with a zero byte that the sizes do not count, and are the caller's: free
 * them with vornik_free. On any other status no buffer is handed out.
 * `options` may be NULL. */
VORNIK_API vornik_status vornik_convert(const char* page, size_t page_size,
                                        const vornik_options* options, char** document,
                                        size_t* document_size, char** diagnostics,
                                        size_t* diagnostics_size);

/* Frees a buffer vornik_convert handed out; NULL is allowed. */
VORNIK_API void vornik_free(void* buffer);

/* The version of the library the program runs on, as "1.4.0";
 * VORNIK_VERSION_STRING is the one of the header it was built with. */
VORNIK_API const char* vornik_version(void);

#ifdef __cplusplus
}
#endif
