#pragma once
// The Free Transform window of the frame: its options panel (target,
// numeric controls, perspective corners, sampling, Preview), the preview
// rendered once the parameters have been quiet for 150 ms, and Apply as
// one canvas.transform at the revision it was opened on.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/selection/selection_wire.h"
#include "engine/transform/owner_preview.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

struct App;
struct FreeTransformState;

inline constexpr const char* transform_preview_texture = "transform-preview";

// The active layer's id, 0 without one.
std::uint64_t transform_active_layer_id(const application::PaintingSession& session);

// The document, revision or active layer is no longer the one it was opened for.
bool free_transform_document_changed(const FreeTransformState& state, const application::PaintingSession& session);

// The painting session lets the handles act (owner mode wants it idle).
bool free_transform_session_allows(const FreeTransformState& state, const application::PaintingSession& session);

// The preview on show is of the live document and the panel's parameters.
bool free_transform_preview_current(const FreeTransformState& state, const application::PaintingSession& session);

// The whole document with the transformed target in place; plain targets
// only. `selection`, when given, receives the selection as the transform
// leaves it.
Result<engine::OwnerPreviewImage, std::string> render_free_transform_preview(
    const application::PaintingSession& session, const FreeTransformState& state,
    engine::SharedSelectionWire* selection = nullptr);

// canvas.transform's arguments for the state's parameters; none for
// parameters that cannot be written (not finite).
std::optional<json::Value> free_transform_arguments(const FreeTransformState& state);

// One frame: the window, then the change tracking, the preview, Apply.
void run_free_transform_window(App& app);

}  // namespace tavelu::desktop
