#pragma once
// The larger jobs several requests share: the draft window of a colour
// adjustment for the document state it was asked for, the Free Transform
// controls, the New Canvas dialog, and the dialogs of the requests that
// check the document first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "engine/transform/transform_parameters.h"

namespace tavelu::desktop {

struct App;

// Opens the draft window of `action` with the request's "value", when the
// request names the current document, revision and active layer; else the
// status line asks for it to be opened again.
void open_color_adjustment_draft(App& app, const json::Value& request, std::string_view action);

// Opens the Free Transform controls on the target the parameters name.
void begin_free_transform(App& app, engine::TransformParameters parameters,
                          std::optional<std::vector<std::uint64_t>> layer_ids, std::optional<std::uint64_t> mask_id,
                          bool automatic);

// The contact ended, the copies pushed, and the New Canvas dialog opened
// with the current document's size.
void refresh_new_canvas_dialog(App& app);

std::string append_line_feed(std::string text);

// liquify.open, canvas.export.open, transform.parameters and
// layer.merge_selected.open.
void open_liquify_request(App& app, const json::Value& request);
void open_export_request(App& app, const json::Value& request);
void open_transform_parameters_request(App& app, const json::Value& request);
void open_merge_selected_request(App& app, const json::Value& request);

}  // namespace tavelu::desktop
