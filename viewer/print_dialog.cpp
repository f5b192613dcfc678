#include "viewer/print_dialog.h"

#include "viewer/book_viewer.h"

namespace viewer {

void run_print_dialog(BookViewer&) {}

}  // namespace viewer
