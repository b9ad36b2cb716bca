#pragma once
// Stand-ins for the native project codec until it is built: reading a
// project refuses, saving one refuses before anything changes, and the head
// check of an opened document finds no embedded replay (no document carries
// one yet). The project codec replaces this file.

#include <filesystem>

#include "common/operation.h"
#include "common/result.h"
#include "engine/document/document.h"

namespace tavelu::application {

// {"not_implemented", "Opening native projects is not implemented yet"}.
Result<engine::Document> read_native_project(const std::filesystem::path& path);

// Succeeds when the document holds no embedded replay, which is every
// document today.
Status verify_saved_replay_head(engine::Document& document);

// The project file of a save cannot be written yet: the one refusal of
// unbuilt operations, for `operation`.
Status check_project_writer_available(Operation operation);

}  // namespace tavelu::application
