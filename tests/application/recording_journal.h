#pragma once
// A replay journal that records what the session hands it, in order, and
// answers every hook as a writer that keeps up.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "application/session/replay_journal.h"

namespace tavelu::application::testing {

class RecordingJournal final : public ReplayJournal {
 public:
  struct Entry {
    ObservedRecord record;
    bool success = false;
    std::optional<std::string> failure;
  };
  std::vector<Entry> observed;
  // Sample batches handed over with submit_samples, with their end flags.
  std::vector<std::pair<std::vector<Pointer>, bool>> submitted;
  int synchronized = 0;
  int started = 0;

  // The stroke records among the observed ones.
  std::vector<PointerStrokeRecord> strokes() const {
    std::vector<PointerStrokeRecord> found;
    for (const Entry& entry : observed)
      if (const auto* stroke = std::get_if<PointerStrokeRecord>(&entry.record)) found.push_back(*stroke);
    return found;
  }

  Status synchronize(PaintingSession&) override {
    ++synchronized;
    return {};
  }
  Result<bool> poll(PaintingSession&, bool) override { return false; }
  Status start(PaintingSession&) override {
    ++started;
    return {};
  }
  Status append_observed(PaintingSession&, ObservedRecord record, bool success,
                         const std::optional<std::string>& failure) override {
    observed.push_back(Entry{std::move(record), success, failure});
    return {};
  }
  Status submit_samples(PaintingSession&, std::vector<Pointer> samples, bool end) override {
    submitted.emplace_back(std::move(samples), end);
    return {};
  }
  Status pump(PaintingSession&) override { return {}; }
  bool contact_complete(const PaintingSession&) const override { return true; }
};

}  // namespace tavelu::application::testing
