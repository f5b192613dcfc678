#pragma once
// Fields of the BIOS data area (segment 0040h) that this machine keeps.

#include <cstdint>

#include "platform/memory.h"

namespace platform::bda {

inline constexpr uint16_t kSegment = 0x0040;
inline constexpr uint16_t kSerialPorts = 0x00;     // 4 words: I/O address of COM1 to COM4, 0 = none
inline constexpr uint16_t kParallelPorts = 0x08;   // 4 words: I/O address of LPT1 to LPT4, 0 = none
inline constexpr uint16_t kMemorySizeKb = 0x13;    // word
inline constexpr uint16_t kKeyboardFlags = 0x17;   // byte
inline constexpr uint16_t kKeyBufferHead = 0x1A;   // word, offset in segment 40h
inline constexpr uint16_t kKeyBufferTail = 0x1C;   // word
inline constexpr uint16_t kKeyBufferStart = 0x1E;  // 16 words: 15 keys and one free slot
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;       // byte
inline constexpr uint16_t kScreenColumns = 0x4A;   // word
inline constexpr uint16_t kPageSize = 0x4C;        // word, bytes
inline constexpr uint16_t kPageOffset = 0x4E;      // word, start of the active page
inline constexpr uint16_t kCursorPositions = 0x50; // 8 words: column low, row high
inline constexpr uint16_t kCursorShape = 0x60;     // word: end line low, start line high
inline constexpr uint16_t kActivePage = 0x62;      // byte
inline constexpr uint16_t kCrtPort = 0x63;         // word: 3D4h colour, 3B4h mono
inline constexpr uint16_t kTickCount = 0x6C;       // dword
inline constexpr uint16_t kMidnightFlag = 0x70;    // byte
inline constexpr uint16_t kKeyBufferStartPtr = 0x80;
inline constexpr uint16_t kKeyBufferEndPtr = 0x82;
inline constexpr uint16_t kScreenRowsLess1 = 0x84; // byte
inline constexpr uint16_t kCharHeight = 0x85;      // word

constexpr uint32_t at(uint16_t field) { return linear(kSegment, field); }

}  // namespace platform::bda
