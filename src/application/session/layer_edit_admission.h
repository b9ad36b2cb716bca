#pragma once
// The document's edit admission for what an action's definition lets it do
// to layer pixels.

#include "engine/contact/paint_admission.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::application {

engine::EditKind edit_kind_for(plugins::PixelAccess access);

}  // namespace tavelu::application
