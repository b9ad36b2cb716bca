/*
 * Drives a tool library through one pointer event at a time and decides what becomes of the
 * contact afterwards. run_tool_event builds the sample, a lease context and a host table on its
 * stack, calls the library, and checks the whole answer before any colour or view change reaches
 * the session. While the call runs, the library reaches back through the table's callbacks, which
 * find the document and session through the context. A contact that goes on is moved into the
 * slot; one that ends commits its history and returns its instance to the session's cache, and a
 * failed one is rolled back and its instance destroyed.
 */
#include "application/session/tool_contact.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/session/brush_parameters.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "engine/contact/contact_leases.h"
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
// The zoom limits are inclusive: exactly 0.02 and exactly 32 are accepted.
constexpr float min_zoom = 0.02f;
constexpr float max_zoom = 32.0f;
// Bounds the resulting pan on either side of zero, not the step the tool asks for.
constexpr float max_pan = 1000000.0f;

// The host's state for one handle_event call; the table's user data. The
// leases themselves are the document's (engine/contact).
struct ContactContext {
  // The callbacks receive only an opaque pointer, so what they need of the event is gathered here.
  // It lives on run_tool_event's stack, so a library must not keep the table or its user data
  // after the event returns.
  engine::LeaseContact lease;
  PaintingSession* session = nullptr;
};

ContactContext* context_of(void* user_data) { return static_cast<ContactContext*>(user_data); }

// One lease callback of the table: the engine's lease of that kind on the
// event's contact, a refusal without one.
template <typename Visit, uint32_t (*lease)(engine::LeaseContact*, const EditRegion*, Visit, void*)>
uint32_t host_lease(void* user_data, const EditRegion* region, Visit visit, void* data) noexcept {
  // A nonzero answer is a refusal. The function is noexcept because a C-style table calls it, and
  // an exception must not cross into the library.
  ContactContext* context = context_of(user_data);
  return context == nullptr ? 1 : lease(&context->lease, region, visit, data);
}

constexpr auto host_lease_target_pixels = host_lease<ToolLeaseVisit, engine::lease_layer_pixels>;
constexpr auto host_lease_target_pixels_with_origin = host_lease<ToolOriginLeaseVisit, engine::lease_layer_origins>;
constexpr auto host_lease_target_mask = host_lease<ToolLeaseVisit, engine::lease_mask_region>;
constexpr auto host_lease_target_mask_with_origin = host_lease<ToolOriginLeaseVisit, engine::lease_mask_origins>;

// A transparent pixel answers 0 and leaves `rgb` as it was; a refusal sets
// the failed flag without an error of its own.
uint32_t host_sample_contact_color(void* user_data, float x, float y, uint32_t* rgb) noexcept {
  ContactContext* context = context_of(user_data);
  if (context == nullptr || rgb == nullptr) return 1;
  engine::LeaseContact& lease = context->lease;
  // Sampling is refused while the lease contact is busy. The failed flag makes check_event_result
  // reject the event even if the tool ignores this refusal and reports success.
  if (lease.busy) {
    lease.failed = true;
    return 1;
  }
  auto sampled = sample_composite_color(*context->session, x, y);
  if (!sampled.ok()) {
    lease.failed = true;
    return 1;
  }
  // Two levels are unwrapped: the outer result was checked above, the inner optional is empty for
  // a transparent pixel.
  if (*sampled) *rgb = **sampled;
  return 0;
}

// The phase is passed as its number, so the PointerPhase values must agree with those the tool
// interface expects. A sample without view coordinates repeats its canvas ones: x = 12 with no
// view_x gives view_x = 12.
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
  // An error recorded by a lease comes first, as it says more than the tool's own status, which
  // may even be 0 when the tool overlooked the refusal.
  if (context.lease.error) return context.lease.error;
  if (status != 0 || context.lease.failed)
    return make_action_error("tool_plugin", "Point tool failed (status " + std::to_string(status) + ", library " +
                                                contact.instance->library().path() + ")");
  const uint32_t flags = result.flags;
  // Painting and hand exclude each other, and a colour has to fit in 24 bits: 16777215 (0xFFFFFF)
  // passes, 16777216 does not. The colour is checked even when the tool did not set the colour
  // flag.
  if (flags > known_flags || ((flags & flag_painting) != 0 && (flags & flag_hand) != 0) || result.color >= (1u << 24))
    return tool_failure("Tool returned invalid flags or color");
  if ((flags & flag_view) != 0) {
    const engine::View& view = session.view;
    // Finiteness is tested first because a NaN would slip through the range comparisons. The pan
    // limit applies to the sum: a pan_x of 999990 with a pan_dx of 20 gives 1000010 and is
    // refused.
    const bool bad = !std::isfinite(result.zoom) || result.zoom < min_zoom || result.zoom > max_zoom ||
                     !std::isfinite(result.pan_dx) || !std::isfinite(result.pan_dy) ||
                     std::fabs(view.pan_x + result.pan_dx) > max_pan || std::fabs(view.pan_y + result.pan_dy) > max_pan;
    if (bad) return tool_failure("Tool returned an invalid view");
  }
  const bool ending = sample.phase == PointerPhase::up || sample.phase == PointerPhase::cancel;
  const bool continues = (flags & (flag_painting | flag_hand)) != 0;
  // An up or cancel may not keep the contact going, painting needs a writable contact, and the
  // hand flag belongs to the hand tool alone.
  if ((ending && continues) || ((flags & flag_painting) != 0 && !contact.writable) ||
      ((flags & flag_hand) != 0 && contact.effective_tool != ToolKind::hand))
    return tool_failure("Tool returned an invalid contact state");
  return std::nullopt;
}

// Undoes every pixel the contact wrote; the dirty flag stays as it was.
void roll_back_contact(engine::Document& document) {
  // Without a pending history entry there are no pixels to put back, and only the contact state is
  // reset.
  if (document.history.pending) {
    // Moved out and cleared before it is applied, so the document no longer holds as pending the
    // entry being put back.
    engine::DocumentState pending = std::move(*document.history.pending);
    document.history.pending.reset();
    // Saved around the call because applying a history entry can change the flag, and a contact
    // that left nothing behind must not make the document look edited or saved.
    const bool modified = document.modified;
    (void)engine::apply_history_entry(document, std::move(pending));
    document.modified = modified;
  }
  document.contact = engine::ContactState{};
}

void cache_instance(PaintingSession& session, std::string key, std::unique_ptr<ToolInstance> instance) {
  // An instance already cached under the key is replaced and thereby destroyed.
  session.contact.tool_instances.insert_or_assign(std::move(key), std::move(instance));
}

}  // namespace

// The size in the header tells the library how far it may read, so it has to cover the fields
// filled for this contact. Origin leases decide it first: a mask contact with origins gets the
// origin size, TAVELU_ORIGIN_A8 and both mask callbacks, while its RGBA origin callback stays
// null.
ToolHostTable make_tool_host_table(engine::ContactTarget target, bool origin, void* user_data) {
  const bool a8 = target == engine::ContactTarget::raster_mask;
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
  if (!library->tables().tools) return fail(tool_failure("Library has no point-by-point tool interface"));
  // Copied, not referenced: the library pointer is moved away in the return expression, where the
  // table's destroy function is still read and the instance takes its own copy.
  const ToolTableV1 table = *library->tables().tools;
  ToolState* state = table.create_tool();
  if (state == nullptr) return fail(tool_failure("Tool instance initialization failed"));
  return std::make_unique<ToolInstance>(plugins::LibraryObject<ToolState>(std::move(library), state, table.destroy_tool),
                                        table);
}

// The contact is taken by value, so this call owns its instance: a return that neither stores nor
// caches it destroys it, which is how a failure gets rid of a tool state that can no longer be
// relied on.
Status run_tool_event(std::optional<ToolContact>& slot, PaintingSession& session, ToolContact contact,
                      const Pointer& sample, const StrokeSettings* settings) {
  const ToolSample tool_sample = make_tool_sample(session, sample);
  ContactContext context;
  context.session = &session;
  engine::LeaseContact& lease = context.lease;
  lease.document = &session.document;
  lease.target = contact.target;
  lease.identity = contact.mask_lease;
  lease.writable = contact.writable;
  // Origins are offered only to a contact that writes, and only when its instance carries the
  // origin flag. The same value picks the table's layout below, so leases and table agree.
  lease.origins = contact.writable && contact.instance->origin_flag != 0;
  lease.read_only = session.read_only_depth != 0;
  const ToolHostTable table = make_tool_host_table(contact.target, lease.origins, &context);
  ToolEventResult result{};
  const int32_t status = contact.instance->table().handle_event(contact.instance->state(), contact.tool_number,
                                                                &tool_sample, settings, &table, &result);

  // Checked before anything is applied, so a rejected event changes neither colour nor view. Only
  // a writable contact is rolled back, as the others write no pixels.
  if (std::optional<ActionError> fault = check_event_result(session, contact, context, status, result, sample)) {
    if (contact.writable) roll_back_contact(session.document);
    return fail(std::move(*fault));
  }
  if ((result.flags & flag_color) != 0) session.parameters.color = brush_color_text(result.color);
  if ((result.flags & flag_view) != 0) {
    session.view.zoom = result.zoom;
    // Zoom is an absolute value while pan is a step added to the current one, matching the sum
    // that was checked. Leaving fit mode marks the view as set by hand.
    session.view.pan_x += result.pan_dx;
    session.view.pan_y += result.pan_dy;
    session.view.fit = false;
  }
  contact.last_flags = result.flags;
  contact.last_sample = sample;
  // Both halves are needed: a down or move answered without painting or hand ends the contact here
  // just as an up does.
  const bool alive = (sample.phase == PointerPhase::down || sample.phase == PointerPhase::move) &&
                     (result.flags & (flag_painting | flag_hand)) != 0;
  if (alive) {
    // Whatever the slot still held is destroyed before the new contact moves in.
    release_tool_contact(slot);
    slot = std::move(contact);
    return {};
  }
  // Reached when the contact ended without a fault. The pending entry becomes a history step, then
  // the instance is cached under its key so that a later contact can take it up again.
  if (contact.writable) engine::commit_pending_history_entry(session.document);
  cache_instance(session, std::move(contact.instance_key), std::move(contact.instance));
  return {};
}

// Neither commits nor rolls back: pixels already written and a pending history entry stay with the
// document, so a caller that needs them settled must do that itself.
void release_tool_contact(std::optional<ToolContact>& slot) { slot.reset(); }

void release_cached_tool_instances(PaintingSession& session) {
  // Takes the instances out one by one, so each is already gone from the map before the next is
  // destroyed. An instance held by a running contact is not in this map and is unaffected.
  auto& instances = session.contact.tool_instances;
  while (!instances.empty()) instances.erase(instances.begin());
}

}  // namespace tavelu::application
