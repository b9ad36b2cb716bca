/*
 * Answers the replay operations with JSON values. handle_replay_action picks the handler, and most
 * handlers work on one of two recordings: the live one behind session.journal or the archive kept
 * in session.loaded_replay, chosen by the "source" argument through loaded_source and
 * replay_status_message. Loading an archive replaces session.loaded_replay and leaves the live
 * recording alone. Verifying and exporting both seal the chosen recording into archive bytes
 * first, but only exporting first finishes a contact whose end is still waiting.
 */
#include "application/replay/replay_actions.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "application/replay/replay_archive.h"
#include "application/replay/replay_images.h"
#include "application/replay/replay_recorder.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/session/pointer.h"
#include "application/session/replay_journal.h"
#include "common/action_error_json.h"
#include "common/arguments.h"
#include "common/hex_digest.h"
#include "engine/replay/journal_hashes.h"
#include "engine/replay/verification.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/file_system.h"

namespace tavelu::application {

namespace replay = engine::replay;
using json::Value;

namespace {

using Op = Operation;

constexpr std::uint64_t default_page = 64;
// A larger limit is cut to this without an error, so a client has to page on by the number of
// events it got, not by the number it asked for.
constexpr std::uint64_t max_page = 256;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Null both when the session has no journal and when the journal has no recording yet; callers
// treat the two alike.
ReplayRecorder* live_recorder(PaintingSession& session) {
  return session.journal != nullptr ? session.journal->live_recording() : nullptr;
}

const ReplayWriterHandle* writer_of(const ReplayRecorder* recorder) {
  return recorder != nullptr ? recorder->writer.get() : nullptr;
}

// The samples the writer holds: those queued and the one in flight.
std::uint64_t writer_samples(const ReplayWriterHandle* writer) {
  if (writer == nullptr) return 0;
  // The submission in flight is no longer among the pending ones and is added separately. With 40
  // samples in flight and submissions of 30 and 0 waiting, the result is 70.
  std::uint64_t samples = writer->in_flight.idle() ? 0 : writer->in_flight.sample_count;
  for (const ReplaySubmission& submission : writer->pending) samples = saturating_add(samples, submission.sample_count);
  return samples;
}

// Adds the samples still in the session's own batch, which have not reached the writer, to those
// the writer holds.
std::uint64_t pending_pointer_samples(PaintingSession& session) {
  return saturating_add(session.contact.batch.size(), writer_samples(writer_of(live_recorder(session))));
}

// Either an open atomic action or a contact being recorded counts, since both can still change
// what the journal ends up holding.
bool transaction_pending(const PaintingSession& session) {
  return session.atomic_depth != 0 || session.contact.recording.has_value();
}

Value hex(const replay::Digest& digest) { return hex_digest_string(digest); }

Value status(PaintingSession& session) {
  const ReplayRecorder* recorder = live_recorder(session);
  // Without a recorder the counts are zero and there is no head_hash, which is why the lookup
  // further down asks whether it is present.
  Value result = recorder != nullptr ? build_replay_summary(*recorder)
                                     : Value{{"recording", true}, {"events", 0}, {"frames", 0}, {"bytes", 0}};
  const ReplayWriterHandle* writer = writer_of(recorder);
  const std::uint64_t pending = pending_pointer_samples(session);
  result["pending_samples"] = pending;
  result["worker_pending_samples"] = writer_samples(writer);
  std::uint64_t tool_changes = 0;
  if (writer != nullptr) {
    // A submission without samples is counted as a tool change, so the two pending figures never
    // count the same submission twice.
    for (const ReplaySubmission& submission : writer->pending) tool_changes += submission.sample_count == 0 ? 1 : 0;
    if (!writer->in_flight.idle() && writer->in_flight.sample_count == 0) ++tool_changes;
  }
  result["worker_pending_tool_changes"] = tool_changes;
  result["contact_finish_pending"] = session.contact.deferred_end && pending != 0;
  result["transaction_pending"] = transaction_pending(session);
  const PaintingContact& contact = session.contact;
  // The first released contact comes before the one being recorded. Its journal base tells where
  // the journal stood, so the committed values do not include entries that may still be rolled
  // back.
  const SessionSnapshot* base_holder = !contact.released.empty() ? &contact.released.front()
                                       : contact.recording         ? &*contact.recording
                                                                   : nullptr;
  if (base_holder != nullptr && base_holder->journal_base) {
    const JournalBase& base = *base_holder->journal_base;
    result["committed_head_hash"] = hex(base.head_hash);
    // One less than the base's count, so 5 gives 4, while 0 stays 0 instead of going below zero.
    result["committed_events"] = base.events == 0 ? 0 : base.events - 1;
  } else {
    result["committed_head_hash"] = result.contains("head_hash") ? result["head_hash"] : Value(nullptr);
    result["committed_events"] = result["events"];
  }
  const std::optional<std::string>& fault = session.replay.journal_error;
  result["fault"] = fault ? Value(*fault) : Value(nullptr);
  // Overwrites the value set above, so a recording fault shows as false even when the recorder
  // still holds events.
  result["recording"] = !fault.has_value();
  result["loaded"] = session.loaded_replay != nullptr ? build_replay_summary(*session.loaded_replay) : Value(nullptr);
  return result;
}

// The last branch takes whatever kind the others leave, so a new kind of source needs its own
// branch before it. The kind strings and field names are what clients read.
Value source_value(const replay::Source& source) {
  return std::visit(
      [](const auto& kind) -> Value {
        using T = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<T, replay::GenesisSource>) {
          return Value{{"kind", "genesis"}, {"version", kind.version}, {"environment", kind.environment}};
        } else if constexpr (std::is_same_v<T, replay::ActionSource>) {
          Value out{{"kind", "action"}, {"action", kind.action}, {"args", kind.args}, {"depth", kind.depth}};
          // The key is left out when there is no context, rather than written as null.
          if (kind.context) out["context"] = *kind.context;
          return out;
        } else if constexpr (std::is_same_v<T, replay::PointerSource>) {
          Value samples = Value::array();
          for (const Pointer& sample : kind.samples) samples.push_back(write_pointer_json(sample));
          return Value{{"kind", "pointer"}, {"samples", std::move(samples)}, {"complete", kind.complete}};
        } else if constexpr (std::is_same_v<T, replay::ObservedSource>) {
          return Value{{"kind", "observed"}, {"reason", kind.reason}};
        } else {
          return Value{{"kind", "rejected"}, {"input", kind.input}};
        }
      },
      source);
}

Result<Value> events(PaintingSession& session, const Value& args) {
  auto chosen = replay_status_message(session, loaded_source(args));
  if (!chosen.ok()) return fail(std::move(chosen).error());
  const ReplayRecorder& recorder = **chosen;
  const std::uint64_t total = recorder.events.size();
  const std::uint64_t start = integer_argument(args, "start").value_or(0);
  const std::uint64_t limit = std::min(integer_argument(args, "limit").value_or(default_page), max_page);
  // With 100 events, start 90 and limit 64, the end is min(100, 154) = 100 and 10 events are
  // returned. A start past the total makes the loop run zero times, giving an empty page with the
  // true total.
  const std::uint64_t end = std::min(total, saturating_add(start, limit));
  Value page = Value::array();
  for (std::uint64_t i = start; i < end; ++i) {
    // One entry that cannot be read fails the whole page; no partial page is returned.
    auto entry = read_verified_journal_entry(recorder, i);
    if (!entry.ok()) return fail(std::move(entry).error());
    Value event{{"sequence", i},
                {"elapsed_ms", entry->elapsed_ms},
                {"source", source_value(entry->source)},
                {"success", entry->success},
                {"error", entry->error ? Value(*entry->error) : Value(nullptr)},
                {"before", hex(entry->before)},
                {"after", hex(entry->after)},
                {"hash", hex(recorder.events[i].hash)},
                {"visual", recorder.events[i].visual},
                {"changed_tiles", entry->changes.size()}};
    // The two mask fields appear together or not at all, so a client can test for either.
    if (entry->mask_version) {
      event["mask_version"] = *entry->mask_version;
      event["changed_mask_tiles"] = entry->mask_changes.size();
    }
    page.push_back(std::move(event));
  }
  return Value{{"events", std::move(page)}, {"total", total}};
}

Result<Value> verify(PaintingSession& session, const Value& args) {
  const bool loaded = loaded_source(args);
  // The fault concerns the live recording only, so a loaded archive can still be verified while it
  // lasts.
  if (!loaded && session.replay.journal_error)
    return fail(make_action_error(
        "replay_incomplete",
        "The live document has an uncommitted recording failure; only the stored prefix can be trusted"));
  auto chosen = replay_status_message(session, loaded);
  if (!chosen.ok()) return fail(std::move(chosen).error());
  std::optional<std::string> expected;
  // An expected_head that is missing or not a string means no comparison is made, not a failed
  // one.
  if (args.is_object()) {
    const auto found = args.find("expected_head");
    if (found != args.end() && found->is_string()) expected = found->get<std::string>();
  }
  // The check runs on the sealed bytes read back as an archive, not on the recorder's memory, so
  // it covers the same form an export writes.
  auto sealed = seal_journal_archive(**chosen);
  if (!sealed.ok()) return fail(std::move(sealed).error());
  auto read_back = check_replay_archive(*sealed);
  if (!read_back.ok()) return fail(std::move(read_back).error());
  const std::string head = hex_digest_string(read_back->events.back().hash);
  if (expected && *expected != head)
    return fail(make_action_error("replay_integrity", "Replay does not match the expected external head hash"));
  const replay::ReplayState& state = *read_back->state;
  // A running contact does not stop the check. The scope then says that the entries are
  // provisional, and the samples not yet journalled are reported beside the result.
  const bool contact = !loaded && session.contact.recording.has_value();
  return Value{{"valid", true},
               {"checked_events", read_back->events.size()},
               {"head_hash", head},
               {"state_hash", hex(replay::known_state_hash(state))},
               {"surface_hash", hex(replay::replay_surface_hash(state))},
               {"checks",
                Value::array({"sequence", "timestamps", "SHA-256 chain", "tile bounds", "before state", "after state",
                              "sealed footer"})},
               {"scope", contact ? "provisional contact prefix" : "committed events"},
               {"transaction_pending", session.atomic_depth != 0 || contact},
               {"pending_samples", loaded ? 0 : pending_pointer_samples(session)},
               {"stroke_in_progress", !loaded && session.contact.drawing()}};
}

// A replay archive replaces nothing but a replay archive (or an empty file),
// never through a link.
Status check_archive_target(const std::filesystem::path& target) {
  auto kind = platform::path_kind_without_following(target);
  if (!kind.ok()) return fail(action_error_from_io_error(std::move(kind).error()));
  if (*kind == platform::PathKind::missing) return {};
  if (*kind == platform::PathKind::other) return fail(make_action_error("io", "Replay export path is not a regular file"));
  auto head = platform::read_file_prefix(target, replay::kJournalMagicBytes);
  if (!head.ok()) return fail(action_error_from_io_error(std::move(head).error()));
  // The whole prefix is compared, so a file shorter than the magic is refused unless it is empty.
  if (head->empty() || *head == "TVRPLY02" || *head == "TVRPLY01") return {};
  return fail(make_action_error("io", "Replay export replaces only an existing replay archive"));
}

Result<Value> export_archive(PaintingSession& session, const Value& args) {
  const bool loaded = loaded_source(args);
  // Must come before sealing, so that samples flushed here are part of the archive. A loaded
  // archive has no contact and skips it.
  if (!loaded) TAVELU_TRY(finish_contact_before_sealing(session, "Finish the current contact before sealing a replay archive"));
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  auto chosen = replay_status_message(session, loaded);
  if (!chosen.ok()) return fail(std::move(chosen).error());
  auto sealed = seal_journal_archive(**chosen);
  if (!sealed.ok()) return fail(std::move(sealed).error());
  TAVELU_TRY(check_archive_target(*path));
  // Written to "<stem>.replay.tmp", created exclusively beside the target,
  // on disk before it takes the target's name.
  std::filesystem::path temporary = *path;
  // Only the last extension is replaced: "study.v2.bin" gives "study.v2.replay.tmp".
  temporary.replace_extension("replay.tmp");
  if (auto written = platform::write_file_atomically(*path, *sealed, temporary); !written.ok())
    return fail(action_error_from_io_error(std::move(written).error()));
  return Value{{"path", args["path"]}, {"head_hash", hex((*chosen)->head_hash)}};
}

Result<Value> load(PaintingSession& session, const Value& args) {
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  auto read = platform::read_file_limited(*path, kMaxArchiveBytes);
  if (!read.ok()) return fail(action_error_from_io_error(std::move(read).error()));
  // An oversized file is refused before any of it is parsed.
  if (read->over_limit) return fail(make_action_error("replay_integrity", "Replay archive exceeds the size limit"));
  const auto* data = reinterpret_cast<const std::uint8_t*>(read->bytes.data());
  auto loaded = load_replay_archive(std::span<const std::uint8_t>(data, read->bytes.size()));
  if (!loaded.ok()) return fail(std::move(loaded).error());
  std::shared_ptr<ReplayRecorder> replay = std::move(loaded).value();
  // Built before the recorder is moved into the session, since the local pointer is empty
  // afterwards. The session is assigned last, so a failed load keeps the archive loaded before.
  Value summary = build_replay_summary(*replay);
  session.loaded_replay = std::move(replay);
  return summary;
}

Result<Value> seek(PaintingSession& session, const Value& args) {
  auto chosen = replay_status_message(session, loaded_source(args));
  if (!chosen.ok()) return fail(std::move(chosen).error());
  ReplayRecorder& recorder = **chosen;
  // Without a usable event number the last one is taken: with 40 events that is 39. The state is
  // rebuilt for the answer alone, and the session's document is not changed.
  const std::uint64_t event = integer_argument(args, "event").value_or(recorder.events.size() - 1);
  auto state = replay_event_at(recorder, event, replay_checks());
  if (!state.ok()) return fail(std::move(state).error());
  auto metadata = replay::metadata_to_value(state->metadata);
  if (!metadata.ok()) return fail(action_error_from_json_error(std::move(metadata).error()));
  return Value{{"event", event},
               {"metadata", std::move(metadata).value()},
               {"state_hash", hex(replay::known_state_hash(*state))},
               {"surface_hash", hex(replay::replay_surface_hash(*state))}};
}

Result<Value> open_panel(PaintingSession& session) {
  // Pushed before the answer is made, so a failed push returns its error and not "opened".
  TAVELU_TRY(session.ui_effects.push(Value{{"id", "replay.open"}}));
  return Value{{"opened", true}, {"runtime", session.client_name}};
}

}  // namespace

// Only the exact string "loaded" selects the archive; a missing, misspelt or non-string source
// means the live recording.
bool loaded_source(const Value& args) {
  if (!args.is_object()) return false;
  const auto found = args.find("source");
  return found != args.end() && found->is_string() && found->get_ref<const std::string&>() == "loaded";
}

std::optional<std::uint64_t> integer_argument(const Value& args, std::string_view key) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(key);
  if (found == args.end()) return std::nullopt;
  // Asked first so that a value above the signed range is read whole. Negative numbers, fractions
  // and strings give nullopt just like a missing key, so callers fall back to their default.
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  if (found->is_number_integer() && found->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(found->get<std::int64_t>());
  return std::nullopt;
}

// The pointer is borrowed from the session or its journal and must not be kept past a new load or
// a new recording. Both failures share the code replay_missing and differ in their message.
Result<ReplayRecorder*> replay_status_message(PaintingSession& session, bool loaded) {
  if (loaded) {
    if (session.loaded_replay == nullptr)
      return fail(make_action_error("replay_missing", "No replay archive has been loaded"));
    return session.loaded_replay.get();
  }
  ReplayRecorder* recorder = live_recorder(session);
  if (recorder == nullptr) return fail(make_action_error("replay_missing", "No operations have been recorded yet"));
  return recorder;
}

Status finish_contact_before_sealing(PaintingSession& session, const char* refusal) {
  // The flush comes first because it can end a contact that was only waiting for its last samples.
  // If a contact is still being recorded after that, the caller's text is returned as the refusal.
  if (session.contact.deferred_end) TAVELU_TRY(flush_pointer_sample_batch(session, true, std::nullopt));
  if (session.contact.recording) return fail(make_action_error("stroke_active", refusal));
  return {};
}

Result<Value> handle_replay_action(PaintingSession& session, Operation operation, const Value& args) {
  switch (operation) {
    case Op::replay_status:
      return status(session);
    case Op::replay_open:
      return open_panel(session);
    case Op::replay_events:
      return events(session, args);
    case Op::replay_verify:
      return verify(session, args);
    case Op::replay_export:
      return export_archive(session, args);
    case Op::replay_load:
      return load(session, args);
    case Op::replay_seek:
      return seek(session, args);
    case Op::replay_snapshot:
      return replay_snapshot(session, args);
    case Op::replay_frames:
      return replay_frames(session, args);
    case Op::replay_recover:
      return replay_recover(session, args);
    default:
      // Reached when an operation that is not a replay one is routed here.
      return fail(make_action_error("internal", "Invalid replay operation"));
  }
}

}  // namespace tavelu::application
