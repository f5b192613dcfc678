#pragma once
// The vertical retrace of a colour display, on which the animations of the
// boxes, the windows and the marquee take their steps.

namespace interp {

class Engine;

// On a colour display, waits until the display is in vertical retrace; a
// retrace in progress ends the wait at once. On a monochrome display it
// returns at once: the frames appear as fast as they are drawn.
void wait_vertical_retrace(Engine& engine);

}  // namespace interp
