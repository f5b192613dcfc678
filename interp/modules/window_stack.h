#pragma once
// The window command "`": "1" (and any character not named below) opens a
// window over the cells it covers, "2" closes windows and puts their cells
// back, "3" closes them leaving their contents on the screen, "6" closes the
// top window with a shrinking animation. Each open window's cells are kept
// in a DOS memory block, the SavedWindow, linked into the WindowStack.

#include "interp/core/current_window.h"
#include "interp/core/engine.h"

namespace interp {

void cmd_window(Engine& engine);

void open_window(Engine& engine);
// Closes count windows (0 counts as 256); drop leaves their contents.
void close_windows(Engine& engine, uint8_t count, bool drop);
void pop_window(Engine& engine);
void implode_window(Engine& engine);

// The implosion of a window w wide draws frames for the steps w down to w/2.
constexpr int implode_frames(int width) { return width - width / 2 + 1; }
// One frame: every cell of the window is copied back from the block but the
// middle part still kept at this step.
void draw_implode_frame(Engine& engine, uint16_t block, ScreenRect window, int step);

// SavedWindow: the link, the position and the size, then the cells.
namespace saved_window {
inline constexpr platform::Field<uint16_t> kLink{0};  // segment of the block below, 0 = none
inline constexpr platform::Field<uint8_t> kLeft{2};
inline constexpr platform::Field<uint8_t> kTop{3};
inline constexpr platform::Field<uint8_t> kWidth{4};
inline constexpr platform::Field<uint8_t> kHeight{5};
inline constexpr uint16_t kCells = 6;
// Paragraphs of the block for a window of width by height cells.
constexpr uint16_t paragraphs(unsigned width, unsigned height) { return uint16_t((height * width + 12) / 8); }
}  // namespace saved_window

}  // namespace interp
