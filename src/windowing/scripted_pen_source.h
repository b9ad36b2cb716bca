#pragma once
// The pen source double: reports given beforehand, handed over by the next
// pump in the order they were added.

#include <cstdint>
#include <vector>

#include "windowing/pen_source.h"

namespace tavelu::windowing {

class ScriptedPenSource final : public PenSource {
 public:
  struct Report {
    std::vector<PenEntry> newest_first;
    PenPhase phase = PenPhase::move;
    std::uint64_t skipped_history = 0;
  };

  void add(std::vector<PenEntry> newest_first, PenPhase phase, std::uint64_t skipped_history = 0) {
    reports_.push_back({std::move(newest_first), phase, skipped_history});
  }
  void add(const PenEntry& entry, PenPhase phase) { add(std::vector<PenEntry>{entry}, phase); }
  bool empty() const { return reports_.empty(); }
  int pumps() const { return pumps_; }

  void pump(PenSink& sink) override;

 private:
  std::vector<Report> reports_;
  int pumps_ = 0;
};

}  // namespace tavelu::windowing
