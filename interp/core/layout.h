#pragma once
// Where the menu program image keeps its engine state: every offset below is
// an offset in the program's one segment (origin 100h, the PSP below it), and
// a field has its width in its type, so the same fields serve the script
// compiler that writes an image, the loader that checks one and the engine
// and tests that read its variables.

#include <cstdint>

#include "platform/memory.h"

namespace interp::layout {

inline constexpr uint16_t kOrigin = 0x100;

// The jump to the start-up routine and the banner (NUL, 1Ah after it).
inline constexpr uint16_t kJump = 0x100;
inline constexpr uint16_t kBanner = 0x103;
inline constexpr uint16_t kBannerRoom = 0x140 - kBanner;  // text, NUL and 1Ah

// The engine area: recognised by its signature.
inline constexpr uint16_t kSignature = 0x140;
inline constexpr char kSignatureText[] = "MENUENG";  // then the format byte
inline constexpr uint16_t kSignatureSize = 8;
inline constexpr uint8_t kFormat = 1;
inline constexpr platform::Field<uint32_t> kModuleMask{0x148};  // the modules of the build
inline constexpr platform::Field<platform::FarPtr> kSavedInt1B{0x14C};
inline constexpr platform::Field<platform::FarPtr> kSavedInt21{0x150};
inline constexpr platform::Field<uint16_t> kScriptStart{0x154};     // word
inline constexpr platform::Field<uint16_t> kScriptEnd{0x156};       // word
inline constexpr platform::Field<uint16_t> kRowBufferPos{0x158};    // word
inline constexpr platform::Field<uint16_t> kLineWorkPos{0x15A};     // word
inline constexpr platform::Field<uint16_t> kFindBufferPos{0x15C};   // word

// BuildOptions (env_size lives in the variable bank, see below).
inline constexpr platform::Field<uint8_t> kFontMask{0x15E};
inline constexpr platform::Field<uint8_t> kArgumentOption{0x15F};
inline constexpr platform::Field<uint8_t> kBreakPolicyOption{0x160};
inline constexpr platform::FieldArray<uint8_t, 6> kFurtherOptions{0x161};  // 0 in every build
// Where BigFont 1..4 lie in the segment, 0 = absent.
inline constexpr platform::FieldArray<uint16_t, 4> kFontTable{0x168};
inline constexpr uint16_t kFontCount = kFontTable.kCount;

// The command number of each command letter, "0" to "p".
inline constexpr platform::FieldArray<uint8_t, 65> kCommandTable{0x170};
inline constexpr uint16_t kCommandCount = kCommandTable.kCount;
inline constexpr platform::FieldArray<uint8_t, 10> kEngineLinks{0x1B2};
inline constexpr uint16_t kLinkCount = kEngineLinks.kCount;

// ScriptVariables: A..Z, then the engine values reached by the codes after Z.
inline constexpr platform::FieldArray<uint16_t, 33> kVariables{0x1C0};  // "A" to "a"
inline constexpr uint16_t kVariableWords = kVariables.kCount;
constexpr platform::Field<uint16_t> variable(uint8_t code) { return kVariables.at(code - 0x41); }
inline constexpr platform::Field<uint16_t> kFreeKb = variable('\\');
inline constexpr platform::Field<uint16_t> kMemoryKb = variable(']');
inline constexpr platform::Field<uint16_t> kEnvSize = variable('`');  // also the BuildOption env_size
inline constexpr platform::Field<uint16_t> kEnvFree = variable('a');

// Engine words.
inline constexpr platform::Field<uint16_t> kDisplaySegment{0x202};
inline constexpr platform::Field<uint16_t> kOutputSegment{0x204};
inline constexpr platform::Field<uint16_t> kCurrentLine{0x206};
inline constexpr platform::Field<uint16_t> kArgumentPointer{0x208};
inline constexpr platform::Field<uint16_t> kFallbackLabel{0x20A};
inline constexpr platform::Field<uint16_t> kStackLimit{0x20C};
inline constexpr platform::Field<uint16_t> kStackPointer{0x20E};    // the engine's stack between lines
inline constexpr platform::Field<uint16_t> kBoxHeight{0x210};
inline constexpr platform::Field<uint16_t> kMenuMouseLeftLimit{0x212};
inline constexpr platform::Field<uint16_t> kMenuMouseRightLimit{0x214};
inline constexpr platform::Field<uint16_t> kFileHandle{0x216};
inline constexpr platform::Field<uint16_t> kSavedStdout{0x218};
inline constexpr platform::Field<uint16_t> kRedirectHandle{0x21A};
inline constexpr platform::Field<uint16_t> kEnvEnd{0x21C};
inline constexpr platform::Field<uint16_t> kOutputText{0x21E};
inline constexpr platform::Field<uint16_t> kLaunchArguments{0x220};
inline constexpr platform::Field<uint16_t> kFoundEntry{0x222};

// Engine bytes.
inline constexpr platform::Field<uint8_t> kDisplayPage{0x230};
inline constexpr platform::Field<uint8_t> kCommandLetter{0x231};
inline constexpr platform::Field<uint8_t> kBreakPolicy{0x232};
inline constexpr platform::Field<uint8_t> kCurrentWidth{0x233};
inline constexpr platform::Field<uint8_t> kCurrentHeight{0x234};
inline constexpr platform::Field<uint8_t> kCursorSize{0x235};
inline constexpr platform::Field<uint8_t> kKeyTimeout{0x236};
inline constexpr platform::Field<uint8_t> kInputMouseState{0x237};
inline constexpr platform::Field<uint8_t> kInputMouseEvents{0x238};
inline constexpr platform::Field<uint8_t> kOutputMode{0x239};
inline constexpr platform::Field<uint8_t> kOutputRow{0x23A};
inline constexpr platform::Field<uint8_t> kPaintOnly{0x23B};
inline constexpr platform::Field<uint8_t> kPaintRule{0x23C};
inline constexpr platform::Field<uint8_t> kMergeFlag{0x23D};
inline constexpr platform::Field<uint8_t> kShadowFlag{0x23E};
inline constexpr platform::Field<uint8_t> kBoxStyle{0x23F};
inline constexpr platform::Field<uint8_t> kTextSize{0x240};
inline constexpr platform::Field<uint8_t> kTextOnShadow{0x241};
inline constexpr platform::Field<uint8_t> kShadowOnBackground{0x242};
inline constexpr platform::Field<uint8_t> kArgShift{0x243};
inline constexpr platform::Field<uint8_t> kMenuColumns{0x244};
inline constexpr platform::Field<uint8_t> kMenuUnlit{0x245};
inline constexpr platform::Field<uint8_t> kMenuItem{0x246};

inline constexpr uint16_t kDriveList = 0x250;       // 27 bytes, NUL-ended letters
inline constexpr uint16_t kDriveListSize = 27;
inline constexpr uint16_t kExecParameterBlock = 0x270;  // 14 bytes
// CurrentWindow: its left column, top row, width and height.
inline constexpr platform::Field<uint8_t> kWindowLeft{0x280};
inline constexpr platform::Field<uint8_t> kWindowTop{0x281};
inline constexpr platform::Field<uint8_t> kWindowWidth{0x282};
inline constexpr platform::Field<uint8_t> kWindowHeight{0x283};
inline constexpr uint16_t kWindowState = 0x284;     // window stack state, to 0x2FF
inline constexpr platform::Field<uint16_t> kWindowOrigin{0x284};    // word: CurrentWindow's origin offset
inline constexpr platform::Field<uint16_t> kWindowStack{0x286};     // word: segment of the top SavedWindow, 0 = none
inline constexpr platform::Field<uint8_t> kCloseCount{0x288};      // byte: windows still to close
inline constexpr platform::Field<uint8_t> kDropFlag{0x289};        // byte: 1 = close without restoring

// "$"-ended messages.
inline constexpr uint16_t kMsgStackOverflow = 0x300;
inline constexpr uint16_t kMsgOutOfMemory = 0x320;
inline constexpr uint16_t kMsgNotInSubroutine = 0x340;
inline constexpr uint16_t kMsgTerminate = 0x380;
inline constexpr uint16_t kMsgCtrlBreak = 0x3A0;
inline constexpr uint16_t kMsgBadCommand = 0x3B0;
inline constexpr uint16_t kMsgNoPath = 0x3C0;

// Entry points of the interrupt handlers (each an IRET in the image; the
// engine places its native handlers at these addresses).
inline constexpr uint16_t kCaptureExitCode = 0x3D0;
inline constexpr uint16_t kIgnoreBiosBreak = 0x3D4;
inline constexpr uint16_t kOnCtrlC = 0x3D8;
inline constexpr uint16_t kFailCriticalError = 0x3DC;

// Scratch areas of the core: the FCB of the drive scan, the current
// directory of %?B%.
inline constexpr uint16_t kScratchFcb = 0x3E0;      // 37 bytes
inline constexpr uint16_t kScratchDirectory = 0x410;  // 64 bytes

// Room kept for the state of the command modules (PathBuffer, windows, menus).
inline constexpr uint16_t kModuleArea = 0x450;
// The launcher's PathBuffer (the program's path, NUL, then the command tail)
// and its extension_slot word.
inline constexpr uint16_t kPathBuffer = kModuleArea;
inline constexpr uint16_t kPathBufferSize = 128;
inline constexpr platform::Field<uint16_t> kExtensionSlot{kPathBuffer + kPathBufferSize};
inline constexpr uint16_t kEngineAreaEnd = 0x600;

// After the script: the buffers and the stack.
inline constexpr uint16_t kRowBufferSize = 560;
inline constexpr uint16_t kLineWorkSize = 256;
inline constexpr uint16_t kFindBufferSize = 43;
inline constexpr uint16_t kStackSize = 0xE0;
inline constexpr uint16_t kMaxReturnPoints = 111;
inline constexpr uint16_t kLineMax = kLineWorkSize - 1;  // characters before the NUL

inline constexpr char kMarker[] = "ZeQu:";

static_assert(kSignature + kSignatureSize == kModuleMask.offset);
static_assert(kCommandTable.offset + kCommandCount <= kEngineLinks.offset);
static_assert(kEngineLinks.offset + kLinkCount <= kVariables.offset);
static_assert(kVariables.offset + 2 * kVariableWords == kDisplaySegment.offset);
static_assert(kEnvFree.offset + 2 == kDisplaySegment.offset);
static_assert(kFoundEntry.offset + 2 <= kDisplayPage.offset);
static_assert(kMenuItem.offset < kDriveList);
static_assert(kDriveList + kDriveListSize <= kExecParameterBlock);
static_assert(kExecParameterBlock + 14 <= kWindowLeft.offset);
static_assert(kWindowTop.offset == kWindowLeft.offset + 1 && kWindowWidth.offset == kWindowLeft.offset + 2 &&
              kWindowHeight.offset == kWindowLeft.offset + 3 && kWindowOrigin.offset == kWindowState);
static_assert(kScratchFcb + 37 <= kScratchDirectory);
static_assert(kScratchDirectory + 64 <= kModuleArea);
static_assert(kExtensionSlot.offset + 2 <= kEngineAreaEnd);
static_assert(kStackSize == 2 * (kMaxReturnPoints + 1), "the stack holds 112 return points");

}  // namespace interp::layout
