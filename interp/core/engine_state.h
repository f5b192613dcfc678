#pragma once
// Typed access to the engine state that lives in the program's segment of
// guest memory, at the offsets of layout.h. The engine, its modules and the
// tests all read and write the state through this view.

#include <cstdint>

#include "interp/core/layout.h"
#include "platform/memory.h"

namespace interp {

class EngineState {
 public:
  EngineState(platform::Memory& memory, uint16_t segment) : memory_(memory), segment_(segment) {}

  platform::Memory& memory() const { return memory_; }
  uint16_t segment() const { return segment_; }

  uint8_t byte(uint16_t offset) const { return memory_.read8(segment_, offset); }
  void set_byte(uint16_t offset, uint8_t v) { memory_.write8(segment_, offset, v); }
  uint16_t word(uint16_t offset) const { return memory_.read16(segment_, offset); }
  void set_word(uint16_t offset, uint16_t v) { memory_.write16(segment_, offset, v); }
  // A field of a record that lies at `record` in the engine's segment.
  template <class T>
  T get(uint16_t record, platform::Field<T> field) const {
    return memory_.get(platform::far_ptr(segment_, record), field);
  }
  template <class T>
  void set(uint16_t record, platform::Field<T> field, std::type_identity_t<T> v) {
    memory_.set(platform::far_ptr(segment_, record), field, v);
  }
  // A field of the engine state, or of the PSP the engine's segment starts
  // with: both lie at their offsets in the segment.
  template <class T>
  T get(platform::Field<T> field) const { return memory_.get(platform::far_ptr(segment_, 0), field); }
  template <class T>
  void set(platform::Field<T> field, std::type_identity_t<T> v) { memory_.set(platform::far_ptr(segment_, 0), field, v); }

  // A variable reference with code character c reads word c - 41h of the
  // bank; codes after "Z" reach the engine values.
  uint16_t variable(uint8_t code) const { return get(layout::variable(code)); }
  uint8_t variable_low(uint8_t code) const { return byte(layout::variable(code).offset); }
  // The engine writes only the low byte of the variables it sets.
  void set_variable_low(uint8_t code, uint8_t v) { set_byte(layout::variable(code).offset, v); }
  void set_variable(uint8_t code, uint16_t v) { set(layout::variable(code), v); }

  uint16_t current_line() const { return get(layout::kCurrentLine); }
  void set_current_line(uint16_t v) { set(layout::kCurrentLine, v); }
  uint16_t argument_pointer() const { return get(layout::kArgumentPointer); }
  void set_argument_pointer(uint16_t v) { set(layout::kArgumentPointer, v); }
  uint16_t script_start() const { return get(layout::kScriptStart); }
  uint16_t script_end() const { return get(layout::kScriptEnd); }
  uint16_t line_work_buffer() const { return get(layout::kLineWorkPos); }
  uint16_t display_segment() const { return get(layout::kDisplaySegment); }
  uint8_t display_page() const { return get(layout::kDisplayPage); }
  uint8_t command_letter() const { return get(layout::kCommandLetter); }

 private:
  platform::Memory& memory_;
  uint16_t segment_;
};

}  // namespace interp
