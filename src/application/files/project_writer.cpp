/*
 * Writes a project to a temporary file and moves it over the target at the end. The start commits
 * the pending edit, checks the document, makes the metadata text and writes the document's part,
 * on a second thread when asked to. The finish joins that thread, adds the replay, checks the
 * target and replaces it. Both share one Writing object, which keeps refusals for the finish and
 * removes the temporary file when the save does not get through. The document must stay alive and
 * unchanged between the two steps, as it is held by reference.
 */
#include "application/files/project_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "application/files/project_detection.h"
#include "application/files/project_format.h"
#include "engine/composition/state_validation.h"
#include "engine/forms/composition.h"
#include "engine/history/history.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/process.h"

namespace tavelu::application {

namespace {

namespace fs = std::filesystem;

// Layer words are written as they lie in memory.
static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kProjectWriterThreadName = "project-writer";

template <typename Word>
void put(Bytes& out, Word value) {
  // Lowest byte first, as the reader expects: the 16-bit value 0x0210 becomes 0x10, 0x02.
  for (std::size_t k = 0; k < sizeof(Word); ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The one value of a mask plane whose samples are all equal.
std::optional<std::uint8_t> uniform_value(const engine::MaskPlane& plane) {
  if (const auto* uniform = std::get_if<engine::MaskPlane::Uniform>(&plane.samples)) return uniform->value;
  const auto& samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
  // The empty case must come first, because begin() + 1 and samples[0] need at least one sample.
  if (samples.empty() ||
      !std::all_of(samples.begin() + 1, samples.end(), [&](std::uint8_t s) { return s == samples[0]; }))
    return std::nullopt;
  return samples[0];
}

// The replay's length, then its bytes: the journal's part copied into the
// file's buffer piece by piece.
Result<void, IoError> write_project_replay(const ProjectReplay& replay, platform::NewFile& out) {
  Bytes head;
  put<std::uint64_t>(head, replay.size());
  TAVELU_TRY(out.write_all(head));
  if (replay.prefix != nullptr && replay.prefix_length > 0) {
    // Lives outside the lambda so that it carries over from piece to piece; each call reads on
    // where the last one stopped.
    std::uint64_t offset = 0;
    const auto read_on = [&](std::span<std::uint8_t> piece) -> Result<void, IoError> {
      auto read = replay.prefix->read_exact_at(offset, piece);
      offset += piece.size();
      return read;
    };
    TAVELU_TRY(out.write_filled(replay.prefix_length, read_on));
  }
  return out.write_all(replay.tail);
}

Result<void, IoError> write_project_mask_section(const std::vector<engine::MaskPlane>& planes, platform::NewFile& out) {
  Bytes head;
  put<std::uint32_t>(head, static_cast<std::uint32_t>(planes.size()));
  for (const engine::MaskPlane& plane : planes) {
    put<std::uint64_t>(head, plane.id);
    // An explicit plane with equal samples is stored as uniform too, so its record takes 13 + 1
    // bytes instead of 13 plus one for each pixel.
    if (const auto value = uniform_value(plane)) {
      head.push_back(kUniformMaskRecord);
      put<std::uint32_t>(head, 1);
      head.push_back(*value);
      continue;
    }
    const auto& samples = std::get<engine::MaskPlane::Explicit>(plane.samples);
    head.push_back(kRawMaskRecord);
    put<std::uint32_t>(head, static_cast<std::uint32_t>(samples.size()));
    // The gathered heads must reach the file before the samples that belong to the last of them;
    // the buffer then starts afresh.
    TAVELU_TRY(out.write_all(head));
    head.clear();
    TAVELU_TRY(out.write_all(samples));
  }
  // Writes what is still gathered: the uniform records after the last raw one, or the bare count
  // when there are no planes.
  return out.write_all(head);
}

// Everything before the replay: header, layers, metadata and the masks.
Result<void, IoError> write_document_part(const engine::Document& document, const std::string& metadata,
                                          platform::NewFile& out) {
  // The reader refuses a file whose version and mask state disagree, so the same test on the state
  // picks the version here.
  const bool masks = !engine::is_empty_mask_state(document.masks.state);
  const std::span<const std::uint8_t> magic = bytes_of(project_magic(masks ? 4 : 3));
  Bytes head(magic.begin(), magic.end());
  put<std::uint32_t>(head, static_cast<std::uint32_t>(document.width));
  put<std::uint32_t>(head, static_cast<std::uint32_t>(document.height));
  put<std::uint32_t>(head, static_cast<std::uint32_t>(document.layers.rasters.size()));
  put<std::uint32_t>(head, static_cast<std::uint32_t>(document.layers.active));
  TAVELU_TRY(out.write_all(head));
  for (const engine::Raster& raster : document.layers.rasters) {
    const std::array<std::uint8_t, 2> flags = {raster.visible, raster.opacity};
    TAVELU_TRY(out.write_all(flags));
    TAVELU_TRY(out.write_all({reinterpret_cast<const std::uint8_t*>(raster.pixels.data()), raster.pixels.size() * 4}));
  }
  head.clear();
  put<std::uint32_t>(head, static_cast<std::uint32_t>(metadata.size()));
  TAVELU_TRY(out.write_all(head));
  TAVELU_TRY(out.write_all(bytes_of(metadata)));
  if (masks) return write_project_mask_section(document.masks.planes, out);
  return {};
}

// A stale temporary file (or a link of that name) goes; the new one is
// made exclusively, so nothing else is ever written through.
Result<platform::NewFile, IoError> create_temporary(const fs::path& temporary) {
  if (auto kind = platform::path_kind_without_following(temporary); !kind.ok()) {
    return fail(std::move(kind).error());
  } else if (*kind != platform::PathKind::missing) {
    TAVELU_TRY(platform::remove_file(temporary));
  }
  auto created = platform::NewFile::create_streamed(temporary);
  if (!created.ok()) return fail(std::move(created).error());
  // No file and no error from the exclusive create means that the name is taken again, although it
  // was cleared just above.
  if (!created->has_value()) return fail(IoError::from_errno(EEXIST));
  return std::move(**created);
}

// Commits the pending edit; what the document's own checks refuse.
std::optional<IoError> commit_and_check(engine::Document& document) {
  // The commit happens before the checks, so the pending edit is in the history even when the save
  // is then refused.
  engine::commit_pending_history_entry(document);
  if (auto owners = engine::check_mask_owners_and_budget(document, document.masks.state); !owners.ok())
    return IoError{std::move(owners).error()};
  if (auto planes = engine::check_mask_planes_match_metadata(document); !planes.ok())
    return IoError{std::move(planes).error()};
  return std::nullopt;
}

}  // namespace

// Lets a save go to a missing path, an empty regular file or a file that starts with a project
// magic. A file of 1 to 7 bytes is refused, since the magic test needs eight.
Result<void, IoError> check_project_save_target(const fs::path& target) {
  auto kind = platform::path_kind_without_following(target);
  if (!kind.ok()) return fail(std::move(kind).error());
  if (*kind == platform::PathKind::missing) return {};
  if (*kind != platform::PathKind::regular_file) return fail(IoError{"Project path is not a regular file"});
  auto file = platform::InputFile::open(target, false);
  if (!file.ok()) return fail(std::move(file).error());
  std::array<std::uint8_t, 8> head{};
  std::size_t length = 0;
  while (length < head.size()) {
    auto got = file->read(std::span<std::uint8_t>(head).subspan(length));
    if (!got.ok()) return fail(std::move(got).error());
    if (*got == 0) break;
    length += *got;
  }
  if (length == 0 || starts_with_project_magic(std::span<const std::uint8_t>(head.data(), length))) return {};
  return fail(IoError{"A project save replaces only an existing project file"});
}

// The state that the start and the finish share. It sits on the heap so that the writer thread's
// reference to it stays valid when the StartedProjectSave around it is moved.
struct StartedProjectSave::Writing {
  const fs::path target;
  const fs::path temporary;
  engine::Document& document;
  // Refusals found before the replay is known: those of the document's own
  // checks come before the replay's limit, the others after it.
  std::optional<IoError> refused_before_replay;
  std::optional<IoError> refused_after_replay;
  std::string metadata;
  std::optional<platform::NewFile> file;
  // Set by the writer thread when there is one, so it may be read only after the join.
  Result<void, IoError> written;
  std::thread writer;
  bool placed = false;

  Writing(engine::Document& saved, const fs::path& to)
      : target(to), temporary(project_temporary_path(to)), document(saved) {}
  ~Writing() {
    // The thread uses the members of this object, so it must end before they go; destroying a
    // std::thread that is still joinable would also end the program.
    if (writer.joinable()) writer.join();
    // The name is ours until the move; after a failed move it still is.
    if (file.has_value() && !placed) (void)platform::remove_file(temporary);
  }
};

// Defined after Writing because delete needs the complete type to run the destructor with its join
// and clean-up.
void StartedProjectSave::Stop::operator()(Writing* writing) const { delete writing; }

// Reports nothing itself: a refusal is stored and the started save is returned early, for the
// finish to hand out. With `ahead` the document's part is written on a second thread while the
// caller goes on.
StartedProjectSave start_native_project(engine::Document& document, const fs::path& target, bool ahead) {
  StartedProjectSave started;
  started.writing_.reset(new StartedProjectSave::Writing(document, target));
  StartedProjectSave::Writing& writing = *started.writing_;
  writing.refused_before_replay = commit_and_check(document);
  if (writing.refused_before_replay) return started;
  writing.metadata.reserve(128);
  // The text is made on the calling thread before the file exists, so a failure here or at the
  // limit below leaves nothing on disk.
  if (auto text = engine::write_text(engine::snapshot_document_state(document), writing.metadata); !text.ok()) {
    writing.refused_after_replay = IoError{std::move(text).error().message()};
    return started;
  }
  if (writing.metadata.size() > kMaxProjectMetadataBytes) {
    writing.refused_after_replay = IoError{std::string(kProjectMetadataLimitMessage)};
    return started;
  }
  auto file = create_temporary(writing.temporary);
  if (!file.ok()) {
    writing.refused_after_replay = std::move(file).error();
    return started;
  }
  writing.file = std::move(file).value();
  auto write = [&writing] { writing.written = write_document_part(writing.document, writing.metadata, *writing.file); };
  if (!ahead) {
    write();
    return started;
  }
  // std::thread throws std::system_error when no thread can be started; the part is then written
  // on this thread, and the caller only waits longer.
  try {
    writing.writer = std::thread([write] {
      platform::name_current_thread(kProjectWriterThreadName);
      write();
    });
  } catch (const std::system_error&) {
    write();
  }
  return started;
}

// Takes the started save by value, so a failed return also destroys the Writing object and with it
// the temporary file.
Result<void, IoError> finish_native_project(StartedProjectSave started, const ProjectReplay& replay) {
  StartedProjectSave::Writing& writing = *started.writing_;
  // Comes before anything else, because the writer may still be using the file and setting
  // `written`.
  if (writing.writer.joinable()) writing.writer.join();
  if (writing.refused_before_replay) return fail(std::move(*writing.refused_before_replay));
  // Sits between the two kinds of refusal on purpose: a document that fails its own checks is
  // reported before an oversized replay, and metadata or temporary file errors after it.
  if (replay.size() > kMaxProjectReplayBytes) return fail(IoError{std::string(kProjectReplayLimitMessage)});
  if (writing.refused_after_replay) return fail(std::move(*writing.refused_after_replay));
  // From here each step runs only if the ones before it succeeded, and the first error is the one
  // returned. The target is not replaced until the last step, so an earlier failure leaves it as
  // it was.
  Result<void, IoError> outcome = std::move(writing.written);
  if (outcome.ok()) outcome = write_project_replay(replay, *writing.file);
  if (outcome.ok()) outcome = writing.file->finish();
  // What is at the target may have changed since the save was asked for.
  if (outcome.ok()) outcome = check_project_save_target(writing.target);
  if (outcome.ok()) outcome = platform::replace_file_atomically(writing.temporary, writing.target);
  if (!outcome.ok()) return outcome;
  // After the move the temporary name is no longer this save's, so the destructor must not remove
  // a file there.
  writing.placed = true;
  // Cleared only once the file is in place; after a failure the document still counts as changed.
  writing.document.modified = false;
  return {};
}

Result<void, IoError> write_native_project(engine::Document& document, const fs::path& target,
                                           const ProjectReplay& replay) {
  // Nothing is written for a replay that is refused anyway.
  if (replay.size() > kMaxProjectReplayBytes) {
    // The document's own checks still come first, in the same order as in the finish, and the
    // pending edit is committed here as well.
    if (auto refused = commit_and_check(document)) return fail(std::move(*refused));
    return fail(IoError{std::string(kProjectReplayLimitMessage)});
  }
  // With false the document's part is written on this thread, as the finish follows at once and
  // would only wait for another.
  return finish_native_project(start_native_project(document, target, false), replay);
}

}  // namespace tavelu::application
