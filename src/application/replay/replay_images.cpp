/*
 * Turns replay states and the live canvas into PNGs. Snapshot and frame export both obtain a
 * recorder from replay_status_message, rebuild states with replay_event_at and rasterise them with
 * encode_replay_frame_png; the snapshot returns its picture as base64, while the export writes
 * numbered files and, after them, a manifest. Recovery takes neither step: it encodes the
 * composite held by session.document, so it needs no readable journal. Each action stops at the
 * first failing step and returns that step's error.
 */
#include "application/replay/replay_images.h"

#include <string>
#include <utility>
#include <vector>

#include "application/files/png_encoder.h"
#include "application/files/png_export_file.h"
#include "application/replay/replay_actions.h"
#include "application/replay/replay_recorder.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "common/base64.h"
#include "common/hex_digest.h"
#include "common/json/indented_writer.h"
#include "common/action_error_json.h"
#include "engine/project/png_density.h"
#include "engine/render/display_render.h"
#include "engine/replay/journal_hashes.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"

namespace tavelu::application {

namespace replay = engine::replay;
using json::Value;

namespace {

constexpr std::uint64_t default_max_frames = 300;
constexpr std::uint64_t default_fps = 12;

// "frame-" and the position, zero-padded to six digits, then ".png".
std::string frame_name(std::uint64_t position) {
  std::string digits = std::to_string(position);
  // Position 42 becomes "frame-000042.png", so names sort in playing order. From 1000000 on the
  // digits are used as they are; without the size test, 6 - digits.size() would wrap for longer
  // numbers.
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return "frame-" + digits + ".png";
}

// The frame's file, and any file, through a temporary file created
// exclusively beside it: nothing half-written ever has its name.
Status write_whole(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  if (auto written = platform::write_file_atomically(target, bytes, temporary); !written.ok())
    return fail(action_error_from_io_error(std::move(written).error()));
  return {};
}

// A new folder, or an empty one that is no link.
Status prepare_frame_folder(const std::filesystem::path& folder) {
  auto kind = platform::path_kind_without_following(folder);
  if (kind.ok() && *kind != platform::PathKind::missing) {
    if (*kind == platform::PathKind::other && !platform::is_directory_without_following(folder))
      return fail(make_action_error("io", "Frame export path is not a folder"));
    auto entries = platform::list_directory(folder);
    if (!entries.ok()) return fail(action_error_from_io_error(std::move(entries).error()));
    if (!entries->empty())
      return fail(make_action_error("replay_output_exists", "Frame export requires a new or empty directory"));
  }
  // Reached for a missing path, an existing empty folder, and a path whose kind could not be read;
  // in the last case the caller sees the error of the creation, if that fails too.
  if (auto made = platform::create_directories(folder); !made.ok())
    return fail(action_error_from_io_error(std::move(made).error()));
  return {};
}

// Every `step`-th image-changing event, at most `max`, the head always last.
std::vector<std::uint64_t> choose_frames(const ReplayRecorder& recorder, std::uint64_t max) {
  std::vector<std::uint64_t> candidates;
  for (const EventIndexEntry& entry : recorder.events)
    if (entry.visual) candidates.push_back(entry.sequence);
  // With 1000 candidates and a maximum of 300 the step is 999 / 300 + 1 = 4, which picks
  // candidates 0, 4, up to 996: 250 frames. The maximum is a divisor and must not be zero;
  // replay_frames raises it to at least 1.
  const std::uint64_t n = candidates.size();
  // ceil(n / max) without overflow, at least 1.
  const std::uint64_t step = n == 0 ? 1 : (n - 1) / max + 1;
  std::vector<std::uint64_t> frames;
  for (std::uint64_t i = 0; i < n; i += step) frames.push_back(candidates[i]);
  // The head is an index into events but is compared with sequence numbers, so the two must count
  // alike from zero. The recorder must hold at least one record, or the subtraction wraps.
  const std::uint64_t head = recorder.events.size() - 1;
  if (frames.empty() || frames.back() != head) {
    // The head takes the last place when the list is already full, so the maximum holds: three
    // candidates with a maximum of 3 and a non-visual head give the first two and the head. A
    // maximum of 1 gives the head alone.
    if (frames.size() >= max) frames.pop_back();
    frames.push_back(head);
  }
  return frames;
}

}  // namespace

// Tiles are copied into one row-major buffer of the whole canvas. An unknown tile is skipped,
// which leaves its pixels at 0. The state must have a composite plane, since it is dereferenced at
// once.
Result<std::vector<std::uint8_t>> encode_replay_frame_png(const replay::ReplayState& state) {
  const std::uint64_t width = state.metadata.width;
  const std::uint64_t height = state.metadata.height;
  std::vector<std::uint32_t> pixels(width * height, 0);
  const replay::TilePlane& composite = *state.composite;
  // Both bounds matter: the plane is not asked for a tile it lacks, and tile_rect is not asked for
  // one beyond the canvas.
  for (std::uint64_t t = 0; t < composite.size() && t < replay::tile_count(width, height); ++t) {
    const replay::ReplayTile tile = composite.tile(t);
    if (!tile.known()) continue;
    const replay::TileRect rect = replay::tile_rect(width, height, t);
    // The tile's pixels are packed to the rectangle's own width, so k simply counts along with the
    // loops. In a tile 10 wide, column 3 of row 2 is k = 23.
    std::uint64_t k = 0;
    for (std::uint64_t y = rect.y; y < rect.y + rect.height; ++y)
      for (std::uint64_t x = rect.x; x < rect.x + rect.width; ++x) pixels[y * width + x] = tile.at(k++);
  }
  return encode_png_with_density(width, height, pixels,
                                 engine::export_png_density(state.metadata.composition.document_info));
}

Result<Value> replay_snapshot(PaintingSession& session, const Value& args) {
  auto chosen = replay_status_message(session, loaded_source(args));
  if (!chosen.ok()) return fail(std::move(chosen).error());
  ReplayRecorder& recorder = **chosen;
  // Without an event argument the head is taken. A number past the head is not clamped;
  // replay_event_at refuses it.
  const std::uint64_t event = integer_argument(args, "event").value_or(recorder.events.size() - 1);
  auto state = replay_event_at(recorder, event, replay_checks());
  if (!state.ok()) return fail(std::move(state).error());
  auto png = encode_replay_frame_png(*state);
  if (!png.ok()) return fail(std::move(png).error());
  return Value{{"mimeType", "image/png"},
               {"data", encode_base64(*png)},
               {"width", state->metadata.width},
               {"height", state->metadata.height},
               {"event", event}};
}

Result<Value> replay_frames(PaintingSession& session, const Value& args) {
  const bool loaded = loaded_source(args);
  // This comes before the folder is prepared, so a live export refused here leaves nothing on
  // disk. A loaded replay is independent of the current contact and skips it.
  if (!loaded) TAVELU_TRY(finish_contact_before_sealing(session, "Finish the current contact before exporting replay frames"));
  auto folder = read_path_argument(args);
  if (!folder.ok()) return fail(std::move(folder).error());
  TAVELU_TRY(prepare_frame_folder(*folder));
  const std::uint64_t max = std::max<std::uint64_t>(1, integer_argument(args, "max_frames").value_or(default_max_frames));
  auto chosen = replay_status_message(session, loaded);
  if (!chosen.ok()) return fail(std::move(chosen).error());
  ReplayRecorder& recorder = **chosen;
  const std::vector<std::uint64_t> frames = choose_frames(recorder, max);

  Value listed = Value::array();
  // Frames ascend, so each call to replay_event_at can go on from the state the previous call
  // cached and replays only the events in between. Any other order would send it back to record 0.
  for (std::uint64_t p = 0; p < frames.size(); ++p) {
    auto state = replay_event_at(recorder, frames[p], replay_checks());
    if (!state.ok()) return fail(std::move(state).error());
    const std::string name = frame_name(p);
    auto png = encode_replay_frame_png(*state);
    if (!png.ok()) return fail(std::move(png).error());
    TAVELU_TRY(write_whole(*folder / name, *png));
    listed.push_back(Value{{"event", frames[p]},
                           {"file", name},
                           {"state_hash", hex_digest_string(replay::known_state_hash(*state))}});
  }
  // Counted now, because building the manifest moves the list away.
  const std::uint64_t written = listed.size();
  const Value manifest{{"format", "TaVeLu PNG time-lapse frames"},
                       {"fps", integer_argument(args, "fps").value_or(default_fps)},
                       {"frames", std::move(listed)},
                       {"head_hash", hex_digest_string(recorder.head_hash)}};
  std::string text;
  if (auto indented = json::write_indented(manifest, text); !indented.ok())
    return fail(action_error_from_json_error(std::move(indented).error()));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // The manifest goes last: a failed frame returns earlier, so the manifest is written only once
  // every listed frame is in place.
  TAVELU_TRY(write_whole(*folder / "manifest.json", std::span<const std::uint8_t>(bytes, text.size())));
  return Value{{"path", args["path"]}, {"frames", written}};
}

Result<Value> replay_recover(PaintingSession& session, const Value& args) {
  // The way out of a failed journal is the live canvas, whatever replay is
  // loaded; writing it under the loaded replay's name would mislabel it.
  if (loaded_source(args))
    return fail(make_action_error("invalid_arguments",
                                  "replay.recover_png writes the live canvas; use replay.snapshot with \"source\": "
                                  "\"loaded\" for the loaded replay's picture"));
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  // Checked before rendering, so an unusable path is refused without that work.
  TAVELU_TRY(validate_png_export_path(*path));
  engine::Document& document = session.document;
  engine::render_display_damage(document);
  // Rendering reports its failure through this field, so it is read after the call above and
  // before the composite is encoded.
  if (document.display.render_error) return fail(make_action_error("compositing", *document.display.render_error));
  auto png = encode_png_with_density(document.width, document.height, document.display.composite,
                                     engine::export_png_density(document.document_info));
  if (!png.ok()) return fail(std::move(png).error());
  TAVELU_TRY(write_file_via_unique_temp(*path, *png));
  return Value{{"path", args["path"]},
               {"verified_recording", false},
               {"purpose", "Recover current canvas independently of a failed journal"}};
}

}  // namespace tavelu::application
