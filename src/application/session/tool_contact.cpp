#include "application/session/tool_contact.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/session/brush_parameters.h"
#include "application/session/contact_admission.h"
#include "application/session/layer_edit_admission.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "engine/brush/brush_parameters.h"
#include "engine/document/document_limits.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"

namespace tavelu::application {

namespace {

using engine::ToolKind;

constexpr uint32_t flag_painting = TAVELU_RESULT_PAINTING;
constexpr uint32_t flag_hand = TAVELU_RESULT_HAND;
constexpr uint32_t flag_color = TAVELU_RESULT_COLOR_PICKED;
constexpr uint32_t flag_view = TAVELU_RESULT_VIEW_CHANGED;
constexpr uint32_t known_flags = flag_painting | flag_hand | flag_color | flag_view;
constexpr float min_zoom = 0.02f;
constexpr float max_zoom = 32.0f;
constexpr float max_pan = 1000000.0f;

// The host's state for one handle_event call; the table's user data.
struct ContactContext {
  ContactTarget target = ContactTarget::rgba;
  MaskLeaseIdentity mask_lease{};
  std::optional<ActionError> recorded_error;
  PaintingSession* session = nullptr;
  bool busy = false;
  bool failed = false;
  bool writable = false;
  bool origin = false;
};

ContactContext* context_of(void* user_data) { return static_cast<ContactContext*>(user_data); }

uint32_t refuse(ContactContext& context) {
  context.failed = true;
  return 1;
}

uint32_t record(ContactContext& context, ActionError error) {
  context.recorded_error = std::move(error);
  return refuse(context);
}

// The checks every lease makes before anything else; 0 to go on.
uint32_t lease_preconditions(ContactContext& context, const void* visit, const EditRegion* region, bool origin) {
  if (context.busy || visit == nullptr || region == nullptr || !context.writable ||
      context.session->read_only_depth != 0 || (origin && !context.origin))
    return refuse(context);
  return 0;
}

engine::PixelRegion pixel_region(const EditRegion& region) {
  return engine::PixelRegion{region.x, region.y, region.width, region.height};
}

RasterView live_view(const engine::Document& document, const engine::PixelRegion& region) {
  uint32_t* plane = const_cast<uint32_t*>(document.layers.rasters[document.layers.active].pixels.data());
  RasterView view{};
  view.data = plane + region.y * document.width + region.x;
  view.len = (region.h - 1) * document.width + region.w;
  view.width = static_cast<uint32_t>(region.w);
  view.height = static_cast<uint32_t>(region.h);
  view.stride = static_cast<uint32_t>(document.width);
  view.x = static_cast<uint32_t>(region.x);
  view.y = static_cast<uint32_t>(region.y);
  return view;
}

// The part of `view` (of `area`, elements of `element_size` bytes) that
// covers `piece`.
RasterView sub_view(const RasterView& view, const engine::PixelRegion& area, const engine::PixelRegion& piece,
                    std::size_t element_size) {
  RasterView out = view;
  const uint64_t offset = (piece.y - area.y) * view.stride + (piece.x - area.x);
  out.data = static_cast<unsigned char*>(view.data) + offset * element_size;
  out.len = (piece.h - 1) * view.stride + piece.w;
  out.width = static_cast<uint32_t>(piece.w);
  out.height = static_cast<uint32_t>(piece.h);
  out.x = static_cast<uint32_t>(piece.x);
  out.y = static_cast<uint32_t>(piece.y);
  return out;
}

// Admission, the alpha-locked shortcut and the tile capture shared by the
// two RGBA leases: 0 to go on, 1 refused, or `skip` when nothing may change
// and the visitor is not called.
enum class Admitted { go_on, refused, skip };

Admitted admit_rgba_lease(ContactContext& context, const engine::PixelRegion& region) {
  engine::Document& document = context.session->document;
  auto admitted = check_layer_edit_admission(document, LayerEdit::pixels, document.layers.active);
  if (!admitted.ok()) {
    record(context, std::move(admitted).error());
    return Admitted::refused;
  }
  if (engine::locked_region_is_transparent(document, region)) return Admitted::skip;
  if (!capture_active_layer_tiles(document, region)) {
    refuse(context);
    return Admitted::refused;
  }
  return Admitted::go_on;
}

uint32_t run_visit(ContactContext& context, ToolLeaseVisit visit, void* data, const RasterView& target) {
  context.busy = true;
  const uint32_t answer = visit(data, &target);
  context.busy = false;
  return answer != 0 ? refuse(context) : 0;
}

uint32_t run_origin_visit(ContactContext& context, ToolOriginLeaseVisit visit, void* data, const RasterView& origin,
                          const RasterView& target) {
  const bool failed_before = context.failed;
  context.busy = true;
  const uint32_t answer = visit(data, &origin, &target);
  context.busy = false;
  if (answer != 0) return refuse(context);
  return context.failed && !failed_before ? 1 : 0;
}

uint32_t host_lease_target_pixels(void* user_data, const EditRegion* region, ToolLeaseVisit visit,
                                  void* data) noexcept {
  ContactContext* context = context_of(user_data);
  if (context == nullptr) return 1;
  if (lease_preconditions(*context, reinterpret_cast<const void*>(visit), region, false) != 0) return 1;
  if (context->target == ContactTarget::a8)
    return record(*context, new_action_error("tool_target", "An A8 mask contact cannot borrow mutable RGBA pixels"));
  const engine::PixelRegion area = pixel_region(*region);
  switch (admit_rgba_lease(*context, area)) {
    case Admitted::refused: return 1;
    case Admitted::skip: return 0;
    case Admitted::go_on: break;
  }
  const engine::Document& document = context->session->document;
  if (run_visit(*context, visit, data, live_view(document, area)) != 0) return 1;
  return region_tiles_captured(document, area) ? 0 : refuse(*context);
}

// The region cut into its 64 x 64 tiles, top row first, left to right.
template <typename Visit>
uint32_t for_each_tile(const engine::PixelRegion& region, Visit&& visit) {
  if (region.w == 0 || region.h == 0) return 0;
  const uint64_t side = engine::kTileSize;
  for (uint64_t ty = region.y / side; ty <= (region.y + region.h - 1) / side; ++ty) {
    for (uint64_t tx = region.x / side; tx <= (region.x + region.w - 1) / side; ++tx) {
      const uint64_t x0 = std::max(region.x, tx * side);
      const uint64_t y0 = std::max(region.y, ty * side);
      const uint64_t x1 = std::min(region.x + region.w, (tx + 1) * side);
      const uint64_t y1 = std::min(region.y + region.h, (ty + 1) * side);
      if (visit(engine::PixelRegion{x0, y0, x1 - x0, y1 - y0}) != 0) return 1;
    }
  }
  return 0;
}

uint32_t host_lease_target_pixels_with_origin(void* user_data, const EditRegion* region, ToolOriginLeaseVisit visit,
                                              void* data) noexcept {
  ContactContext* context = context_of(user_data);
  if (context == nullptr) return 1;
  if (lease_preconditions(*context, reinterpret_cast<const void*>(visit), region, true) != 0) return 1;
  if (context->target == ContactTarget::a8)
    return record(*context, new_action_error("tool_target", "An A8 contact cannot borrow RGBA origins"));
  const engine::PixelRegion area = pixel_region(*region);
  switch (admit_rgba_lease(*context, area)) {
    case Admitted::refused: return 1;
    case Admitted::skip: return 0;
    case Admitted::go_on: break;
  }
  engine::Document& document = context->session->document;
  const uint32_t walked = for_each_tile(area, [&](const engine::PixelRegion& piece) -> uint32_t {
    auto origin = lease_raster_origin_tile(document, piece);
    if (!origin.ok()) return record(*context, make_action_error("tool_origin", std::move(origin).error()));
    return run_origin_visit(*context, visit, data, *origin, live_view(document, piece));
  });
  if (walked != 0) return 1;
  return region_tiles_captured(document, area) ? 0 : refuse(*context);
}

uint32_t host_lease_target_mask(void* user_data, const EditRegion* region, ToolLeaseVisit visit, void* data) noexcept {
  ContactContext* context = context_of(user_data);
  if (context == nullptr) return 1;
  if (lease_preconditions(*context, reinterpret_cast<const void*>(visit), region, false) != 0) return 1;
  if (context->target == ContactTarget::rgba)
    return record(*context, new_action_error("tool_target", "An RGBA contact cannot borrow a mutable A8 mask"));
  auto view = lease_mask_region(context->session->document, context->mask_lease, pixel_region(*region));
  if (!view.ok()) return record(*context, make_action_error("mask_lease", std::move(view).error()));
  return run_visit(*context, visit, data, *view);
}

uint32_t host_lease_target_mask_with_origin(void* user_data, const EditRegion* region, ToolOriginLeaseVisit visit,
                                            void* data) noexcept {
  ContactContext* context = context_of(user_data);
  if (context == nullptr) return 1;
  if (lease_preconditions(*context, reinterpret_cast<const void*>(visit), region, true) != 0) return 1;
  if (context->target == ContactTarget::rgba)
    return record(*context, new_action_error("tool_target", "An RGBA contact cannot borrow A8 origins"));
  engine::Document& document = context->session->document;
  const engine::PixelRegion area = pixel_region(*region);
  auto whole = lease_mask_region(document, context->mask_lease, area);
  if (!whole.ok()) return record(*context, make_action_error("mask_lease", std::move(whole).error()));
  return for_each_tile(area, [&](const engine::PixelRegion& piece) -> uint32_t {
    auto origin = lease_mask_origin_tile(document, context->mask_lease, piece);
    if (!origin.ok()) return record(*context, make_action_error("mask_lease", std::move(origin).error()));
    return run_origin_visit(*context, visit, data, *origin, sub_view(*whole, area, piece, 1));
  });
}

uint32_t host_sample_contact_color(void* user_data, float x, float y, uint32_t* rgb) noexcept {
  ContactContext* context = context_of(user_data);
  if (context == nullptr || rgb == nullptr) return 1;
  if (context->busy) return refuse(*context);
  auto sampled = sample_composite_color(*context->session, x, y);
  if (!sampled.ok()) return refuse(*context);
  if (*sampled) *rgb = **sampled;
  return 0;
}

ToolSample make_tool_sample(const PaintingSession& session, const Pointer& sample) {
  ToolSample out{};
  out.phase = static_cast<uint32_t>(sample.phase);
  out.buttons = (sample.pen ? TAVELU_BUTTON_PEN : 0u) | (sample.eraser ? TAVELU_BUTTON_ERASER : 0u);
  out.x = sample.x;
  out.y = sample.y;
  out.pressure = sample.pressure;
  out.time = sample.time;
  out.view_x = sample.view_x.value_or(sample.x);
  out.view_y = sample.view_y.value_or(sample.y);
  out.canvas_width = static_cast<uint32_t>(session.document.width);
  out.canvas_height = static_cast<uint32_t>(session.document.height);
  out.zoom = session.view.zoom;
  return out;
}

ActionError tool_failure(std::string_view message) { return new_action_error("tool_plugin", message); }

// The first fault of what the tool answered, in the order the checks are made.
std::optional<ActionError> check_event_result(const PaintingSession& session, const ToolContact& contact,
                                              const ContactContext& context, int32_t status,
                                              const ToolEventResult& result, const Pointer& sample) {
  if (context.recorded_error) return context.recorded_error;
  if (status != 0 || context.failed)
    return make_action_error("tool_plugin", "Point tool failed (status " + std::to_string(status) + ", DLL " +
                                                contact.instance->library().path() + ")");
  const uint32_t flags = result.flags;
  if (flags > known_flags || ((flags & flag_painting) != 0 && (flags & flag_hand) != 0) || result.color >= (1u << 24))
    return tool_failure("Tool returned invalid flags or color");
  if ((flags & flag_view) != 0) {
    const engine::View& view = session.view;
    const bool bad = !std::isfinite(result.zoom) || result.zoom < min_zoom || result.zoom > max_zoom ||
                     !std::isfinite(result.pan_dx) || !std::isfinite(result.pan_dy) ||
                     std::fabs(view.pan_x + result.pan_dx) > max_pan || std::fabs(view.pan_y + result.pan_dy) > max_pan;
    if (bad) return tool_failure("Tool returned an invalid view");
  }
  const bool ending = sample.phase == PointerPhase::up || sample.phase == PointerPhase::cancel;
  const bool continues = (flags & (flag_painting | flag_hand)) != 0;
  if ((ending && continues) || ((flags & flag_painting) != 0 && !contact.writable) ||
      ((flags & flag_hand) != 0 && contact.effective_tool != ToolKind::hand))
    return tool_failure("Tool returned an invalid contact state");
  return std::nullopt;
}

// Undoes every pixel the contact wrote; the dirty flag stays as it was.
void roll_back_contact(engine::Document& document) {
  if (document.history.pending) {
    engine::DocumentState pending = std::move(*document.history.pending);
    document.history.pending.reset();
    const bool modified = document.modified;
    (void)engine::apply_history_entry(document, std::move(pending));
    document.modified = modified;
  }
  document.contact = engine::ContactState{};
}

void cache_instance(PaintingSession& session, std::string key, std::unique_ptr<ToolInstance> instance) {
  session.contact.tool_instances.insert_or_assign(std::move(key), std::move(instance));
}

}  // namespace

ToolHostTable make_tool_host_table(ContactTarget target, bool origin, void* user_data) {
  const bool a8 = target == ContactTarget::a8;
  ToolHostTable table{};
  table.header.version = TAVELU_ABI_VERSION;
  table.header.size = origin ? TAVELU_TOOL_HOST_SIZE_ORIGIN : (a8 ? TAVELU_TOOL_HOST_SIZE_A8 : TAVELU_TOOL_HOST_SIZE_RGBA);
  table.user_data = user_data;
  table.lease_target_pixels = host_lease_target_pixels;
  table.sample_contact_color = host_sample_contact_color;
  table.lease_target_mask = a8 ? host_lease_target_mask : nullptr;
  table.origin_flags = origin ? (a8 ? TAVELU_ORIGIN_A8 : TAVELU_ORIGIN_RGBA) : 0u;
  table.origin_tile_side = TAVELU_ORIGIN_TILE_SIDE;
  table.lease_target_pixels_with_origin = origin && !a8 ? host_lease_target_pixels_with_origin : nullptr;
  table.lease_target_mask_with_origin = origin && a8 ? host_lease_target_mask_with_origin : nullptr;
  return table;
}

Result<std::unique_ptr<ToolInstance>> create_tool_instance(std::shared_ptr<const plugins::PluginLibrary> library) {
  if (!library->tables().tools) return fail(tool_failure("DLL has no point-by-point tool interface"));
  const ToolTableV1 table = *library->tables().tools;
  ToolState* state = table.create_tool();
  if (state == nullptr) return fail(tool_failure("Tool instance initialization failed"));
  return std::make_unique<ToolInstance>(plugins::LibraryObject<ToolState>(std::move(library), state, table.destroy_tool),
                                        table);
}

Status run_tool_event(std::optional<ToolContact>& slot, PaintingSession& session, ToolContact contact,
                      const Pointer& sample, const StrokeSettings* settings) {
  const ToolSample tool_sample = make_tool_sample(session, sample);
  ContactContext context;
  context.target = contact.target;
  context.mask_lease = contact.mask_lease;
  context.session = &session;
  context.writable = contact.writable;
  context.origin = contact.writable && contact.instance->origin_flag != 0;
  const ToolHostTable table = make_tool_host_table(contact.target, context.origin, &context);
  ToolEventResult result{};
  const int32_t status = contact.instance->table().handle_event(contact.instance->state(), contact.tool_number,
                                                                &tool_sample, settings, &table, &result);

  if (std::optional<ActionError> fault = check_event_result(session, contact, context, status, result, sample)) {
    if (contact.writable) roll_back_contact(session.document);
    return fail(std::move(*fault));
  }
  if ((result.flags & flag_color) != 0) session.parameters.color = brush_color_text(result.color);
  if ((result.flags & flag_view) != 0) {
    session.view.zoom = result.zoom;
    session.view.pan_x += result.pan_dx;
    session.view.pan_y += result.pan_dy;
    session.view.fit = false;
  }
  contact.last_flags = result.flags;
  contact.last_sample = sample;
  const bool alive = (sample.phase == PointerPhase::down || sample.phase == PointerPhase::move) &&
                     (result.flags & (flag_painting | flag_hand)) != 0;
  if (alive) {
    release_tool_contact(slot);
    slot = std::move(contact);
    return {};
  }
  if (contact.writable) engine::commit_pending_history_entry(session.document);
  cache_instance(session, std::move(contact.instance_key), std::move(contact.instance));
  return {};
}

void release_tool_contact(std::optional<ToolContact>& slot) { slot.reset(); }

void release_cached_tool_instances(PaintingSession& session) {
  auto& instances = session.contact.tool_instances;
  while (!instances.empty()) instances.erase(instances.begin());
}

bool needs_extended_tool_options(const engine::Parameters& parameters) {
  const engine::BrushVariation& variation = parameters.variation;
  // Comparisons with 0 are false for a NaN, so a NaN counts as set.
  const auto set = [](float value) { return !(value == 0.0f); };
  return parameters.adaptive_stabilizer || set(variation.size) || set(variation.opacity) || set(variation.angle) ||
         set(variation.scatter) || set(variation.color) || variation.seed != 0;
}

}  // namespace tavelu::application
