#pragma once
// Runs one check per case of a table (`struct Case { ...; }` and a list of
// them), each under a trace that names the case, so that a failure says
// which case failed: its number, and its `name` or `what` where it has one,
// or the case itself where it can be printed.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>

namespace testing_support {

template <typename Case>
std::string case_label(size_t index, const Case& c) {
  std::ostringstream out;
  out << "case " << index;
  if constexpr (requires { c.name; }) {
    out << ": " << ::testing::PrintToString(c.name);
  } else if constexpr (requires { c.what; }) {
    out << ": " << ::testing::PrintToString(c.what);
  } else if constexpr (requires(std::ostream& o) { o << c; }) {
    out << ": " << c;
  }
  return out.str();
}

template <typename Cases, typename Check>
void for_each_case(const Cases& cases, Check&& check) {
  size_t index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(case_label(index++, c));
    check(c);
  }
}

}  // namespace testing_support
