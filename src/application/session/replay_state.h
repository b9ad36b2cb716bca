#pragma once
// What the executor reads of the session's replay recording, as the live
// journal last published it.

#include <cstdint>
#include <optional>
#include <string>

namespace tavelu::application {

struct ReplayState {
  bool recording = false;
  // Set when the recorder failed; nothing more is journalled while it is.
  std::optional<std::string> journal_error;
  bool has_recorder = false;
  std::uint64_t journal_entries = 0;
  // The recorder was started for the document the session holds now.
  bool recorder_matches_document = true;
  // A project save waits for the sealed journal.
  bool save_waiting = false;
  // A handed-over recorder waits to be adopted.
  bool replacement_waiting = false;
  // The recorder holds the operation of a finished desktop contact.
  bool pending_contact_operation = false;
};

}  // namespace tavelu::application
