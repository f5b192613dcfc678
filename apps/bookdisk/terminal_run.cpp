#include <iostream>

#include "apps/bookdisk/runner.h"

namespace bookdisk {

int run_in_terminal(const Options&, std::ostream& err) {
  err << "bookdisk: the terminal front end is not built yet; use --keys for a scripted run\n";
  return kStatusUsage;
}

}  // namespace bookdisk
