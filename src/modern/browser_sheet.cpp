// SPDX-License-Identifier: MIT
#include "modern/browser_sheet.h"

namespace vornik::modern {

// No rule here uses a sibling combinator: the cascade would then keep the
// earlier siblings of every element of every page.
const std::string_view BROWSER_SHEET = R"css(
[hidden], dialog:not([open]) { display: none }
address, cite, dfn, em, i, var { font-style: italic }
b, strong, th { font-weight: bold }
h1 { font-size: 2em; font-weight: bold }
h2 { font-size: 1.5em; font-weight: bold }
h3 { font-size: 1.17em; font-weight: bold }
h4 { font-weight: bold }
h5 { font-size: 0.83em; font-weight: bold }
h6 { font-size: 0.67em; font-weight: bold }
code, kbd, samp, tt, pre, listing, plaintext, xmp { font-family: monospace }
pre, listing, plaintext, xmp { white-space: pre }
small { font-size: smaller }
big { font-size: larger }
sub { vertical-align: sub }
sup { vertical-align: super }
u, ins { text-decoration: underline }
s, strike, del { text-decoration: line-through }
mark { background-color: yellow; color: black }
center { text-align: center }
a:link, area:link { color: #0000ee; text-decoration: underline }
button { background-color: #efefef; font-family: sans-serif; font-size: 13.333px }
)css";

}  // namespace vornik::modern
