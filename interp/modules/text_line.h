#pragma once
// The text line module: "N", a text at a row and column of the
// CurrentWindow, plain ("NA" and any other letter), typed out ("NB") or as
// colour codes over the cells on the screen ("NC").

#include "interp/core/engine.h"

namespace interp {

void cmd_text(Engine& engine);

}  // namespace interp
