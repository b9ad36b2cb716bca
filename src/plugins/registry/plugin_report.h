#pragma once
// The plugin report: one JSON object describing the whole registry (its
// directory, every package and what became of it, the owners of all
// contributions, what each bound library offers, the build's failures and
// every definition), computed afresh from the registry each time.

#include "common/json/json.h"
#include "plugins/registry/registry.h"

namespace tavelu::plugins {

json::Value plugins_report_json(const PluginRegistry& registry);

}  // namespace tavelu::plugins
