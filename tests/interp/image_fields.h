#pragma once
// Fields of a menu program file as the tests read and damage them: the file
// starts at offset 100h of the program's segment.

#include <cstdint>
#include <span>
#include <vector>

#include "interp/core/layout.h"
#include "platform/memory.h"

namespace interp_test {

template <class T>
T image_get(const std::vector<uint8_t>& image, platform::Field<T> field) {
  return platform::read_field(std::span(image), interp::layout::kOrigin, field);
}
template <class T>
void image_set(std::vector<uint8_t>& image, platform::Field<T> field, std::type_identity_t<T> value) {
  platform::write_field(std::span(image), interp::layout::kOrigin, field, value);
}
// The word at an offset of the segment that no field names (a font's length).
inline uint16_t image_word(const std::vector<uint8_t>& image, uint16_t at) {
  return image_get(image, platform::Field<uint16_t>{at});
}

}  // namespace interp_test
