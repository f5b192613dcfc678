#include "interp/core/script_image.h"

#include <algorithm>
#include <cstring>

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
  void put8(uint16_t at, uint8_t v) { bytes[size_t(at - L::kOrigin)] = v; }
  void put16(uint16_t at, uint16_t v) {
    put8(at, uint8_t(v));
    put8(uint16_t(at + 1), uint8_t(v >> 8));
  }
  void var(char code, uint16_t v) { put16(L::variable(uint8_t(code)), v); }
};

uint16_t word_at(std::span<const uint8_t> file, uint16_t at) {
  size_t i = size_t(at - L::kOrigin);
  return uint16_t(file[i] | (file[i + 1] << 8));
}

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
  w.put16(L::kModuleMask, uint16_t(mask));
  w.put16(L::kModuleMask + 2, uint16_t(mask >> 16));

  w.put8(L::kFontMask, o.font_mask);
  w.put8(L::kArgumentOption, o.argument_option);
  w.put8(L::kBreakPolicyOption, o.break_policy);
  CommandBytes table = command_table_for(spec.build.modules);
  std::copy(table.begin(), table.end(), bytes.begin() + (L::kCommandTable - L::kOrigin));
  LinkBytes links = links_for(spec.build.modules);
  std::copy(links.begin(), links.end(), bytes.begin() + (L::kEngineLinks - L::kOrigin));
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
  w.put16(L::kEnvSize, o.env_size);
  w.put16(L::kDisplaySegment, 0xB000);
  w.put16(L::kOutputSegment, 0xB000);
  w.put16(L::kBoxHeight, 5);
  w.put16(L::kMenuMouseLeftLimit, 220);
  w.put16(L::kMenuMouseRightLimit, 380);
  w.put8(L::kBreakPolicy, o.break_policy);
  w.put8(L::kCurrentWidth, 20);
  w.put8(L::kCurrentHeight, 5);
  w.put8(L::kCursorSize, 1);
  w.put8(L::kBoxStyle, 2);
  w.put8(L::kTextSize, 2);
  w.put8(L::kTextOnShadow, 0x07);
  w.put8(L::kShadowOnBackground, 0x07);
  w.put16(L::kExecParameterBlock + 6, 0x5C);
  w.put16(L::kExecParameterBlock + 10, 0x6C);
  w.put8(L::kCurrentWindow + 2, 80);
  w.put8(L::kCurrentWindow + 3, 25);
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
    w.put16(uint16_t(L::kFontTable + 2 * k), uint16_t(L::kOrigin + bytes.size()));
    bytes.insert(bytes.end(), font.begin(), font.end());
  }
  return {};
}

// Where the script and the buffers after it lie, and the jump to the
// start-up routine at its end.
void write_script_positions(Writer& w, size_t script_start, uint16_t end, uint8_t font_mask) {
  w.put16(L::kScriptStart, uint16_t(script_start));
  w.put16(L::kScriptEnd, end);
  uint16_t line_work = uint16_t(end + (font_mask ? L::kRowBufferSize : 0));
  w.put16(L::kRowBufferPos, font_mask ? end : 0);
  w.put16(L::kLineWorkPos, line_work);
  w.put16(L::kFindBufferPos, uint16_t(line_work + L::kLineWorkSize));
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

ImageCheck check_script_image(std::span<const uint8_t> file) {
  ImageCheck check;
  size_t sig = L::kSignature - L::kOrigin;
  if (file.size() < sig + L::kSignatureSize - 1 ||
      std::memcmp(&file[sig], L::kSignatureText, L::kSignatureSize - 1) != 0) {
    return check;
  }
  check.verdict = ImageVerdict::broken;
  size_t area = L::kEngineAreaEnd - L::kOrigin;
  if (file.size() < area) {
    check.message = "menu program image is truncated (its engine area is cut short)";
    return check;
  }
  if (file[sig + L::kSignatureSize - 1] != L::kFormat) {
    check.message = "menu program image of an unknown format";
    return check;
  }
  uint32_t mask = word_at(file, L::kModuleMask) | (uint32_t(word_at(file, L::kModuleMask + 2)) << 16);
  ModuleSet modules(mask);
  if ((mask & ~ModuleSet::kAllMask) != 0 || (mask & kRequiredModules.mask()) != kRequiredModules.mask()) {
    check.message = "menu program image names an impossible module set";
    return check;
  }
  CommandBytes table = command_table_for(modules);
  LinkBytes links = links_for(modules);
  if (!std::equal(table.begin(), table.end(), file.begin() + (L::kCommandTable - L::kOrigin)) ||
      !std::equal(links.begin(), links.end(), file.begin() + (L::kEngineLinks - L::kOrigin))) {
    check.message = "menu program image: command table or links do not match its modules";
    return check;
  }
  for (const EngineMessage& m : kMessages) {
    if (!std::equal(m.text.begin(), m.text.end(), file.begin() + (m.offset - L::kOrigin))) {
      check.message = "menu program image: engine messages damaged";
      return check;
    }
  }
  uint32_t start = word_at(file, L::kScriptStart);
  uint32_t end = word_at(file, L::kScriptEnd);
  uint32_t file_end = uint32_t(L::kOrigin + file.size());
  if (start < L::kEngineAreaEnd || start >= end || end > file_end) {
    check.message = "menu program image: script_start/script_end lie outside the file";
    return check;
  }
  if (file[end - 1 - L::kOrigin] != 0) {
    check.message = "menu program image: the last script line has no NUL";
    return check;
  }
  // A font must lie between the engine area and the script, and fit there.
  for (uint16_t k = 0; k < L::kFontCount; ++k) {
    uint32_t at = word_at(file, uint16_t(L::kFontTable + 2 * k));
    if (at == 0) continue;
    if (at < L::kEngineAreaEnd || at + 2 > start || at + word_at(file, uint16_t(at)) > start ||
        word_at(file, uint16_t(at)) < 2) {
      check.message = "menu program image: font " + std::to_string(k + 1) + " lies outside its place";
      return check;
    }
  }
  uint8_t font_mask = file[L::kFontMask - L::kOrigin];
  uint32_t limit = stack_limit_for(uint16_t(end), font_mask);
  if (limit + L::kStackSize > 0x10000) {
    check.message = "menu program image: no room for its buffers and stack";
    return check;
  }
  uint16_t line_work = uint16_t(end + (font_mask ? L::kRowBufferSize : 0));
  if (word_at(file, L::kLineWorkPos) != line_work ||
      word_at(file, L::kFindBufferPos) != uint16_t(line_work + L::kLineWorkSize) ||
      word_at(file, L::kRowBufferPos) != (font_mask ? end : 0)) {
    check.message = "menu program image: buffer positions do not follow the script";
    return check;
  }
  check.verdict = ImageVerdict::ok;
  return check;
}

}  // namespace interp
