/* SPDX-License-Identifier: MIT */
/* A caller built against the header of 1.3 (before the paper and the
 * default text were appended to vornik_options; tests/CMakeLists.txt makes
 * it) and run against today's library. Its struct is shorter, and the bytes
 * behind it are not zero: the library must read none of them and give the
 * defaults of the fields added since. Exits 0 when it does. */
#include <stdio.h>
#include <string.h>
#include <vornik/vornik_c.h>

static int has(const char* document, size_t size, const char* text) {
  size_t n = strlen(text);
  for (size_t i = 0; i + n <= size; ++i)
    if (memcmp(document + i, text, n) == 0) return 1;
  return 0;
}

int main(void) {
  const char* page = "<p>From an earlier header.</p>";
  struct {
    vornik_options options;
    unsigned char behind[64];
  } held;
  char* document = NULL;
  size_t size = 0;
  char error[VORNIK_ERROR_SIZE];
  vornik_status status;
  memset(&held, 0xff, sizeof held);
  vornik_options_init(&held.options);
  held.options.modern = 1;
  status = vornik_convert_page(page, strlen(page), &held.options, &document, &size, NULL, NULL,
                               error, sizeof error);
  if (status != VORNIK_DONE) {
    fprintf(stderr, "earlier_caller: %s: %s\n", vornik_status_message(status), error);
    return 1;
  }
  /* Letter paper, Times New Roman at 12 points: the defaults. */
  if (!has(document, size, "\\paperw12240\\paperh15840") ||
      !has(document, size, "{\\f0\\froman\\fcharset0 Times New Roman;}") ||
      !has(document, size, "\\f0\\fs24 \\snext0 Normal;") ||
      !has(document, size, "From an earlier header.")) {
    fwrite(document, 1, size, stderr);
    fprintf(stderr, "\nearlier_caller: not the default document (struct of %zu bytes)\n",
            held.options.struct_size);
    vornik_free(document);
    return 1;
  }
  printf("earlier_caller: a struct of %zu bytes converted with libvornik %s\n",
         held.options.struct_size, vornik_version());
  vornik_free(document);
  return 0;
}
