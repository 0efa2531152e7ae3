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
  vornik_status status;
  vornik_options_init(&options);
  status = vornik_convert(page, strlen(page), &options, &document, &document_size, NULL, NULL);
  if (status != VORNIK_DONE) {
    fprintf(stderr, "convert_page_c: conversion failed (%d)\n", (int)status);
    return 1;
  }
  fwrite(document, 1, document_size, stdout);
  vornik_free(document);
  fprintf(stderr, "convert_page_c: converted with libvornik %s\n", vornik_version());
  return 0;
}
