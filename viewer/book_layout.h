#pragma once
// Where everything lies in a book program's image: the header fields, the
// settings, the viewer's variables, the fixed texts and the book data. All
// offsets are image offsets; a byte or word field has its width in its type,
// a table of them its count too, while a text is an offset with its size. The
// image is loaded at offset 100h of the program's segment, right behind the PSP.

#include <cstdint>

#include "platform/memory.h"

namespace viewer::layout {

// The image starts right behind the 256-byte PSP.
inline constexpr uint16_t kImageBase = 0x100;

// Start of the image: a near jump over the header to the engine, the
// authoring tool's line, and a marker byte.
inline constexpr uint16_t kJump = 0x000;          // E9h EC 02h: jump to kEngineStart
inline constexpr uint16_t kToolLine = 0x003;      // 37 bytes of text, never read
inline constexpr uint16_t kToolLineSize = 37;
inline constexpr uint16_t kMarker = 0x028;        // 1Bh
inline constexpr uint8_t kMarkerValue = 0x1B;

// Header part A: book fields, settings and variables.
inline constexpr platform::Field<uint16_t> kNameListOffset{0x02D};  // word, book
inline constexpr platform::Field<uint16_t> kTextBase{0x02F};  // word, book
inline constexpr platform::Field<uint16_t> kChapterCount{0x033};  // word, book
inline constexpr platform::Field<uint16_t> kChapterText{0x036};  // word, variable
inline constexpr platform::Field<uint16_t> kSaveSegment{0x038};  // word, variable
inline constexpr platform::Field<uint16_t> kScanLimit{0x03A};  // word, book
inline constexpr platform::Field<uint16_t> kDialogAnchor{0x03C};  // word, setting
inline constexpr platform::Field<uint8_t> kPrintAllowed{0x03E};  // byte, setting
inline constexpr platform::Field<uint8_t> kQuitConfirm{0x03F};  // byte, setting
inline constexpr platform::Field<uint16_t> kDirectoryOffset{0x040};  // word, setting
inline constexpr platform::Field<uint16_t> kPageLines{0x042};  // word, setting
inline constexpr platform::Field<uint16_t> kPageLineCount{0x044};  // word, variable
inline constexpr uint16_t kAttributeEntries = 10;
// The attribute tables: the colour set is the live one; on a monochrome screen
// the start-up copies the monochrome set over it.
inline constexpr platform::FieldArray<uint8_t, kAttributeEntries> kAttributeTable{0x046};  // setting
inline constexpr platform::FieldArray<uint8_t, kAttributeEntries> kMonoAttributes{0x050};  // setting
inline constexpr platform::Field<uint8_t> kDisplayPage{0x05A};  // byte, variable
inline constexpr platform::Field<uint16_t> kDisplaySegment{0x05B};  // word, variable
inline constexpr platform::Field<uint16_t> kSavedCursorPosition{0x05D};  // word, variable
inline constexpr platform::Field<uint16_t> kSavedCursorShape{0x05F};  // word, variable
inline constexpr platform::Field<uint8_t> kDisplayOptions{0x061};  // byte, setting
inline constexpr platform::Field<uint16_t> kWindowRows{0x062};  // word, setting
inline constexpr platform::Field<uint16_t> kFrameRows{0x064};  // word, setting
inline constexpr platform::Field<uint16_t> kScreenCells{0x066};  // word, setting
inline constexpr platform::Field<uint16_t> kBarWidth{0x068};  // word, setting
inline constexpr platform::Field<uint16_t> kRowClearWidth{0x06A};  // word, setting
inline constexpr platform::Field<uint16_t> kTextWidth{0x06C};  // word, setting
inline constexpr platform::Field<uint16_t> kBookStamp{0x06E};  // word, reserved: differs per book
inline constexpr platform::Field<uint16_t> kIndexRow{0x070};  // word, variable
inline constexpr platform::Field<uint8_t> kRedrawLevel{0x072};  // byte, variable
inline constexpr platform::Field<uint8_t> kViewMode{0x073};  // byte, variable
inline constexpr platform::Field<uint16_t> kTopLine{0x074};  // word, variable
inline constexpr platform::Field<uint16_t> kIndexTop{0x076};  // word, variable
inline constexpr platform::Field<uint16_t> kReserved078{0x078};  // word, reserved: 1
inline constexpr platform::Field<uint16_t> kLineCount{0x07A};  // word, variable
inline constexpr uint16_t kBookTitle = 0x07C;        // 98 bytes, book
inline constexpr uint16_t kBookTitleSize = 98;
inline constexpr platform::Field<uint16_t> kTitlePosition{0x0DE};  // word, book

// What the next pass draws (RedrawLevel): each level draws what the lower
// ones draw and more.
inline constexpr uint8_t kRedrawMoved = 0;   // the index bar, or the chapter's status and lines
inline constexpr uint8_t kRedrawText = 2;    // the chapter's lines moved; its frame stays
inline constexpr uint8_t kRedrawIndex = 4;   // the frame with the index rows or the chapter header
inline constexpr uint8_t kRedrawScreen = 5;  // the whole screen, after a box covered it
// The view a pass runs (ViewMode); any other value counts as the index.
inline constexpr uint8_t kIndexView = 0;
inline constexpr uint8_t kChapterView = 1;

// Display options bits.
inline constexpr uint8_t kHideLineNumber = 0x01;
inline constexpr uint8_t kHideChapterNumbers = 0x02;

// Header part B: screen texts with their positions, box characters, labels,
// the quit box, the print settings and more variables.
inline constexpr uint16_t kIndexHelp = 0x0E0;            // 128-byte slot
inline constexpr platform::Field<uint16_t> kIndexHelpPosition{0x160};  // word
inline constexpr uint16_t kChapterHelpLong = 0x162;      // 148-byte slot
inline constexpr platform::Field<uint16_t> kChapterHelpLongPosition{0x1F6};  // word
inline constexpr uint16_t kChapterHelpShort = 0x1F8;     // 121-byte slot
inline constexpr platform::Field<uint16_t> kChapterHelpShortPosition{0x271};  // word
inline constexpr platform::FieldArray<uint16_t, 4> kScrollMarkCells{0x273};  // cells: up, up, down, down
inline constexpr platform::Field<uint8_t> kMoreBelow{0x27B};  // byte, variable
inline constexpr platform::FieldArray<uint8_t, 9> kBoxCharacters{0x27C};  // three rows of left, fill, right
inline constexpr uint16_t kStatusLabel = 0x285;          // C4h " Chapter " 00, 19-byte slot
inline constexpr uint16_t kChapterLabel = 0x287;         // "Chapter " 00 inside the status label
inline constexpr uint16_t kLineLabel = 0x298;            // " Line " 00
inline constexpr uint16_t kSubjectLabel = 0x29F;         // " Subject: " 00
inline constexpr platform::Field<uint16_t> kDirectorySize{0x2AA};  // word, book; never read
inline constexpr uint16_t kReserved2AC = 0x2AC;          // 4 bytes zero
inline constexpr uint16_t kQuitBoxRows = 0x2B0;          // 53-byte block
inline constexpr platform::Field<uint8_t> kPrintRange{0x2E5};  // byte
inline constexpr platform::Field<uint8_t> kFormFeeds{0x2E6};  // byte
inline constexpr platform::Field<uint16_t> kPrintPort{0x2E7};  // word
inline constexpr platform::Field<uint16_t> kLeftMargin{0x2E9};  // word
inline constexpr platform::Field<uint8_t> kPrintAborted{0x2EB};  // byte, variable
inline constexpr platform::Field<uint8_t> kPrintTries{0x2EC};  // byte, variable
inline constexpr platform::Field<uint16_t> kScreenOrigin{0x2ED};  // word, setting

// The engine area. The engine itself runs natively; its part of the image
// keeps the texts of the print dialog and the print boxes, and a signature
// by which the loader knows a book program.
inline constexpr uint16_t kEngineStart = 0x2EF;
inline constexpr uint16_t kEngineEnd = 0xE3B;            // one past the engine area
inline constexpr uint16_t kSignature = 0x2EF;            // 16 bytes
inline constexpr uint16_t kSignatureSize = 16;
inline constexpr uint16_t kPrintDialogRows = 0x300;      // six-row block and its empty string
inline constexpr uint16_t kPrintDialogRowsSize = 128;
inline constexpr uint16_t kPrintValueText = 0x380;       // 30 bytes and a 00
inline constexpr uint16_t kPrintValueTextSize = 32;
inline constexpr uint16_t kPrintingBoxRows = 0x3A0;      // three-row block, 49 bytes
inline constexpr uint16_t kPrintErrorBoxRows = 0x3E0;    // three-row block, 49 bytes
inline constexpr uint16_t kBoxBlockSize = 49;

// The book data.
inline constexpr uint16_t kDirectory = 0xE3B;            // first directory word, always 0
inline constexpr uint16_t kCommonSize = 0xE3D;           // bytes shared by every book program
inline constexpr uint16_t kChapterEntrySize = 4;

// The end of a book: a record holding the single byte 1Ah.
inline constexpr uint8_t kEndMark = 0x1A;

// Line record codes.
inline constexpr uint8_t kIndentCount = 0xE0;   // E0h, then a count byte c: c - 30h blanks
inline constexpr uint8_t kIndentFirst = 0xE1;   // E1h..E8h: 1 to 8 blanks
inline constexpr uint8_t kIndentLast = 0xE8;
inline constexpr uint8_t kIndentCountBase = 0x30;
inline constexpr uint8_t kAttributeEscape = '#';
inline constexpr uint8_t kColourEscape = '~';

// The stack of a book program starts at FFFEh and grows down; the image must
// leave it this much room.
inline constexpr uint16_t kStackTop = 0xFFFE;
inline constexpr uint16_t kStackReserve = 0x200;
inline constexpr uint32_t kMaxImageSize = kStackTop - kStackReserve - kImageBase;

// Defaults of the settings and variables stored in every image.
inline constexpr uint16_t kDefaultDialogAnchor = 0x086E;   // row 13, column 39
inline constexpr uint16_t kDefaultPageLines = 60;
inline constexpr uint16_t kDefaultWindowRows = 22;
inline constexpr uint16_t kDefaultFrameRows = 22;
inline constexpr uint16_t kDefaultScreenCells = 2000;
inline constexpr uint16_t kDefaultBarWidth = 72;
inline constexpr uint16_t kDefaultRowClearWidth = 68;
inline constexpr uint16_t kDefaultTextWidth = 78;
inline constexpr uint16_t kDefaultLineCount = 20;
inline constexpr uint16_t kDefaultIndexRow = 1;
inline constexpr uint8_t kDefaultRedrawLevel = 5;
inline constexpr uint8_t kDefaultViewMode = 1;

// Field order and slot sizes, checked against each other.
static_assert(kNameListOffset.offset == 0x2D && kTextBase.offset == kNameListOffset.offset + 2);
static_assert(kChapterCount.offset == 0x31 + 2 && kChapterText.offset == 0x35 + 1);
static_assert(kMonoAttributes.offset == kAttributeTable.offset + kAttributeTable.kCount);
static_assert(kDisplayPage.offset == kMonoAttributes.offset + kMonoAttributes.kCount);
static_assert(kDisplaySegment.offset == kDisplayPage.offset + 1);
static_assert(kTitlePosition.offset == kBookTitle + kBookTitleSize);
static_assert(kTitlePosition.offset + 2 == kIndexHelp, "part A ends where part B starts");
static_assert(kIndexHelpPosition.offset == kIndexHelp + 128);
static_assert(kChapterHelpLong == kIndexHelpPosition.offset + 2);
static_assert(kChapterHelpLongPosition.offset == kChapterHelpLong + 148);
static_assert(kChapterHelpShort == kChapterHelpLongPosition.offset + 2);
static_assert(kChapterHelpShortPosition.offset == kChapterHelpShort + 121);
static_assert(kScrollMarkCells.offset == kChapterHelpShortPosition.offset + 2);
static_assert(kMoreBelow.offset == kScrollMarkCells.offset + 2 * kScrollMarkCells.kCount);
static_assert(kBoxCharacters.offset == kMoreBelow.offset + 1);
static_assert(kStatusLabel == kBoxCharacters.offset + kBoxCharacters.kCount);
static_assert(kChapterLabel == kStatusLabel + 2, "the status label's text after C4h and a blank");
static_assert(kLineLabel == kStatusLabel + 19);
static_assert(kSubjectLabel == kLineLabel + 7);
static_assert(kDirectorySize.offset == kSubjectLabel + 11);
static_assert(kReserved2AC == kDirectorySize.offset + 2);
static_assert(kQuitBoxRows == kReserved2AC + 4);
static_assert(kPrintRange.offset == kQuitBoxRows + 53);
static_assert(kScreenOrigin.offset + 2 == kEngineStart, "part B ends where the engine starts");
static_assert(kJump + 3 + 0x2EC == kEngineStart, "the jump's displacement");
static_assert(kToolLine + kToolLineSize == kMarker);
static_assert(kEngineEnd - kEngineStart == 2892);
static_assert(kSignature + kSignatureSize <= kPrintDialogRows);
static_assert(kPrintDialogRows + kPrintDialogRowsSize <= kPrintValueText);
static_assert(kPrintValueText + kPrintValueTextSize <= kPrintingBoxRows);
static_assert(kPrintingBoxRows + kBoxBlockSize <= kPrintErrorBoxRows);
static_assert(kPrintErrorBoxRows + kBoxBlockSize <= kEngineEnd);
static_assert(kDirectory == kEngineEnd && kCommonSize == kDirectory + 2);

}  // namespace viewer::layout
