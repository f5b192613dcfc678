#pragma once
// Builds the engine's CommandTable and EngineLinks from the module set an
// image records, so that each build has exactly the commands of its modules.

#include "interp/core/engine.h"

namespace interp {

EngineTables tables_for(ModuleSet modules);

}  // namespace interp
