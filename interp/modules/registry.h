#pragma once
// Builds the engine's CommandTable and EngineLinks from the module set an
// image records, so that each build has exactly the commands of its modules.
//
// Which letters a module owns and which links it provides is fixed in
// core/modules.cpp (the image format); a module written later adds its
// handlers to handler_of() and its link entries to tables_for() in
// registry.cpp, in its own file group under interp/modules/.

#include "interp/core/engine.h"

namespace interp {

EngineTables tables_for(ModuleSet modules);

}  // namespace interp
