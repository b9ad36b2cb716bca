/*
 * Previews an edited adjustment over the whole document before it is applied. The inspector
 * section takes the record out of widget memory, steps it against the draft, shows any error and
 * puts the record back. A step either asks for a later repaint or renders and uploads a texture.
 * The canvas only reads the stored record, and uses its texture when the draft, the request and
 * the session's revision all agree. Both sides find draft and record through ids built from
 * document identity and controller id, so those ids must come from the same functions.
 */
#include "desktop/panels/layers/shared_adjustment_preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/panels/layers/panel_memory.h"
#include "engine/adjustments/adjustment_preview.h"
#include "engine/document/document.h"
#include "i18n/tr.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// The widget id of the preview shown last.
struct CurrentPreviewSlot {
  std::optional<std::uint32_t> widget_id;
};
// 1 while the preview of a controller is switched on.
struct PreviewSwitch {
  std::uint8_t on = 1;
};

// NaN equals nothing, itself included, so a request with a NaN amount never matches a cached one.
bool amounts_equal(float a, float b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

}  // namespace

// Since the name is not compared, a rename neither restarts the wait nor renders again, and a
// draft that differs from its base by name alone counts as unedited and gets no preview.
bool shared_adjustment_preview_request_equal(const engine::Adjustment& a, const engine::Adjustment& b) {
  const engine::AdjustmentBody& x = a.body;
  const engine::AdjustmentBody& y = b.body;
  return a.id == b.id && x.visible == y.visible && x.opacity == y.opacity && x.node_type == y.node_type &&
         x.filter == y.filter && amounts_equal(x.amount, y.amount) && x.levels == y.levels && x.curves == y.curves &&
         x.hsl == y.hsl && x.quantization == y.quantization && x.target_layer_ids == y.target_layer_ids;
}

namespace {

void render_and_upload(SharedAdjustmentPreview& record, const PreviewServices& services) {
  // Set before anything can fail: a failed render counts as done too, otherwise the next step
  // would run it again in each frame. A retry or a new request clears it.
  record.rendered = true;
  auto pixels = services.render(record.request);
  if (!pixels.ok()) {
    record.error = pixels.error();
    return;
  }
  auto update = update_preview_display_image(record.display_image, *pixels, services.width, services.height,
                                            PreviewRect{0, 0, services.width, services.height});
  if (!update.ok()) {
    record.error = update.error();
    return;
  }
  // A full update makes the texture from the whole image, a partial one writes a region into the
  // texture that is already there. With any other kind the record keeps the texture it has.
  if (update->kind == PreviewUpdateKind::full) {
    auto created = create_preview_texture(services.textures, shared_preview_texture_name, *update->image);
    if (created.ok()) {
      record.texture = *created;
    } else {
      record.error = created.error();
    }
  } else if (update->kind == PreviewUpdateKind::partial) {
    if (!record.texture) {
      record.error = tr_key("Shared adjustment preview texture was lost");
      return;
    }
    if (auto uploaded = upload_preview_texture_region(services.textures, shared_preview_texture_name, *update);
        !uploaded.ok())
      record.error = uploaded.error();
  }
}

}  // namespace

SharedAdjustmentPreview advance_shared_adjustment_preview(std::optional<SharedAdjustmentPreview> cached,
                                                          const engine::Adjustment& draft, std::uint64_t revision,
                                                          const PreviewServices& services) {
  const ui::Instant now = services.clock.now();
  SharedAdjustmentPreview record;
  // The revision counts as well, because the same draft over a changed document gives a different
  // picture.
  if (cached && cached->revision == revision && shared_adjustment_preview_request_equal(cached->request, draft)) {
    record = std::move(*cached);
    // The comparison ignores the name, so it is copied here to keep the cached request in step
    // with the draft.
    record.request.body.name = draft.body.name;
    if (record.rendered) return record;
  } else {
    // A new request; the texture and display image stay for a partial upload.
    if (cached) {
      record.texture = cached->texture;
      record.display_image = std::move(cached->display_image);
    }
    // The new record is unrendered, so the canvas ignores the texture carried over until the next
    // render is done. Each edit restarts the wait: edits at 0, 100 and 200 ms lead to a render at
    // 350 ms at the earliest.
    record.request = draft;
    record.requested_at = now;
    record.revision = revision;
  }
  const auto waited = now - record.requested_at;
  if (waited >= shared_preview_quiet) {
    render_and_upload(record, services);
  } else {
    // Asks for the frame that will do the render, as no input may arrive to cause one. Rounding up
    // keeps it from coming early: 49.3 ms left become 50, while 49 would find the wait unfinished.
    services.repaints.request_repaint_after(
        std::chrono::ceil<ui::Milliseconds>(shared_preview_quiet - waited));
  }
  return record;
}

void retry_shared_adjustment_preview(SharedAdjustmentPreview& record, const PreviewServices& services) {
  record.error.clear();
  record.rendered = false;
  // Backdated by the whole quiet time, so the next step finds 150 ms already waited and renders at
  // once.
  record.requested_at = services.clock.now() - shared_preview_quiet;
  services.repaints.request_repaint();
}

std::uint32_t adjustment_draft_id(std::uint64_t document_identity, std::uint64_t controller_id) {
  return document_widget_id("adjustment-draft", document_identity, controller_id);
}

std::uint32_t shared_preview_id(std::uint64_t document_identity, std::uint64_t controller_id) {
  return document_widget_id("shared-adjustment-preview", document_identity, controller_id);
}

std::optional<SharedAdjustmentPreview> read_shared_adjustment_preview(std::uint32_t widget_id) {
  if (const auto* record = ui::find_widget_state<std::optional<SharedAdjustmentPreview>>(widget_id)) return *record;
  return std::nullopt;
}

std::optional<SharedAdjustmentPreview> take_shared_adjustment_preview(std::uint32_t widget_id) {
  std::optional<SharedAdjustmentPreview> taken;
  if (auto* record = ui::find_widget_state<std::optional<SharedAdjustmentPreview>>(widget_id)) {
    taken = std::move(*record);
    // Moving out of the stored optional leaves it engaged with a moved-from record, so the entry
    // itself has to go too.
    ui::forget_widget_state(widget_id);
  }
  return taken;
}

void store_shared_adjustment_preview(std::uint32_t widget_id, SharedAdjustmentPreview record) {
  ui::widget_state<std::optional<SharedAdjustmentPreview>>(widget_id) = std::move(record);
}

void remove_shared_adjustment_preview(std::uint32_t widget_id) { ui::forget_widget_state(widget_id); }

namespace {

PreviewServices app_preview_services(App& app) {
  application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  // Holds references to the app's objects, and the lambda captures the document by reference, so
  // build it for each call and do not keep it.
  return PreviewServices{app.clock(), app.environment.windows.textures(), app.environment.main_window.repaints(),
                         [&document](const engine::Adjustment& draft) {
                           return engine::render_adjustment_preview(document, draft.id, draft.body);
                         },
                         static_cast<std::uint32_t>(document.width), static_cast<std::uint32_t>(document.height)};
}

}  // namespace

void show_shared_adjustment_preview_section(App& app, const AdjustmentDraft& draft, bool allowed) {
  const std::uint64_t identity = app.session().document.identity;
  const std::uint64_t controller = draft.draft.id;
  const std::uint32_t record_id = shared_preview_id(identity, controller);

  // Keyed by document and controller, apart from the record, so the switch keeps its setting when
  // the record is removed below.
  PreviewSwitch& preview_switch =
      ui::widget_state<PreviewSwitch>(document_widget_id("shared-adjustment-preview-enabled", identity, controller));
  bool on = preview_switch.on != 0;
  if (ui::fitted_check_box(tr("Preview shared adjustment"), &on)) preview_switch.on = on ? 1 : 0;

  CurrentPreviewSlot& current = ui::widget_state<CurrentPreviewSlot>(ImHashStr("shared-adjustment-preview-current"));
  // The slot's key names no document, so going from controller 7 to 9, or to another document,
  // drops the former preview here.
  if (current.widget_id && *current.widget_id != record_id) remove_shared_adjustment_preview(*current.widget_id);
  current.widget_id = record_id;

  if (!on || !allowed || shared_adjustment_preview_request_equal(draft.draft, draft.base)) {
    // The request time goes with the record, so a preview wanted again later waits the full 150
    // ms.
    remove_shared_adjustment_preview(record_id);
    return;
  }
  const PreviewServices services = app_preview_services(app);
  // Between this take and the store below nothing may return, or the record would be lost with its
  // texture and error.
  SharedAdjustmentPreview record =
      advance_shared_adjustment_preview(take_shared_adjustment_preview(record_id), draft.draft, draft.revision, services);
  if (!record.error.empty()) {
    ImGui::TextUnformatted(tr(record.error));
    if (ImGui::Button(tr("Retry Preview"))) retry_shared_adjustment_preview(record, services);
  }
  store_shared_adjustment_preview(record_id, std::move(record));
}

std::optional<ui::TextureInfo> canvas_shared_preview_texture(const App& app) {
  const application::PaintingSession& session = app.session();
  if (!session.contact.idle()) return std::nullopt;
  const std::uint64_t identity = session.document.identity;
  const LayersPanelActiveItem active = read_layers_panel_item(identity);
  if (active.kind != ActiveItemKind::adjustment) return std::nullopt;
  const auto* draft = ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, active.id));
  if (draft == nullptr || draft->revision != session.revision ||
      shared_adjustment_preview_request_equal(draft->draft, draft->base))
    return std::nullopt;
  const auto record = read_shared_adjustment_preview(shared_preview_id(identity, active.id));
  // The record is stepped only when the section is shown, so a stored one can lag behind the draft
  // or the document and is checked against both.
  if (!record || record->revision != session.revision || !record->rendered || !record->error.empty() ||
      !shared_adjustment_preview_request_equal(record->request, draft->draft))
    return std::nullopt;
  return record->texture;
}

}  // namespace tavelu::desktop
