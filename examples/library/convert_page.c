// SPDX-License-Identifier: MIT
/* Converts a page held in memory through libvornik's C interface and
 * writes the RTF document to standard output. */
#include <stdio.h>
#include <string.h>
#include <vornik/vornik_c.h>

int main(void) {
  const char* page =
      "<html><head><title>Hello</title></head>"
      "<body><h1>Hello</h1><p>From <b>C</b>.</p></body></html>";
  vornik_options options;
  char* document = NULL;
  size_t document_size = 0;
  char error[VORNIK_ERROR_SIZE];
  vornik_status status;
  vornik_options_init(&options);
  status = vornik_convert_page(page, strlen(page), &options, &document, &document_size, NULL, NULL,
                               error, sizeof error);
  if (status != VORNIK_DONE) {
    fprintf(stderr, "convert_page_c: %s: %s\n", vornik_status_message(status), error);
    return 1;
  }
  fwrite(document, 1, document_size, stdout);
  vornik_free(document);
  fprintf(stderr, "convert_page_c: converted with libvornik %s, built with the header of %s\n",
          vornik_version(), VORNIK_VERSION_STRING);
  return 0;
}
