// SPDX-License-Identifier: MIT
// The bounds of the modern reading, each with its reason: what a page can
// make the program hold, count or write is bounded here, so that a hostile
// page costs no more than these allow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornik::modern {

// --- The input.

// The bytes looked at before the charset is chosen: the first block the
// input gives, grown to at least this much when it is smaller.
inline constexpr std::size_t SNIFF_BYTES = 64 * 1024;
// The first bytes of a page that a <meta> charset is looked for in, as
// browsers look for it.
inline constexpr std::size_t PRESCAN_BYTES = 1024;
// The longest character reference name is 32 bytes with its semicolon. (A
// numeric reference is read to its last digit, its leading zeros not held.)
inline constexpr std::size_t LONGEST_REFERENCE_NAME = 32;

// --- What the parser is given (see markup_trim.h). It holds a start tag
// or a comment whole until its end, a run of text until the next "<", and
// compares each attribute of a tag with all those before it: these bound
// what one piece of markup costs it.

// The attributes of one start tag given, and the bytes they take: those
// after are left out. An element of a real page has a few dozen at most.
// The parser's work on a tag grows with the square of their number: a
// page of tags of 256 attributes each costs twice an ordinary page of the
// same size, of 512 each about four times.
inline constexpr std::size_t MOST_ATTRIBUTES = 256;
inline constexpr std::size_t MOST_TAG_BYTES = 2 * 1024 * 1024;
// The longest attribute value given (a longer one is cut there): more
// than any style, title, address or alt text is; what reads them reads
// less (LONGEST_STYLE, LONGEST_TARGET).
inline constexpr std::size_t LONGEST_ATTRIBUTE_VALUE = 1024 * 1024;
// The longest comment given: the rest of it is left out (it never shows).
inline constexpr std::size_t LONGEST_COMMENT = 1024 * 1024;
// A run of text without a "<" longer than this gets an empty comment
// between two of its characters, so that the parser holds no more of it.
inline constexpr std::size_t LONGEST_TEXT_RUN = 256 * 1024;

// --- The page.

// The sides of the paper an @page rule may give, in twips: from one inch
// to the 22 inches office programs take at most.
inline constexpr long LEAST_PAPER_TWIPS = 1440;
inline constexpr long MOST_PAPER_TWIPS = 31680;
// What the margins of an @page rule leave at least between them: margins
// wider are narrowed in proportion.
inline constexpr long LEAST_TEXT_TWIPS = 720;
// The declarations of @page rules kept: those after them are left out.
inline constexpr std::size_t MOST_PAGE_DECLARATIONS = 64;

// --- The walker.

// Most open elements that each keep a style of their own: an element
// deeper than this is laid out as its parent (its text still shows).
inline constexpr std::size_t MOST_NESTING = 256;
// Most bytes of a link target (a longer link is written as text), a
// title, an author or a description (cut there).
inline constexpr std::size_t LONGEST_TARGET = 8192;
inline constexpr std::size_t LONGEST_INFO = 1024;
// The largest number a font size or a font weight is read as: any larger
// one gives the same size or weight.
inline constexpr long LARGEST_STYLE_NUMBER = 999999999;
// The longest face name a page adds to the font table; a longer one is
// the body face.
inline constexpr std::size_t LONGEST_FACE = 64;
// The bytes of a style attribute read: the declarations that end past
// them are left out, so that a huge attribute costs no more than this.
inline constexpr std::size_t LONGEST_STYLE = 64 * 1024;
// Most faces a page can add to the standard ones.
inline constexpr std::size_t MOST_PAGE_FONTS = 64;
// The most colours a colour table takes, so that a page cannot grow it
// without bound: further colours get entry 0, the reader's own.
inline constexpr std::size_t MOST_COLORS = 4096;
// Bookmarks waiting for a paragraph are written where they stand beyond
// this many; a bookmark name is cut at this many bytes.
inline constexpr std::size_t MOST_WAITING_BOOKMARKS = 64;
inline constexpr std::size_t LONGEST_BOOKMARK = 64;

// --- Lists.

// Lists nested deeper than this many levels are written at the deepest
// level, as RTF has no more.
inline constexpr int LIST_LEVELS = 9;
// The highest number an RTF list level counts to: a list whose numbers go
// beyond it, or below the lowest a level shows (0 for decimal numbers, 1
// for letters and roman numerals), has its markers written as text.
inline constexpr long MAX_LIST_NUMBER = 32767;
// The numbers a start or value attribute is read as, as browsers read
// them; a list counts no further.
inline constexpr long LARGEST_LIST_NUMBER = 2147483647;

// The most RTF lists the list table holds (each list of its own and each
// item whose value the count does not reach makes one): further ones go
// on in the last one made, their markers still showing the page's
// numbers as text.
inline constexpr std::size_t MOST_LISTS = 4096;
// A reversed list without a start counts down from the number of its
// items, known at its end only: the document written since it began is
// held until then, at most this many bytes. Past them, the lists held
// count from the items they have, and go on below.
inline constexpr std::size_t MOST_HELD_LIST_BYTES = 8 * 1024 * 1024;

// --- Tables.

// Most bytes a table gathers before what it holds is written out and the
// rest goes on in a new table of the same columns: at the next row, or in
// the middle of a row that holds twice as much.
inline constexpr std::size_t MOST_TABLE_BYTES = 3 * 1024 * 1024;
// The most columns a table's grid has; a cell that would start past the
// last one is written into the row's last cell, as a further paragraph of
// it, so that no text is lost. Word reads no more cells a row; it also
// bounds the work of the grid to this many columns a row.
inline constexpr int MOST_GRID_COLUMNS = 63;
// The widest colspan honoured, as browsers clip it, and the longest
// rowspan read.
inline constexpr int MAX_COLSPAN = 1000;
inline constexpr int MAX_ROWSPAN = 65534;
// The deepest table written as a nested table; a table nested deeper is
// written as paragraphs inside the cell that holds it, one a cell.
inline constexpr int MAX_TABLE_DEPTH = 8;
// The widest border attribute and cellpadding read, in pixels, and the
// widest gap between the texts of neighbouring cells, in twips.
inline constexpr int MAX_BORDER_PX = 75;
inline constexpr int MAX_CELLPADDING_PX = 96;
inline constexpr long MAX_GAP_TWIPS = 1440;
// The widest border the readers draw, in twips.
inline constexpr long MAX_BORDER_TWIPS = 75;

// --- Pictures.

// The widest and tallest picture shown, in twips (22 inches, the largest
// page readers take); a larger one is scaled down to it, keeping its
// proportions, so that a header's huge declared size gives numbers every
// reader can hold.
inline constexpr long MAX_PICTURE_TWIPS = 31680;
// The largest picture converted, in pixels (4096 x 4096): its decoded form
// takes four bytes a pixel, so one conversion holds at most 64 MiB of
// pixels besides the file and the PNG. A hostile file declares any size;
// the size is read from the file's header before the decoder sees it.
inline constexpr std::uint64_t MAX_CONVERTED_PIXELS = std::uint64_t{4096} * 4096;
// The largest PNG or JPEG embedded, in pixels (8192 x 8192, 64 million):
// these go in as they are, so the program never decodes them, but a reader
// decodes them whole to lay them out. A camera's photograph (24 to 50
// million pixels) still goes in; a header that claims 30000 x 30000 pixels
// in a small file does not.
inline constexpr std::uint64_t MAX_EMBEDDED_PIXELS = std::uint64_t{8192} * 8192;
// The most bytes of data a GIF's first image is read from: this many a
// pixel and the slack. Even codes that each stand for one pixel take under
// two bytes a pixel; giflib's work on a clear code is that of hundreds of
// pixels, and a file of nothing but clear codes is cut off here (the pixels
// reached are kept).
inline constexpr std::uint32_t MAX_GIF_DATA_PER_PIXEL = 2;
inline constexpr std::uint64_t GIF_DATA_SLACK = 4096;
// The largest file converted: it is held whole while it is decoded.
inline constexpr std::size_t MAX_CONVERTED_FILE_BYTES = std::size_t{64} * 1024 * 1024;
// The longest picture name a diagnostic shows.
inline constexpr std::size_t MAX_SHOWN_NAME = 120;

// --- Style sheets.

// The largest style sheet read, a <style> element's text or a file: a
// larger file is not read, and a <style> element's text beyond it is
// dropped.
inline constexpr std::size_t MOST_SHEET_BYTES = 1024 * 1024;
// Most style sheet files a page reads, <link> and @import together, and
// how deep an @import reads @imports of its own.
inline constexpr std::size_t MOST_SHEET_FILES = 64;
inline constexpr int MOST_IMPORT_DEPTH = 8;
// How deep @media blocks nest inside each other: deeper ones are dropped.
inline constexpr int MOST_BLOCK_NESTING = 8;
// Most selectors a page's rules hold together (each selector of a list
// counts): later rules are dropped. A list of more than
// MOST_SELECTORS_PER_RULE keeps its first ones; a selector of more than
// MOST_COMPOUNDS compounds, or :not() and :is() nested deeper than
// MOST_SELECTOR_NESTING, is malformed and drops its rule.
inline constexpr std::size_t MOST_STYLE_SELECTORS = 32768;
inline constexpr std::size_t MOST_SELECTORS_PER_RULE = 512;
inline constexpr std::size_t MOST_COMPOUNDS = 16;
inline constexpr int MOST_SELECTOR_NESTING = 4;
// Most compounds tested while the selectors of one element are matched:
// a hostile sheet of selectors that fail late costs no more than this an
// element. No page that styles its text comes near it.
inline constexpr std::size_t MOST_MATCH_STEPS = 65536;
// How many earlier siblings of each open element are remembered for the
// + and ~ combinators; a ~ looks no further back than these.
inline constexpr std::size_t MOST_REMEMBERED_SIBLINGS = 32;
// Most element names each open element counts its elements by (for
// :nth-of-type() and the like): an element of a further name is not
// counted, and matches none of these.
inline constexpr std::size_t MOST_COUNTED_TYPES = 64;
// Most compounds asking what follows an element (:last-child, :empty,
// ...) told apart by the names, ids and classes they need: further ones
// make every element wait for what follows it.
inline constexpr std::size_t MOST_WAITING_COMPOUNDS = 256;
// The most bytes of the page's events held while the elements they follow
// wait to know what comes after them (their later siblings, their
// content): past it, the first one held goes on with what is known, and
// what is not known does not match.
inline constexpr std::size_t MOST_LOOK_AHEAD_BYTES = 4 * 1024 * 1024;
// Most attribute names the selectors ask about that are kept of each
// element (attribute selectors with further names never match).
inline constexpr std::size_t MOST_SELECTOR_ATTRIBUTES = 64;

}  // namespace vornik::modern
