#pragma once
// Saving a document as a native project file (version 3, or 4 when it has
// masks in use) with the replay archive the save sealed for it. The file is
// written through "<stem>.tvl.tmp" beside the target, created exclusively
// (a stale one is removed first, a link at that name never followed),
// flushed to disk, and renamed over the target, whose folder is flushed
// too: a crash leaves the old project or the new one, never a torn file.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "common/action_error.h"
#include "common/result.h"
#include "engine/document/document.h"
#include "platform/journal_file.h"

namespace tavelu::application {

// The replay a project embeds: the first `prefix_length` bytes of a live
// journal, read as the file is written (no copy of them is held), then
// `tail`. Either part may be empty; bytes alone are all tail.
struct ProjectReplay {
  ProjectReplay() = default;
  template <typename Bytes>
    requires std::convertible_to<const Bytes&, std::span<const std::uint8_t>>
  ProjectReplay(const Bytes& bytes) : tail(bytes) {}  // NOLINT(google-explicit-constructor)
  ProjectReplay(const platform::JournalFile& journal, std::uint64_t length, std::span<const std::uint8_t> rest)
      : prefix(&journal), prefix_length(length), tail(rest) {}

  std::uint64_t size() const { return prefix_length + tail.size(); }

  const platform::JournalFile* prefix = nullptr;
  std::uint64_t prefix_length = 0;
  std::span<const std::uint8_t> tail;
};

// What a save may replace: nothing, an empty file or a native project (by
// its magic). A link, folder, device or pipe is "Project path is not a
// regular file"; any other file "A project save replaces only an existing
// project file".
Result<void, IoError> check_project_save_target(const std::filesystem::path& target);

// Commits the pending edit first, checks the masks and the limits, writes
// the file and, on success, marks the document saved. A failure leaves the
// target as it was and removes the temporary file.
Result<void, IoError> write_native_project(engine::Document& document, const std::filesystem::path& target,
                                           const ProjectReplay& replay);

// The same in two steps, so that the document's part of the file (header,
// layers, metadata, masks) reaches the disk on a thread of its own while
// the caller makes the replay (not `ahead`: it is written before the first
// step returns). The document must not change in between;
// a refusal of the first step is the second step's answer, in the order
// write_native_project gives it. Dropped unfinished, it removes the
// temporary file.
class StartedProjectSave {
 public:
  StartedProjectSave(StartedProjectSave&&) noexcept = default;
  StartedProjectSave& operator=(StartedProjectSave&&) noexcept = default;

 private:
  friend StartedProjectSave start_native_project(engine::Document&, const std::filesystem::path&, bool);
  friend Result<void, IoError> finish_native_project(StartedProjectSave, const ProjectReplay&);
  StartedProjectSave() = default;
  struct Writing;
  struct Stop {
    void operator()(Writing* writing) const;
  };
  std::unique_ptr<Writing, Stop> writing_;
};
StartedProjectSave start_native_project(engine::Document& document, const std::filesystem::path& target,
                                        bool ahead = true);
Result<void, IoError> finish_native_project(StartedProjectSave started, const ProjectReplay& replay);

}  // namespace tavelu::application
