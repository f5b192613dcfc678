#pragma once
// The print dialog that P opens in either view.

namespace viewer {

class BookViewer;

// Lets the reader choose what to print and where, prints on Enter, and
// returns with the view set to be drawn again whole.
void run_print_dialog(BookViewer& viewer);

}  // namespace viewer
