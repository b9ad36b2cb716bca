#pragma once
// The node types the program describes from its built-in plugins, for the
// Nodes tab's tests: the compositing package's image types beside the
// generated action and state types, as the tab is given them. A test that
// needs a record the program never registers changes a copy of a real one.

#include "support/builtin_registry.h"

namespace tavelu::desktop::nodes::testing {

inline application::NodeDescriptorMap node_types() { return test::builtin_node_types(); }

}  // namespace tavelu::desktop::nodes::testing
