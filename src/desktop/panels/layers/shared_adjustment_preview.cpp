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
#include "ui/widgets/widget_memory.h"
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

constexpr std::uint64_t display_pixel_limit = 16'777'216;

bool amounts_equal(float a, float b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

}  // namespace

bool shared_adjustment_preview_request_equal(const engine::Adjustment& a, const engine::Adjustment& b) {
  const engine::AdjustmentBody& x = a.body;
  const engine::AdjustmentBody& y = b.body;
  return a.id == b.id && x.visible == y.visible && x.opacity == y.opacity && x.node_type == y.node_type &&
         x.filter == y.filter && amounts_equal(x.amount, y.amount) && x.levels == y.levels && x.curves == y.curves &&
         x.hsl == y.hsl && x.quantization == y.quantization && x.target_layer_ids == y.target_layer_ids;
}

PreviewDisplayUpdate update_preview_display_image(std::shared_ptr<PreviewDisplayImage>& image,
                                                  std::span<const std::uint32_t> pixels, std::uint32_t width,
                                                  std::uint32_t height) {
  const std::uint64_t count = static_cast<std::uint64_t>(width) * height;
  if (count > display_pixel_limit || pixels.size() != count)
    return std::string(tr_key("Preview CPU display image exceeds its 64 MiB limit or has invalid storage"));
  GuiImage composed = flatten_preview_image(std::vector<std::uint32_t>(pixels.begin(), pixels.end()), width, height);
  const bool comparable = image && image->width == width && image->height == height && image.use_count() == 1;
  if (!comparable) {
    image = std::make_shared<PreviewDisplayImage>(PreviewDisplayImage{width, height, std::move(composed.rgba)});
    return PreviewFullImage{};
  }
  // The bounding rectangle of the texels that differ.
  std::uint32_t x0 = width, y0 = height, x1 = 0, y1 = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width * 4;
    for (std::uint32_t x = 0; x < width; ++x) {
      if (std::memcmp(&image->rgba[row + x * 4], &composed.rgba[row + x * 4], 4) == 0) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x + 1);
      y1 = std::max(y1, y + 1);
    }
  }
  if (x1 == 0) return PreviewUnchanged{};
  image->rgba = std::move(composed.rgba);
  if (x0 == 0 && y0 == 0 && x1 == width && y1 == height) return PreviewFullImage{};
  PreviewChangedRect changed{{x0, y0, x1 - x0, y1 - y0}, {}};
  changed.rgba.reserve(static_cast<std::size_t>(changed.rect.width) * changed.rect.height * 4);
  for (std::uint32_t y = y0; y < y1; ++y) {
    const auto* from = &image->rgba[(static_cast<std::size_t>(y) * width + x0) * 4];
    changed.rgba.insert(changed.rgba.end(), from, from + static_cast<std::size_t>(changed.rect.width) * 4);
  }
  return changed;
}

namespace {

void render_and_upload(SharedAdjustmentPreview& record, const PreviewServices& services) {
  record.rendered = true;
  auto pixels = services.render(record.request);
  if (!pixels.ok()) {
    record.error = pixels.error();
    return;
  }
  PreviewDisplayUpdate update = update_preview_display_image(record.display_image, *pixels, services.width,
                                                             services.height);
  if (auto* failure = std::get_if<std::string>(&update)) {
    record.error = *failure;
  } else if (std::holds_alternative<PreviewFullImage>(update)) {
    auto uploaded = services.textures.upload(shared_preview_texture_name, record.display_image->width,
                                             record.display_image->height, record.display_image->rgba);
    if (uploaded.ok()) {
      record.texture = *uploaded;
    } else {
      record.error = uploaded.error();
    }
  } else if (auto* changed = std::get_if<PreviewChangedRect>(&update)) {
    if (!record.texture) {
      record.error = tr_key("Shared adjustment preview texture was lost");
      return;
    }
    if (auto updated = services.textures.update(shared_preview_texture_name, changed->rect, changed->rgba);
        !updated.ok())
      record.error = updated.error();
  }
}

}  // namespace

SharedAdjustmentPreview advance_shared_adjustment_preview(std::optional<SharedAdjustmentPreview> cached,
                                                          const engine::Adjustment& draft, std::uint64_t revision,
                                                          const PreviewServices& services) {
  const ui::Instant now = services.clock.now();
  SharedAdjustmentPreview record;
  if (cached && cached->revision == revision && shared_adjustment_preview_request_equal(cached->request, draft)) {
    record = std::move(*cached);
    record.request.body.name = draft.body.name;
    if (record.rendered) return record;
  } else {
    // A new request; the texture and display image stay for a partial upload.
    if (cached) {
      record.texture = cached->texture;
      record.display_image = std::move(cached->display_image);
    }
    record.request = draft;
    record.requested_at = now;
    record.revision = revision;
  }
  const auto waited = now - record.requested_at;
  if (waited >= shared_preview_quiet) {
    render_and_upload(record, services);
  } else {
    services.repaints.request_repaint_after(
        std::chrono::ceil<ui::Milliseconds>(shared_preview_quiet - waited));
  }
  return record;
}

void retry_shared_adjustment_preview(SharedAdjustmentPreview& record, const PreviewServices& services) {
  record.error.clear();
  record.rendered = false;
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

  PreviewSwitch& preview_switch =
      ui::widget_state<PreviewSwitch>(document_widget_id("shared-adjustment-preview-enabled", identity, controller));
  bool on = preview_switch.on != 0;
  if (ImGui::Checkbox(tr("Preview shared adjustment"), &on)) preview_switch.on = on ? 1 : 0;

  CurrentPreviewSlot& current = ui::widget_state<CurrentPreviewSlot>(ImHashStr("shared-adjustment-preview-current"));
  if (current.widget_id && *current.widget_id != record_id) remove_shared_adjustment_preview(*current.widget_id);
  current.widget_id = record_id;

  if (!on || !allowed || shared_adjustment_preview_request_equal(draft.draft, draft.base)) {
    remove_shared_adjustment_preview(record_id);
    return;
  }
  const PreviewServices services = app_preview_services(app);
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
  if (!record || record->revision != session.revision || !record->rendered || !record->error.empty() ||
      !shared_adjustment_preview_request_equal(record->request, draft->draft))
    return std::nullopt;
  return record->texture;
}

}  // namespace tavelu::desktop
