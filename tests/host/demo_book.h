#pragma once
// A small reading program for tests of the front ends, while no real book is
// at hand: an index of chapters and a chapter view that scrolls, drawn
// straight into video memory like a book program does.
//
// Image: "DEMOBOOK\n", a title line, then lines; a line "#NAME" starts a
// chapter; a line "#" alone (or a 00h byte) ends the text. Keys: Up/Down move the selection or
// scroll, PgUp/PgDn by a page, Enter opens the chapter, Esc goes back to
// the index and from there ends the program; w in the index waits two
// seconds reading the tick count in a loop, then adds "(waited)" to the title.

#include "platform/dos/dos.h"

namespace testing_support {

platform::ProgramKind demo_book_kind();

}  // namespace testing_support
