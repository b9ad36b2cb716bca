/*
 * Opening and saving a native project both end here in a not-built error, while the replay head
 * check succeeds without looking at the document.
 */
#include "application/files/project_file_seam.h"

#include "application/session/not_built.h"

namespace tavelu::application {

Result<engine::Document> read_native_project(const std::filesystem::path&) {
  return fail(new_action_error("not_implemented", "Opening native projects is not implemented yet"));
}

Status verify_saved_replay_head(engine::Document&) { return {}; }

Status check_project_writer_available(Operation operation) { return fail(operation_not_built(operation)); }

}  // namespace tavelu::application
