#include "interp/core/script_image.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/bios/video.h"
#include "platform/dos/records.h"

namespace interp {

namespace L = layout;

namespace {

constexpr EngineMessage kMessages[] = {
    {L::kMsgStackOverflow, "STACK overflow - task abandoned$"},
    {L::kMsgOutOfMemory, "Out of memory - task abandoned$"},
    {L::kMsgNotInSubroutine, "Hit RETURN or DONTRETURN while not in subroutine\x07$"},
    {L::kMsgTerminate, "\r\n\x07Terminate job (Y/N)?$"},
    {L::kMsgCtrlBreak, "Ctrl_Break \r\n$"},
    {L::kMsgBadCommand, "Bad command\r\n$"},
    {L::kMsgNoPath, "No Path\r\n$"},
};

// Never executed here: the engine is native. On a PC it would end the program.
constexpr uint8_t kStartupStub[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};

constexpr uint8_t kIret = 0xCF;

struct Writer {
  std::vector<uint8_t>& bytes;
  // Code and text bytes, at their offsets in the segment.
  void put8(uint16_t at, uint8_t v) { bytes[size_t(at - L::kOrigin)] = v; }
  void put16(uint16_t at, uint16_t v) {
    put8(at, uint8_t(v));
    put8(uint16_t(at + 1), uint8_t(v >> 8));
  }
  template <class T>
  void set(platform::Field<T> field, std::type_identity_t<T> v) {
    platform::write_field(std::span(bytes), L::kOrigin, field, v);
  }
  void var(char code, uint16_t v) { set(L::variable(uint8_t(code)), v); }
};

template <class T>
T field(std::span<const uint8_t> file, platform::Field<T> f) {
  return platform::read_field(file, L::kOrigin, f);
}
uint16_t word_at(std::span<const uint8_t> file, uint16_t at) { return field(file, platform::Field<uint16_t>{at}); }

}  // namespace

std::span<const EngineMessage> engine_messages() { return kMessages; }

uint32_t stack_limit_for(uint16_t script_end, uint8_t font_mask) {
  uint32_t p = uint32_t(script_end) + 0x100;
  if (font_mask) p += 0x230;
  p += 0x100;
  return (p & ~uint32_t(0xF)) + 0x20;
}

namespace {

// The banner, the signature and what the build chose: modules, options, the
// command table and the engine links.
void write_build(Writer& w, const ScriptImageSpec& spec) {
  std::vector<uint8_t>& bytes = w.bytes;
  const BuildOptions& o = spec.build.options;
  std::string banner = spec.banner.substr(0, L::kBannerRoom - 2);
  for (size_t i = 0; i < banner.size(); ++i) w.put8(uint16_t(L::kBanner + i), uint8_t(banner[i]));
  w.put8(uint16_t(L::kBanner + banner.size() + 1), 0x1A);

  std::memcpy(&bytes[L::kSignature - L::kOrigin], L::kSignatureText, L::kSignatureSize - 1);
  w.put8(L::kSignature + L::kSignatureSize - 1, L::kFormat);
  uint32_t mask = spec.build.modules.mask();
  w.set(L::kModuleMask, mask);

  w.set(L::kFontMask, o.font_mask);
  w.set(L::kArgumentOption, o.argument_option);
  w.set(L::kBreakPolicyOption, o.break_policy);
  CommandBytes table = command_table_for(spec.build.modules);
  std::copy(table.begin(), table.end(), bytes.begin() + (L::kCommandTable.offset - L::kOrigin));
  LinkBytes links = links_for(spec.build.modules);
  std::copy(links.begin(), links.end(), bytes.begin() + (L::kEngineLinks.offset - L::kOrigin));
}

// The variables and engine values as the image holds them.
void write_engine_values(Writer& w, const BuildOptions& o) {
  w.var('A', 1);
  w.var('B', 8);
  w.var('C', 10);
  w.var('D', 8);
  w.var('F', 22);
  w.var('H', 1);
  w.var('I', 0x17);
  w.var('J', 0x40);
  w.set(L::kEnvSize, o.env_size);
  w.set(L::kDisplaySegment, 0xB000);
  w.set(L::kOutputSegment, 0xB000);
  w.set(L::kBoxHeight, 5);
  w.set(L::kMenuMouseLeftLimit, 220);
  w.set(L::kMenuMouseRightLimit, 380);
  w.set(L::kBreakPolicy, o.break_policy);
  w.set(L::kCurrentWidth, 20);
  w.set(L::kCurrentHeight, 5);
  w.set(L::kCursorSize, 1);
  w.set(L::kBoxStyle, 2);
  w.set(L::kTextSize, 2);
  w.set(L::kTextOnShadow, 0x07);
  w.set(L::kShadowOnBackground, 0x07);
  using Exec = platform::ExecParameterBlock;
  w.set(platform::field_at(L::kExecParameterBlock, Exec::kFcb1), {0, 0x5C});
  w.set(platform::field_at(L::kExecParameterBlock, Exec::kFcb2), {0, 0x6C});
  // The current window starts as the whole screen.
  w.set(L::kWindowWidth, platform::kScreenColumns);
  w.set(L::kWindowHeight, platform::kScreenRows);
  for (const EngineMessage& m : kMessages) {
    for (size_t i = 0; i < m.text.size(); ++i) w.put8(uint16_t(m.offset + i), uint8_t(m.text[i]));
  }
  for (uint16_t at : {L::kCaptureExitCode, L::kIgnoreBiosBreak, L::kOnCtrlC, L::kFailCriticalError}) {
    w.put8(at, kIret);
  }
}

// The fonts, end to end after the engine area; an error, or empty.
std::string append_fonts(Writer& w, const ScriptImageSpec& spec) {
  std::vector<uint8_t>& bytes = w.bytes;
  const BuildOptions& o = spec.build.options;
  for (size_t k = 0; k < spec.fonts.size(); ++k) {
    const std::vector<uint8_t>& font = spec.fonts[k];
    if (font.empty() || (o.font_mask & (1u << k)) == 0) continue;
    if (font.size() < 2 || size_t(font[0] | (font[1] << 8)) != font.size()) {
      return "font " + std::to_string(k + 1) + " is not a BigFont block";
    }
    if (L::kOrigin + bytes.size() + font.size() > 0xFFFF) {
      return "the fonts do not fit in the program's segment";
    }
    w.set(L::kFontTable.at(int(k)), uint16_t(L::kOrigin + bytes.size()));
    bytes.insert(bytes.end(), font.begin(), font.end());
  }
  return {};
}

// Where the script and the buffers after it lie, and the jump to the
// start-up routine at its end.
void write_script_positions(Writer& w, size_t script_start, uint16_t end, uint8_t font_mask) {
  w.set(L::kScriptStart, uint16_t(script_start));
  w.set(L::kScriptEnd, end);
  uint16_t line_work = uint16_t(end + (font_mask ? L::kRowBufferSize : 0));
  w.set(L::kRowBufferPos, font_mask ? end : 0);
  w.set(L::kLineWorkPos, line_work);
  w.set(L::kFindBufferPos, uint16_t(line_work + L::kLineWorkSize));
  w.put8(L::kJump, 0xE9);
  w.put16(L::kJump + 1, uint16_t(end - (L::kJump + 3)));
}

}  // namespace

ImageResult build_script_image(const ScriptImageSpec& spec) {
  ImageResult result;
  std::vector<uint8_t>& bytes = result.bytes;
  bytes.assign(L::kEngineAreaEnd - L::kOrigin, 0);
  Writer w{bytes};
  const BuildOptions& o = spec.build.options;
  write_build(w, spec);
  write_engine_values(w, o);
  result.error = append_fonts(w, spec);
  if (!result.error.empty()) return result;

  // Marker and script.
  bytes.push_back(' ');
  bytes.push_back(' ');
  for (char c : std::string_view(L::kMarker)) bytes.push_back(uint8_t(c));
  size_t script_start = L::kOrigin + bytes.size();
  for (const auto& line : spec.lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back(0);
  }
  size_t script_end = L::kOrigin + bytes.size();
  if (spec.lines.empty()) {
    result.error = "a script needs at least one line";
    return result;
  }
  if (script_end > 0xFFFF || stack_limit_for(uint16_t(script_end), o.font_mask) + L::kStackSize > 0x10000) {
    result.error = "the script is too large: its buffers and stack would not fit in the program's segment";
    return result;
  }
  bytes.insert(bytes.end(), std::begin(kStartupStub), std::end(kStartupStub));
  write_script_positions(w, script_start, uint16_t(script_end), o.font_mask);
  return result;
}

namespace {

// What is wrong with the engine area of an image that carries the
// signature: its format, its module set and what the set decides (the
// command table, the links), its messages; empty when nothing is.
std::string engine_area_problem(std::span<const uint8_t> file) {
  if (file.size() < size_t(L::kEngineAreaEnd - L::kOrigin)) {
    return "menu program image is truncated (its engine area is cut short)";
  }
  if (file[L::kSignature + L::kSignatureSize - 1 - L::kOrigin] != L::kFormat) {
    return "menu program image of an unknown format";
  }
  uint32_t mask = field(file, L::kModuleMask);
  ModuleSet modules(mask);
  if ((mask & ~ModuleSet::kAllMask) != 0 || (mask & kRequiredModules.mask()) != kRequiredModules.mask()) {
    return "menu program image names an impossible module set";
  }
  CommandBytes table = command_table_for(modules);
  LinkBytes links = links_for(modules);
  if (!std::equal(table.begin(), table.end(), file.begin() + (L::kCommandTable.offset - L::kOrigin)) ||
      !std::equal(links.begin(), links.end(), file.begin() + (L::kEngineLinks.offset - L::kOrigin))) {
    return "menu program image: command table or links do not match its modules";
  }
  for (const EngineMessage& m : kMessages) {
    if (!std::equal(m.text.begin(), m.text.end(), file.begin() + (m.offset - L::kOrigin))) {
      return "menu program image: engine messages damaged";
    }
  }
  return {};
}

// What is wrong with where the script, the fonts, the buffers and the stack
// lie; empty when nothing is.
std::string placement_problem(std::span<const uint8_t> file) {
  uint32_t start = field(file, L::kScriptStart);
  uint32_t end = field(file, L::kScriptEnd);
  uint32_t file_end = uint32_t(L::kOrigin + file.size());
  if (start < L::kEngineAreaEnd || start >= end || end > file_end) {
    return "menu program image: script_start/script_end lie outside the file";
  }
  if (file[end - 1 - L::kOrigin] != 0) return "menu program image: the last script line has no NUL";
  // A font must lie between the engine area and the script, and fit there.
  for (uint16_t k = 0; k < L::kFontCount; ++k) {
    uint32_t at = field(file, L::kFontTable.at(k));
    if (at == 0) continue;
    if (at < L::kEngineAreaEnd || at + 2 > start || at + word_at(file, uint16_t(at)) > start ||
        word_at(file, uint16_t(at)) < 2) {
      return "menu program image: font " + std::to_string(k + 1) + " lies outside its place";
    }
  }
  uint8_t font_mask = field(file, L::kFontMask);
  if (stack_limit_for(uint16_t(end), font_mask) + L::kStackSize > 0x10000) {
    return "menu program image: no room for its buffers and stack";
  }
  uint16_t line_work = uint16_t(end + (font_mask ? L::kRowBufferSize : 0));
  if (field(file, L::kLineWorkPos) != line_work ||
      field(file, L::kFindBufferPos) != uint16_t(line_work + L::kLineWorkSize) ||
      field(file, L::kRowBufferPos) != (font_mask ? end : 0)) {
    return "menu program image: buffer positions do not follow the script";
  }
  return {};
}

}  // namespace

ImageCheck check_script_image(std::span<const uint8_t> file) {
  ImageCheck check;
  size_t sig = L::kSignature - L::kOrigin;
  if (file.size() < sig + L::kSignatureSize - 1 ||
      std::memcmp(&file[sig], L::kSignatureText, L::kSignatureSize - 1) != 0) {
    return check;
  }
  check.message = engine_area_problem(file);
  if (check.message.empty()) check.message = placement_problem(file);
  check.verdict = check.message.empty() ? ImageVerdict::ok : ImageVerdict::broken;
  return check;
}

}  // namespace interp
