#pragma once
// Fields of the BIOS data area (segment 0040h) that this machine keeps.

#include <cstdint>

#include "platform/memory.h"

namespace platform::bda {

inline constexpr uint16_t kSegment = 0x0040;
inline constexpr FarPtr kStart{kSegment, 0};  // the record the fields lie in

inline constexpr FieldArray<uint16_t, 4> kSerialPorts{0x00};    // I/O address of COM1 to COM4, 0 = none
inline constexpr FieldArray<uint16_t, 4> kParallelPorts{0x08};  // I/O address of LPT1 to LPT4, 0 = none
inline constexpr Field<uint16_t> kMemorySizeKb{0x13};
inline constexpr Field<uint8_t> kKeyboardFlags{0x17};
inline constexpr Field<uint16_t> kKeyBufferHead{0x1A};  // offset in segment 40h
inline constexpr Field<uint16_t> kKeyBufferTail{0x1C};
// The key buffer's 16 words (15 keys and one free slot), as offsets in
// segment 40h: what head and tail hold.
inline constexpr uint16_t kKeyBufferStart = 0x1E;
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
// The address of a slot of the key buffer (an offset in segment 40h).
constexpr uint32_t at(uint16_t offset) { return linear(kSegment, offset); }
inline constexpr Field<uint8_t> kVideoMode{0x49};
inline constexpr Field<uint16_t> kScreenColumns{0x4A};
inline constexpr Field<uint16_t> kPageSize{0x4C};         // bytes
inline constexpr Field<uint16_t> kPageOffset{0x4E};       // start of the active page
inline constexpr FieldArray<uint16_t, 8> kCursorPositions{0x50};  // per page: column low, row high
inline constexpr Field<uint16_t> kCursorShape{0x60};      // end line low, start line high
inline constexpr Field<uint8_t> kActivePage{0x62};
inline constexpr Field<uint16_t> kCrtPort{0x63};          // 3D4h colour, 3B4h mono
inline constexpr Field<uint32_t> kTickCount{0x6C};
inline constexpr Field<uint8_t> kMidnightFlag{0x70};
inline constexpr Field<uint16_t> kKeyBufferStartPtr{0x80};
inline constexpr Field<uint16_t> kKeyBufferEndPtr{0x82};
inline constexpr Field<uint8_t> kScreenRowsLess1{0x84};
inline constexpr Field<uint16_t> kCharHeight{0x85};

}  // namespace platform::bda
