/*
 * Takes pointer samples to the tool that handles them and into the replay journal.
 * handle_pointer_event validates a sample, prepares the journal, runs the tool on the contact in
 * the slot or starts a new one, and then batches the sample. The journal has to be prepared before
 * the tool runs, because the snapshot taken there is what a refused stroke is rolled back to. Tool
 * instances move between a cache keyed by plugin and the live contact. Other actions use the
 * functions further down to end a contact before they change the document.
 */
#include "application/session/painting_contact.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "application/movement/movement_arguments.h"
#include "application/adjustments/adjustment_validation.h"
#include "application/session/brush_parameters.h"
#include "application/session/painting_session.h"
#include "application/session/replay_hooks.h"
#include "common/arguments.h"
#include "engine/composition/derivation.h"
#include "engine/contact/paint_admission.h"
#include "engine/contact/tool_options.h"
#include "engine/render/display_render.h"
#include "engine/render/mask_render_storage.h"
#include "engine/history/history.h"

namespace tavelu::application {

namespace {

using engine::ToolKind;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t over_8ms_us = 8000;
// The desktop keeps batching while the recording contact is completed, up to this many samples.
constexpr std::size_t desktop_batch_limit = 1023;

// Tools outside this pair skip the layer edit, alpha lock and visibility checks and open no
// pending edit.
bool paints_pixels(ToolKind tool) { return tool == ToolKind::brush || tool == ToolKind::eraser; }

// A contact paints the targeted raster mask instead of the active layer.
bool targets_mask(const engine::Document& document) {
  return document.masks.state.target.kind == engine::PaintTarget::Kind::kMask;
}

bool is_desktop(const PaintingSession& session) { return session.client_name == desktop_client; }

// Counters stick at the maximum instead of wrapping to small values. The test subtracts first
// because a + b could itself overflow.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t elapsed_us(Clock::time_point start) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  // A negative span would become a huge number in the unsigned cast, so it counts as 0.
  return elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed);
}

std::string error_text(const ActionError& error) { return error.code + ": " + error.message; }

bool inside_canvas(const engine::Document& document, float x, float y) {
  // The far edges are outside: on a canvas 100 wide, x = 99.9 is in and x = 100 is out. NaN fails
  // the comparisons and so is outside.
  return x >= 0.0f && y >= 0.0f && x < static_cast<float>(document.width) && y < static_cast<float>(document.height);
}

Status outside_canvas() { return fail(new_action_error("outside_canvas", "Stroke starts outside the canvas")); }

// Polls the journal's writer until it reports no more work.
Status drain_writer(PaintingSession& session, bool blocking) {
  for (;;) {
    // A writer error ends the loop at once and goes to the caller.
    auto more = poll_replay_writer(session, blocking);
    if (!more.ok()) return fail(std::move(more).error());
    if (!*more) return {};
  }
}

std::optional<ToolRegistration> find_registration(const PaintingSession& session, const Pointer& sample,
                                                  ToolKind tool) {
  if (session.registry == nullptr) return std::nullopt;
  const std::string_view kind_name = tool_kind_name(tool);
  // An override is looked up by its kind's name; otherwise the id of the selected tool is tried.
  const std::string_view id = sample.tool_override ? kind_name : std::string_view(session.selected_tool);
  if (auto found = session.registry->find_tool_registration(id)) return found;
  // A selected tool whose id has no registration falls back to the one registered under its kind's
  // name.
  return session.registry->find_tool_registration(kind_name);
}

// The adjustment counters move only when the optional holds a value, that is, for a painting tool
// on a document with adjustments.
void count_composition_check(PaintAdmissionCounters& counters, bool reused, std::optional<bool> adjustments_reused) {
  counters.plan_checks = saturating_add(counters.plan_checks, 1);
  counters.plan_hits = saturating_add(counters.plan_hits, reused ? 1 : 0);
  if (adjustments_reused) {
    counters.adjustment_checks = saturating_add(counters.adjustment_checks, 1);
    counters.adjustment_hits = saturating_add(counters.adjustment_hits, *adjustments_reused ? 1 : 0);
  }
}

// The instance cached for the plugin, else a new one from its library.
Result<std::unique_ptr<ToolInstance>> take_tool_instance(PaintingSession& session, const std::string& plugin_id) {
  auto& cached = session.contact.tool_instances;
  if (const auto found = cached.find(plugin_id); found != cached.end()) {
    // The instance leaves the cache, so a live contact's instance is not handed out twice. Whoever
    // takes it owns it, and dropping it destroys the tool's state.
    std::unique_ptr<ToolInstance> instance = std::move(found->second);
    cached.erase(found);
    return instance;
  }
  std::shared_ptr<NativePlugin> plugin =
      session.registry != nullptr ? session.registry->find_loaded_plugin(plugin_id) : nullptr;
  std::shared_ptr<const plugins::PluginLibrary> library = plugin != nullptr ? plugin->bound_library() : nullptr;
  if (library == nullptr) return fail(new_action_error("tool_plugin_missing", "Tool library is not loaded"));
  return create_tool_instance(std::move(library));
}

// The instance's options table and what it was last given.
engine::ToolOptionsBinding options_binding(ToolInstance& instance) {
  // A library without tool options gives a null table. The binding points into the instance and
  // must not outlive it.
  const auto& table = instance.library().tables().tool_options;
  return {table ? &*table : nullptr, instance.state(), &instance.options};
}

// A down with an empty slot: admission, the tool instance and its options,
// the contact's history, then the tool's first event.
Status start_contact(std::optional<ToolContact>& slot, PaintingSession& session, const Pointer& sample) {
  const ToolKind tool = sample.tool_override.value_or(session.tool_kind);
  const std::optional<ToolRegistration> registration = find_registration(session, sample, tool);
  if (!registration)
    return fail(new_action_error("tool_plugin_missing",
                                 "Painting plugin is not loaded; check the painting library and plugin settings"));
  auto color = parse_hex_rgb(session.parameters.color);
  if (!color.ok()) return fail(std::move(color).error());
  // Taken from the parameters at the down; later events of the contact get no settings.
  const StrokeSettings settings = engine::stroke_settings_of(session.parameters, *color);
  const bool paints = paints_pixels(tool);

  engine::Document& document = session.document;
  // Three states: empty when there are no adjustments or the tool does not paint, false when they
  // were validated anew, true when the cached validation still held.
  std::optional<bool> adjustments_reused;
  if (!document_has_adjustment_items(document)) {
    // A document without adjustments has nothing to validate, so an old validation is dropped and
    // cannot be matched later.
    session.adjustment_validation.reset();
  } else if (paints) {
    // Validated again only when the adjustments or their node types changed.
    auto validated = validate_adjustments_cached(session.adjustment_validation, session.registry, document);
    if (!validated.ok()) return fail(std::move(validated).error());
    adjustments_reused = *validated;
  }
  const bool mask_target = targets_mask(document);
  // The hand and the zoom move the view only: they start anywhere on the
  // canvas, over any layer.
  const bool view_tool = tool == ToolKind::hand || tool == ToolKind::zoom;
  // A mask contact needs just the canvas test here; the mask itself is admitted further down, by
  // select_mask_paint_target. The layer's lock and visibility do not matter to it.
  if (mask_target && !view_tool) {
    if (!inside_canvas(document, sample.x, sample.y)) return outside_canvas();
  } else if (!view_tool) {
    // The eyedropper reads the picture: it needs no layer it could edit.
    if (paints)
      TAVELU_TRY(engine::check_layer_edit_admission(engine::EditKind::pixel_edit, document, document.layers.active));
    if (adjustments_reused || document_has_raster_masks(document)) {
      // Runs for the eyedropper too when there are raster masks. The choice of error code below
      // tests whether the optional has a value, not the value: adjustments validated anew (false)
      // still give "adjustment_renderer".
      auto cache = engine::ensure_composition_cache(document);
      if (!cache.ok())
        return fail(make_action_error(adjustments_reused ? "adjustment_renderer" : "mask_renderer",
                                      std::move(cache).error()));
      count_composition_check(session.contact.paint_admission, *cache, adjustments_reused);
    }
    // The eraser flag on the sample counts as well, so a brush used with it cannot get around the
    // lock.
    if (paints && document.layers.records[document.layers.active].alpha_locked &&
        (tool == ToolKind::eraser || sample.eraser))
      return fail(new_action_error("alpha_locked", "Unlock layer transparency before erasing"));
    // Tested after the layer checks, so a stroke that starts outside on a locked layer reports the
    // lock.
    if (!inside_canvas(document, sample.x, sample.y)) return outside_canvas();
    if (paints && !engine::layer_effectively_visible(document, document.layers.active))
      return fail(new_action_error("hidden_layer", "Current layer is hidden"));
  }

  auto taken = take_tool_instance(session, registration->plugin_id);
  if (!taken.ok()) return fail(std::move(taken).error());
  std::unique_ptr<ToolInstance> instance = std::move(taken).value();
  // Every refusal below drops the instance, destroying its tool state.
  auto prepared =
      engine::prepare_tool_contact(options_binding(*instance), document, session.parameters, paints, mask_target);
  if (!prepared.ok()) return fail(std::move(prepared).error());
  instance->origin_flag = prepared->stroke ? 1 : 0;
  // The instance keeps the selection it was prepared with, so it stays alive while the tool uses
  // it.
  instance->selection = std::move(prepared->selection);

  ToolContact contact;
  if (mask_target && !view_tool) {
    auto target = engine::select_mask_paint_target(document, document.masks.state.target.mask_id);
    if (!target.ok()) return fail(mask_painting_error(std::move(target).error()));
    count_composition_check(session.contact.paint_admission, target->cache_reused, adjustments_reused);
    const engine::AdmittedContact& admitted = target->contact;
    contact.target = engine::ContactTarget::raster_mask;
    // Records what was admitted: the token, the mask, its plane and the stamp its storage had at
    // the down.
    contact.mask_lease =
        engine::MaskLeaseIdentity{admitted.token, admitted.mask_id, admitted.plane_index, admitted.mask_storage_stamp};
  } else if (paints) {
    // Storage is prepared before the pending edit is begun, so a failure here leaves no edit open.
    if (document_has_raster_masks(document)) {
      auto storage = engine::prepare_mask_render_storage(document);
      if (!storage.ok()) return fail(mask_renderer_error(std::move(storage).error()));
    }
    // The refusals of this function are behind it now. Tools that do not paint, and mask contacts,
    // do not begin a layer edit here.
    engine::begin_pending_edit(document, document.layers.active);
  }
  contact.instance_key = registration->plugin_id;
  contact.instance = std::move(instance);
  contact.last_sample = sample;
  contact.tool_number = registration->tool_number;
  contact.writable = paints;
  // Fixed for the whole contact: a brush that went down with the eraser flag stays an eraser,
  // whatever later samples carry.
  contact.effective_tool = paints && sample.eraser ? ToolKind::eraser : tool;
  // The slot is filled by the tool's event, not here, so a refusal above leaves it empty.
  return run_tool_event(slot, session, std::move(contact), sample, &settings);
}

// Steps before the tool runs when the sample is journalled: the writer's
// acknowledgements, a deferred end of the previous contact, and the
// recording contact of a new one.
Status prepare_journal(PaintingSession& session, const Pointer& sample, bool defer_end) {
  TAVELU_TRY(drain_writer(session, false));
  PaintingContact& contact = session.contact;
  const bool down = sample.phase == PointerPhase::down;
  bool consumed = false;
  // The fast path of the desktop: a new down arrives at top level while the end of the previous
  // contact has not been journalled yet.
  if (defer_end && is_desktop(session) && session.delegation_depth == 0 && down && !contact.active() &&
      contact.deferred_end) {
    if (!contact.batch.empty()) TAVELU_TRY(submit_pointer_samples_blocking(session, true));
    // Asked again because submitting the samples may already have settled the deferred end.
    if (contact.deferred_end) {
      if (contact.batch.empty() && recording_contact_complete(session)) {
        take_pending_desktop_operation(session);
        // The pending operation has been taken over, so the new recording below must not be made a
        // second time.
        consumed = true;
      } else {
        TAVELU_TRY(flush_pointer_sample_batch(session, true, std::nullopt));
      }
    }
  } else if (contact.deferred_end) {
    // For other samples the deferred end is written out first, so the journal keeps the old
    // contact's end ahead of the new sample.
    TAVELU_TRY(flush_pointer_sample_batch(session, true, std::nullopt));
  }
  TAVELU_TRY(start_replay_recording(session));
  if (down) {
    if (!contact.active() && !consumed) {
      // Synchronised and recorded before the tool can change anything: this recording is the state
      // recover_after_failure returns to.
      TAVELU_TRY(synchronize_replay_before_action(session));
      make_desktop_operation(contact.recording, session);
    }
    // Marks the contact as having its start in the journal, which contact_end_is_journalled asks
    // about later.
    contact.recorded = true;
  }
  return {};
}

// A journalled sample that was refused: the writer is drained and the
// session goes back to its state at the start of the recorded contact. A
// second down refused while the contact goes on changed nothing, and going
// back would take the stroke so far from under the live contact.
Status recover_after_failure(PaintingSession& session, ActionError error) {
  // A writer error replaces the tool's error, since the caller must learn that the journal failed.
  auto drained = drain_writer(session, true);
  if (!drained.ok()) error = std::move(drained).error();
  if (session.contact.active()) return fail(std::move(error));
  // Restoring leaves the recording contact in its slot, so it is read in
  // place; the failed stroke's samples are journalled after it.
  if (const std::optional<SessionSnapshot>& recording = session.contact.recording) {
    PaintingContact& contact = session.contact;
    // The batch and the flag are taken out before the restore and put back after it, so going back
    // does not lose the samples still to be journalled.
    std::vector<Pointer> batch = std::move(contact.batch);
    const bool recorded = contact.recorded;
    restore_committed_session_state(*recording, session);
    contact.batch = std::move(batch);
    contact.recorded = recorded;
  }
  return fail(std::move(error));
}

// A batch of 256 samples during a contact.
Status hand_over_full_batch(PaintingSession& session) {
  const PaintingContact& contact = session.contact;
  if (is_desktop(session) && contact.recording && session.delegation_depth == 0) {
    // Called for each sample from the 256th on. With the recording contact complete, samples 256
    // to 1023 just stay in the batch, and the 1024th forces the submission; with it incomplete,
    // the 256th already does.
    if (contact.batch.size() > desktop_batch_limit || !recording_contact_complete(session))
      return submit_pointer_samples_blocking(session, false);
    return {};
  }
  return flush_pointer_sample_batch(session, false, std::nullopt);
}

// Appends the sample to the journal's batch and hands the batch over when
// the contact ended or the batch is full.
Status batch_for_journal(PaintingSession& session, const Pointer& sample, Status outcome, bool defer_end) {
  PaintingContact& contact = session.contact;
  // Appended even when the outcome is a failure, so the journal also holds the sample that was
  // refused.
  contact.batch.push_back(sample);
  // A down continues only if it left a live contact. An up, a cancel, a failure, or a down after
  // which no contact is active closes the batch.
  const bool continuing = outcome.ok() && (sample.phase == PointerPhase::move ||
                                           (sample.phase == PointerPhase::down && contact.active()));
  if (continuing) {
    if (contact.batch.size() >= pointer_batch_capacity) return hand_over_full_batch(session);
    return {};
  }
  if (defer_end && outcome.ok() && is_desktop(session) && contact.recording && session.delegation_depth == 0) {
    // The samples stay in the batch and only the flag is set; prepare_journal,
    // finish_active_contact or a flush completes the end later, so the up need not wait for the
    // writer.
    contact.deferred_end = true;
    return pump_replay_recording(session);
  }
  const std::optional<std::string> failure =
      outcome.ok() ? std::nullopt : std::optional<std::string>(error_text(outcome.error()));
  // The failure text goes to the journal, yet the flush itself can succeed. The tool's own outcome
  // is therefore returned separately below.
  TAVELU_TRY(flush_pointer_sample_batch(session, true, failure));
  clear_pending_desktop_operation(session);
  return outcome;
}

Status read_only_refusal() { return fail(new_action_error("read_only", "Read-only queries cannot paint")); }

// A sample refused by validation; journalled as rejected input when no
// action runs.
Status refuse_invalid_sample(PaintingSession& session, const Pointer& sample, ActionError error) {
  if (session.execution_depth != 0) return fail(std::move(error));
  TAVELU_TRY(synchronize_replay_before_action(session));
  // If the journal cannot take the entry, its error is returned instead of the validation error.
  TAVELU_TRY(journal_rejected_input(session, "Pointer: " + format_pointer_debug(sample), error_text(error)));
  return fail(std::move(error));
}

}  // namespace

// Does ahead of time what a down would have to do: gets the tool's instance and installs its
// options, then leaves it in the cache for start_contact to take. Nothing is reported, and a live
// contact is left alone.
void prepare_selected_tool(PaintingSession& session) {
  if (session.contact.active()) return;
  const ToolKind tool = session.tool_kind;
  const std::optional<ToolRegistration> registration = find_registration(session, Pointer{}, tool);
  if (!registration) return;
  // A library that cannot make one is refused by the down, as before.
  auto taken = take_tool_instance(session, registration->plugin_id);
  if (!taken.ok()) return;
  // take_tool_instance has removed any entry for this plugin, so the insertion takes place and the
  // reference is to the instance just stored.
  ToolInstance& instance =
      *session.contact.tool_instances.emplace(registration->plugin_id, std::move(taken).value()).first->second;
  // The options a down would install now; a refusal is the down's to report.
  const engine::Document& document = session.document;
  const bool mask_target = targets_mask(document);
  // With no mask targeted, the options are prepared against the active layer, so that layer has to
  // exist.
  if (!mask_target && document.layers.active >= document.layers.records.size()) return;
  auto prepared = engine::prepare_tool_contact(options_binding(instance), document, session.parameters,
                                               paints_pixels(tool), mask_target);
  if (prepared.ok()) instance.selection = std::move(prepared->selection);
}

void InputTiming::add(std::uint64_t us) {
  count = saturating_add(count, 1);
  total_us = saturating_add(total_us, us);
  max_us = std::max(max_us, us);
  // The limit is inclusive: 8000 microseconds counts as over, 7999 does not.
  if (us >= over_8ms_us) over_8ms = saturating_add(over_8ms, 1);
}

Status handle_pointer_event(PaintingSession& session, const Pointer& sample, bool journal, bool defer_end) {
  // Comes before the journal is touched, so a read-only query leaves no trace in it.
  if (session.read_only_depth != 0) return read_only_refusal();
  if (auto valid = validate_pointer_sample(sample); !valid.ok())
    return refuse_invalid_sample(session, sample, std::move(valid).error());
  // Must run while the contact is still in its slot, because it asks whether one is active.
  if (journal) TAVELU_TRY(prepare_journal(session, sample, defer_end));

  PaintingContact& contact = session.contact;
  std::optional<ToolContact> stored = std::move(contact.slot);
  // A moved-from optional still holds a value, so without the reset the slot would look occupied
  // while the tool runs.
  contact.slot.reset();
  // The hand and the zoom move the view only: no document change.
  const ToolKind tool = stored ? stored->effective_tool : sample.tool_override.value_or(session.tool_kind);
  const bool view_only = tool == ToolKind::hand || tool == ToolKind::zoom;
  std::optional<ToolContact> out;
  const Clock::time_point start = Clock::now();
  Status outcome;
  if (sample.phase != PointerPhase::down) {
    // A move or an up without a contact runs no tool and counts as a success.
    if (stored) outcome = run_tool_event(out, session, std::move(*stored), sample, nullptr);
  } else if (stored) {
    // The second down is refused, but the running contact is kept and goes back into the slot
    // below.
    outcome = fail(new_action_error("stroke_active", "Current tool has not received up/cancel"));
    out = std::move(stored);
  } else {
    outcome = start_contact(out, session, sample);
  }
  // Covers the tool's work alone; flushes to the journal are timed on their own.
  const std::uint64_t elapsed = elapsed_us(start);
  contact.timing.tool_input.add(elapsed);
  if (sample.phase == PointerPhase::down) contact.timing.tool_down.add(elapsed);
  // Anything that got into the slot while the tool ran is released before the contact goes back.
  release_tool_contact(contact.slot);
  contact.slot = std::move(out);

  if (!outcome.ok()) {
    // Without journalling there is no rollback here: the refusal goes straight to the caller.
    if (!journal) return outcome;
    outcome = recover_after_failure(session, std::move(outcome).error());
  } else {
    contact.last_pointer = sample;
    contact.pen_seen = contact.pen_seen || sample.pen;
    // Moving the view leaves the picture as it was, so it must not look like a new revision.
    if (!view_only) ++session.revision;
    record_session_event(session, sample);
    if (!journal) return outcome;
  }
  return batch_for_journal(session, sample, std::move(outcome), defer_end);
}

// Outside an action the end is journalled. Inside one it is journalled only if the down was, so
// the journal gets neither a stroke without an end nor an end without a stroke.
bool contact_end_is_journalled(const PaintingSession& session) {
  return session.execution_depth == 0 || session.contact.recorded;
}

std::vector<Pointer> take_pointer_batch(PaintingSession& session) {
  std::vector<Pointer> batch = std::move(session.contact.batch);
  // The moved-from vector is replaced with a fresh one and given room for a full batch, so adding
  // samples does not reallocate until that size is passed.
  session.contact.batch = {};
  session.contact.batch.reserve(pointer_batch_capacity);
  return batch;
}

Status flush_pointer_sample_batch(PaintingSession& session, bool end_contact,
                                  const std::optional<std::string>& failure) {
  // Done before the empty test, so a writer failure surfaces even when there is nothing to flush.
  TAVELU_TRY(drain_writer(session, true));
  PaintingContact& contact = session.contact;
  if (contact.batch.empty()) return {};
  const Clock::time_point start = Clock::now();
  std::vector<Pointer> samples = take_pointer_batch(session);
  // Read before journalling, which may change it. A deferred end closes the stroke even if the
  // caller did not ask for that.
  const bool deferred = contact.deferred_end;
  auto journalled = journal_pointer_stroke(session, std::move(samples), end_contact || deferred, !failure, failure);
  contact.timing.replay_flush.add(elapsed_us(start));
  TAVELU_TRY(roll_back_after_writer_failure(session, std::move(journalled)));
  // Reached only after the journal accepted the samples, so a failed flush leaves this step
  // undone.
  if (deferred) clear_pending_desktop_operation(session);
  return {};
}

Result<std::optional<Pointer>> finish_active_contact(PaintingSession& session, bool journal) {
  const PaintingContact& contact = session.contact;
  if (!contact.active()) {
    // The contact is over but its end may still be waiting in the batch; it is written now, so the
    // caller's next change follows it in the journal.
    if (contact.deferred_end && !contact.batch.empty()) TAVELU_TRY(flush_pointer_sample_batch(session, true, std::nullopt));
    return std::optional<Pointer>();
  }
  // The end is made from the last sample with just the phase changed, so the stroke ends where it
  // was.
  Pointer up = contact.slot->last_sample;
  up.phase = PointerPhase::up;
  // The end is not deferred: it is in the journal before the caller goes on.
  TAVELU_TRY(handle_pointer_event(session, up, journal, false));
  return std::optional<Pointer>(up);
}

// For callers that go ahead either way: an error from ending the contact is dropped.
void finish_active_contact_quietly(PaintingSession& session) {
  (void)finish_active_contact(session, contact_end_is_journalled(session));
}

engine::BeforeChange finish_contact_before_change(PaintingSession& session) {
  // The session is captured by reference, so the callback must not outlive it.
  return [&session] { finish_active_contact_quietly(session); };
}

Status mirror_canvas_view(const PaintingSession& session) {
  // Asked first, so a client without a canvas view hears that, whatever the state of its contact.
  if (!is_desktop(session))
    return fail(new_action_error("ui_unavailable",
                                 "Canvas view mirroring requires the desktop; document pixels stay unchanged"));
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before mirroring the view"));
  return {};
}

Result<std::optional<std::uint32_t>> sample_composite_color(PaintingSession& session, float x, float y) {
  engine::Document& document = session.document;
  // -0.0 >= 0 holds, so negative zero counts as zero.
  if (!std::isfinite(x) || !std::isfinite(y) || !inside_canvas(document, x, y))
    return fail(new_action_error("outside_canvas", "Eyedropper coordinates are outside the canvas"));
  // Pending damage is rendered first; otherwise the colour could come from an outdated picture.
  engine::render_display_damage(document);
  if (document.display.render_error) return fail(make_action_error("render_error", *document.display.render_error));
  const auto column = static_cast<std::uint64_t>(std::floor(x));
  const auto row = static_cast<std::uint64_t>(std::floor(y));
  // On a canvas 100 wide, (10.7, 2.3) floors to column 10, row 2 and reads pixel 210. The bounds
  // test above keeps the index inside the canvas.
  const std::uint32_t pixel = document.display.composite[row * document.width + column];
  // A fully transparent pixel has no colour to give: the answer is a success without a value.
  // Otherwise the alpha byte is cut off, so 0x80FF0000 gives 0x00FF0000.
  if ((pixel >> 24) == 0) return std::optional<std::uint32_t>();
  return std::optional<std::uint32_t>(pixel & 0x00FFFFFFu);
}

Status pick_canvas_color(PaintingSession& session, float x, float y) {
  auto color = sample_composite_color(session, x, y);
  if (!color.ok()) return fail(std::move(color).error());
  // Over a transparent pixel the brush keeps its colour and the pick still succeeds.
  if (*color) session.parameters.color = brush_color_text(**color);
  return {};
}

Status check_multi_layer_move_admission(bool recording_open, bool contact_active, const json::Value& args) {
  // Arguments are read first, so malformed ones are reported even while a contact is running.
  TAVELU_TRY(read_owner_scope_arguments(args));
  if (contact_active || recording_open)
    return fail(new_action_error("stroke_active", "Finish the current contact before moving multiple layers"));
  return {};
}

Status check_raster_move_admission(const PaintingSession& session, const json::Value& args) {
  // The target is resolved before the contact is looked at, so a wrong target is not hidden behind
  // "stroke_active".
  auto target = resolve_movement_paint_target(session, args);
  if (!target.ok()) return fail(std::move(target).error());
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before moving raster layers or masks"));
  return {};
}

ActionError unknown_tool_error(std::string_view tool) { return new_action_error("unknown_tool", tool); }
ActionError invalid_parameters_error(std::string message) {
  return make_action_error("invalid_parameters", std::move(message));
}
ActionError mask_painting_error(std::string message) { return make_action_error("mask_painting", std::move(message)); }
ActionError mask_renderer_error(std::string message) { return make_action_error("mask_renderer", std::move(message)); }

}  // namespace tavelu::application
