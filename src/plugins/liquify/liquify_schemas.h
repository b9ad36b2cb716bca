#pragma once
// Argument schemas of multi-layer liquify: the request shared by apply, plan
// and preview, and the desktop dialog.

#include "common/json/json.h"

namespace tavelu::plugins {

json::Value liquify_request_schema();
json::Value liquify_dialog_schema();

}  // namespace tavelu::plugins
