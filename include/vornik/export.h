/* SPDX-License-Identifier: MIT */
/* VORNIK_API marks what libvornik exports: everything else in the shared
 * library is hidden. With GCC and Clang it is the default visibility; other
 * compilers get nothing, and the whole library is seen as usual. */
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VORNIK_API __attribute__((visibility("default")))
#else
#define VORNIK_API
#endif
