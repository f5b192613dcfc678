#pragma once
// The fixed texts that every book program carries in its image: help lines,
// labels, the rows of the boxes and of the print dialog. They are markup
// strings (a "#" starts an attribute escape); blocks are rows stored back to
// back, each ended by 00, the block ended by an empty string. The viewer reads
// them from the image; these constants are what the image is built from.

#include <string_view>

namespace viewer::texts {

using namespace std::string_view_literals;

// Help lines of the two views, each placed centred in the bottom edge.
inline constexpr std::string_view kIndexHelp =
    " #1\x18 \x19 PgUp PgDn Home End#0-scroll#1 Ret#0-select#1 Esc#0-quit "sv;
inline constexpr std::string_view kChapterHelpLong =
    " #1\x1B#0 prev. chapter next #1\x1A, \x18 \x19 PgUp PgDn Home End#0-scroll#1 RET#0-index #1Esc "sv;
inline constexpr std::string_view kChapterHelpShort =
    " #1\x1B#0 prev. chapter next #1\x1A  RET#0-index #1Esc#0-quit "sv;
static_assert(kIndexHelp.size() == 63);
static_assert(kChapterHelpLong.size() == 83);
static_assert(kChapterHelpShort.size() == 56);

// Labels: the status label's text from its third byte on is also the index
// heading word and the printed heading label.
inline constexpr std::string_view kStatusLabel = "\xC4 Chapter "sv;
inline constexpr std::string_view kLineLabel = " Line "sv;
inline constexpr std::string_view kSubjectLabel = " Subject: "sv;

// Single-line box characters: corners, fills and sides, row by row.
inline constexpr std::string_view kBoxCharacters = "\xDA\xC4\xBF\xB3\x20\xB3\xC0\xC4\xD9"sv;

// Small boxes, 15 cells wide, three rows and the empty string.
inline constexpr std::string_view kQuitBoxRows =
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\0"
    "\xB3 #FQuit (Y/N)?#9 \xB3\0"
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\0"
    "\0"sv;
inline constexpr std::string_view kPrintingBoxRows =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\0"
    "\xBA  PRINTING   \xBA\0"
    "\xC8 Esc to stop \xBC\0"
    "\0"sv;
inline constexpr std::string_view kPrintErrorBoxRows =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\0"
    "\xBA PRINT ERROR \xBA\0"
    "\xC8 Retry/Abort \xBC\0"
    "\0"sv;
static_assert(kQuitBoxRows.size() == 53);
static_assert(kPrintingBoxRows.size() == 49);
static_assert(kPrintErrorBoxRows.size() == 49);

// The print dialog: six rows (title in the top edge, four labels with their
// key letters, the keys in the bottom edge) and the empty string.
inline constexpr std::string_view kPrintDialogRows =
    "\xC4\xC4\xC4\xC4\xC4 PRINTOUT \0"
    " #3C#2hapter\0"
    " #3P#2rinter port\0"
    " #3F#2orm feeds\0"
    " #3\xF1#2 Left margin#3     \0"
    " Ret#2=Go - #3Esc#2=abort \0"
    "\0"sv;

// The values the dialog shows, as fixed slices of one text: range at 0 and
// 4, ports at 8 + 4 x port, form feeds at 24 and 27.
inline constexpr std::string_view kPrintValueText = "this allLPT1LPT2COM1COM2 noyes"sv;
static_assert(kPrintValueText.size() == 30);

// The line naming the tool that built the image (37 bytes, never read).
inline constexpr std::string_view kToolLine = "bookdisk book compiler, image format1"sv;
static_assert(kToolLine.size() == 37);

// By this the loader knows a book program.
inline constexpr std::string_view kSignature = "BOOKDISK VIEWER\0"sv;
static_assert(kSignature.size() == 16);

}  // namespace viewer::texts
