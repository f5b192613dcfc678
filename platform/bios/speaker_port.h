#pragma once
// Port 61h, the system control port. Bit 1 is the speaker data bit: a program
// clicks the speaker by inverting it. The machine counts the inversions so
// that tests (and a front end, should it want to) can tell the clicks.

#include <cstdint>

namespace platform {

inline constexpr uint16_t kSystemControlPort = 0x61;
inline constexpr uint8_t kSpeakerDataBit = 0x02;

class SpeakerPort {
 public:
  uint8_t read() const { return value_; }
  void write(uint8_t value) {
    if ((value ^ value_) & kSpeakerDataBit) ++clicks_;
    value_ = value;
  }
  // Inversions of the speaker data bit since the machine started.
  uint64_t clicks() const { return clicks_; }

 private:
  uint8_t value_ = 0;
  uint64_t clicks_ = 0;
};

}  // namespace platform
