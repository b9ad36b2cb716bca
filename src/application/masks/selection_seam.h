#pragma once
// Stands in for the selection actions' installing of a new selection pair
// until they land: each present plane must have the document's size
// ("Selection dimensions differ from the document"); an unchanged pair
// records nothing, another one is installed as one history step.

#include <string>

#include "common/result.h"
#include "engine/document/document.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::application {

Result<void, std::string> install_selection_planes(engine::Document& document, engine::SharedSelectionWire current,
                                                   engine::SharedSelectionWire previous);

}  // namespace tavelu::application
