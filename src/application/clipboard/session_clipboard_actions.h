#pragma once
// The session clipboard: copying the selected pixels of the active layer (or
// of the merged image) into a payload, cutting them out of the layer, and
// pasting a payload as a new layer; and the six operations over the
// session's clipboard slot. The system clipboard actions reuse the routines.
// Each routine fails with a plain message; the operations give it a code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/clipboard/session_clipboard.h"
#include "engine/document/document.h"

namespace tavelu::application {

struct PaintingSession;

// The selected pixels of the active layer (merged: of the display
// composite) inside the selection's box, the whole canvas without a selection.
Result<engine::SharedSessionClipboard, std::string> copy_selection_to_session_clipboard(PaintingSession& session,
                                                                                       bool merged);

// The payload's rectangle of the active layer with the selected coverage
// taken out (all of it without a selection).
Result<std::vector<std::uint32_t>, std::string> read_selected_region_pixels(const PaintingSession& session,
                                                                            const engine::SessionClipboardPayload& payload);

// Writes the rectangle the cut leaves over the active layer, one step.
void write_cut_region(PaintingSession& session, const engine::SessionClipboardPayload& payload,
                      const std::vector<std::uint32_t>& remaining);

// A cut edits the active layer's pixels: the admission's own refusal, then
// `code` / "Cannot cut an alpha-locked layer".
Status check_cut_admission(const PaintingSession& session, std::string_view code);

// Whether a canvas of pixels can become a new layer above the active one:
// the layer count and pixel budget, a graph that follows the layer stack
// (else `unlinked_graph_message`), then the default placement.
Result<void, std::string> check_pixels_as_new_layer(const engine::Document& document,
                                                    std::string_view unlinked_graph_message);
// The same for pasted pixels.
Result<void, std::string> check_paste_as_new_layer(const engine::Document& document);

// Pastes at `x` and `y` of the arguments when both are integers, else in
// place (the payload's origin) or centred on the selection's box (the
// canvas without a selection). {clipboard, x, y, layer_id}.
Result<json::Value, std::string> paste_clipboard_pixels(PaintingSession& session,
                                                        const engine::SessionClipboardPayload& payload,
                                                        bool in_place, const json::Value& args);

// clipboard_copy, clipboard_copy_merged, clipboard_cut, clipboard_paste,
// clipboard_paste_in_place and clipboard_state.
Result<json::Value> handle_session_clipboard(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
