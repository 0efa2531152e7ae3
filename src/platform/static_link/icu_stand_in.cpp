// SPDX-License-Identifier: MIT
// The converters of Unicode's reference library (ICU) that Debian's static
// libxml2 refers to, stood in for by ones that open nothing. The program
// links that libxml2 into itself so that it starts without loading ICU's
// thirty megabytes of shared libraries and data: it gives the parser UTF-8
// only and tells it to ignore the page's own charset, and libxml2 asks for
// an ICU converter only for a charset that neither it nor iconv knows. That
// request now fails as for a charset no one knows; the other functions are
// reached only through a converter that opened, so never.
//
// ICU's names carry its major version (72 in ucnv_open_72); the build finds it in
// libxml2's references and gives it as VORNIK_ICU_SUFFIX.
#include <cstdint>

#ifndef VORNIK_ICU_SUFFIX
#error "VORNIK_ICU_SUFFIX must name the ICU version of libxml2's references"
#endif

#define VORNIK_ICU_JOIN2(name, suffix) name##suffix
#define VORNIK_ICU_JOIN(name, suffix) VORNIK_ICU_JOIN2(name, suffix)
#define VORNIK_ICU(name) VORNIK_ICU_JOIN(name, VORNIK_ICU_SUFFIX)

extern "C" {

// ICU's types, as far as these functions need them: an error code that is a
// failure when positive, and converters libxml2 only passes along.
using UErrorCode = int;
using UChar = char16_t;
using UBool = std::int8_t;
struct UConverter;
using UConverterCallback = void (*)();

namespace {
// U_FILE_ACCESS_ERROR: what ICU says of a converter whose data is missing.
constexpr UErrorCode NO_CONVERTER = 4;
// U_UNSUPPORTED_ERROR.
constexpr UErrorCode UNSUPPORTED = 16;

void fail(UErrorCode* error) {
  if (error != nullptr && *error <= 0) *error = UNSUPPORTED;
}
}  // namespace

UConverter* VORNIK_ICU(ucnv_open_)(const char* /*name*/, UErrorCode* error) {
  if (error != nullptr && *error <= 0) *error = NO_CONVERTER;
  return nullptr;
}

void VORNIK_ICU(ucnv_close_)(UConverter* /*converter*/) {}

void VORNIK_ICU(ucnv_convertEx_)(UConverter* /*target*/, UConverter* /*source*/, char** /*to*/,
                                 const char* /*to_end*/, const char** /*from*/,
                                 const char* /*from_end*/, UChar* /*pivot*/, UChar** /*pivot_from*/,
                                 UChar** /*pivot_to*/, const UChar* /*pivot_end*/, UBool /*reset*/,
                                 UBool /*flush*/, UErrorCode* error) {
  fail(error);
}

void VORNIK_ICU(ucnv_setFromUCallBack_)(UConverter* /*converter*/, UConverterCallback /*action*/,
                                        const void* /*context*/, UConverterCallback* /*old_action*/,
                                        const void** /*old_context*/, UErrorCode* error) {
  fail(error);
}

void VORNIK_ICU(ucnv_setToUCallBack_)(UConverter* /*converter*/, UConverterCallback /*action*/,
                                      const void* /*context*/, UConverterCallback* /*old_action*/,
                                      const void** /*old_context*/, UErrorCode* error) {
  fail(error);
}

// The callbacks that stop at the first character a converter cannot take;
// given to a converter, never called without one.
void VORNIK_ICU(UCNV_FROM_U_CALLBACK_STOP_)() {}
void VORNIK_ICU(UCNV_TO_U_CALLBACK_STOP_)() {}

}  // extern "C"
