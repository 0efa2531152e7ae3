/* SPDX-License-Identifier: MIT */
/* libvornik from C and other languages: HTML pages converted into RTF
 * documents. The C++ interface is <vornik/vornik.h>; this one is its small
 * C form.
 *
 *   vornik_options options;
 *   vornik_options_init(&options);   (the default conversion)
 *   options.modern = 1;
 *   char* rtf; size_t rtf_size; char error[VORNIK_ERROR_SIZE];
 *   vornik_status status = vornik_convert_page(page, page_size, &options,
 *       &rtf, &rtf_size, NULL, NULL, error, sizeof error);
 *   if (status == VORNIK_DONE) { ... vornik_free(rtf); }
 *   else fprintf(stderr, "%s: %s\n", vornik_status_message(status), error);
 *
 * This interface is stable in its binary form too: a program built against
 * this header runs on any later library of the same major version (its
 * SOVERSION). Functions, statuses and options are only ever added; options
 * are appended to vornik_options, whose first field tells the library how
 * much of it the program knows.
 *
 * Threads: every function here may be called from many threads at once,
 * each call converting with state of its own and sharing nothing with
 * another but what the caller gives both (options may be shared, being
 * only read). The callbacks of a call are called on the calling thread. */
#pragma once

#include <stddef.h>
#include <string.h>

#include "vornik/export.h"
#include "vornik/version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The options of a conversion: vornik_options_init sets struct_size and
 * makes every other field zero (or NULL), which gives the default
 * conversion. The library reads only the fields that lie within
 * struct_size: a program built against an earlier header, whose struct is
 * shorter, gets the defaults of the fields added since. A struct longer
 * than the library's, from a later header, is taken when the fields the
 * library does not know are zero, and refused with VORNIK_BAD_ARGUMENT
 * otherwise, as is a struct_size of 0 (a struct never initialised). */
typedef struct vornik_options {
  size_t struct_size;      /* sizeof(vornik_options), as the program saw it */
  int modern;              /* non-zero: the modern reading (--modern) */
  int no_images;           /* non-zero: pictures are never embedded */
  const char* charset;     /* the page's character set, forced; NULL: found */
  const char* images_from; /* the folder tree pictures may be read from;
                              NULL: no picture is read from disk */
  size_t max_image_bytes;  /* the most bytes of pictures in the document
                              (--max-images); 0: the default, 64 MiB */
} vornik_options;

/* Makes `options` the default conversion's. Defined here, so that
 * struct_size is the size of the struct this header declares. */
static inline void vornik_options_init(vornik_options* options) {
  memset(options, 0, sizeof *options);
  options->struct_size = sizeof *options;
}

typedef enum vornik_status {
  VORNIK_DONE = 0,
  VORNIK_READ_FAILED = 1,
  VORNIK_WRITE_FAILED = 2,
  VORNIK_SCRATCH_FAILED = 3,
  VORNIK_NO_MEMORY = 4,
  VORNIK_BAD_ARGUMENT = 5, /* a NULL where a pointer is needed, or options
                              the library cannot read */
  VORNIK_FAILED = 6        /* anything else that went wrong */
} vornik_status;

/* What a status means, in a few English words ("the page could not be
 * read"); a text of the library's own, never to be freed, for any value. */
VORNIK_API const char* vornik_status_message(vornik_status status);

/* Enough for most error texts; a longer one (it may hold a folder's name)
 * is cut to fit the buffer given. */
#define VORNIK_ERROR_SIZE 256

/* Converts the `page_size` bytes at `page`. On VORNIK_DONE, *document gets
 * a buffer of *document_size bytes holding the RTF document and, unless
 * `diagnostics` is NULL, *diagnostics one of *diagnostics_size bytes with
 * the diagnostics (lines ended by CR LF, code page 1252). Both buffers end
 * with a zero byte that the sizes do not count, and are the caller's: free
 * them with vornik_free. On any other status no buffer is handed out and,
 * unless `error` is NULL, the `error_size` bytes at `error` get what went
 * wrong, in English, cut to fit and ended with a zero byte (an empty text
 * on VORNIK_DONE). `options` may be NULL: the default conversion. */
VORNIK_API vornik_status vornik_convert_page(const char* page, size_t page_size,
                                             const vornik_options* options, char** document,
                                             size_t* document_size, char** diagnostics,
                                             size_t* diagnostics_size, char* error,
                                             size_t error_size);

/* vornik_convert_page without the error text. */
VORNIK_API vornik_status vornik_convert(const char* page, size_t page_size,
                                        const vornik_options* options, char** document,
                                        size_t* document_size, char** diagnostics,
                                        size_t* diagnostics_size);

/* Gives the conversion up to `size` bytes of the page at `buffer`: returns
 * how many it gave, 0 at the end of the page, or -1 when reading failed
 * (the conversion then ends with VORNIK_READ_FAILED). It is not called
 * again once it returned 0 or -1. */
typedef ptrdiff_t (*vornik_read_fn)(void* user, char* buffer, size_t size);
/* Takes all `size` bytes of the document at `data`: returns 0, or any
 * other value to end the conversion with VORNIK_WRITE_FAILED. */
typedef int (*vornik_write_fn)(void* user, const char* data, size_t size);

/* Converts the page `read_page` gives into `write_document`, in bounded
 * memory whatever the page's size, as vornik::convert(source, sink,
 * options) does: nothing is written before the whole page has been read,
 * the body waiting in memory up to a few megabytes and then in a temporary
 * file of its own in $TMPDIR (or /tmp) that has no name and is gone when
 * the call returns. `read_user` and `write_user` are handed to the
 * callbacks as they are. The diagnostics and the error text are given as
 * by vornik_convert_page; `options` may be NULL. */
VORNIK_API vornik_status vornik_convert_stream(vornik_read_fn read_page, void* read_user,
                                               vornik_write_fn write_document, void* write_user,
                                               const vornik_options* options, char** diagnostics,
                                               size_t* diagnostics_size, char* error,
                                               size_t error_size);

/* Frees a buffer the library handed out; NULL is allowed. */
VORNIK_API void vornik_free(void* buffer);

/* The version of the library the program runs on, as "1.4.0";
 * VORNIK_VERSION_STRING is the one of the header it was built with. */
VORNIK_API const char* vornik_version(void);

#ifdef __cplusplus
}
#endif
