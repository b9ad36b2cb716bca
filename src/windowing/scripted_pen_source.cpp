#include "windowing/scripted_pen_source.h"

#include <utility>

namespace tavelu::windowing {

void ScriptedPenSource::pump(PenSink& sink) {
  ++pumps_;
  // The sink may not add to us, but take the list first all the same.
  std::vector<Report> reports = std::move(reports_);
  reports_.clear();
  for (const Report& report : reports) sink.push(report.newest_first, report.phase, report.skipped_history);
}

}  // namespace tavelu::windowing
