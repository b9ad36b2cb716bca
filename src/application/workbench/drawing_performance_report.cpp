/*
 * Gathers the session's timing and counting records into one JSON report without changing them.
 * The figures come from two places, the contact's own records and the session's drawing
 * performance, and each timing goes through the same four-key writer.
 */
#include "application/workbench/drawing_performance_report.h"

#include "application/session/painting_session.h"

namespace tavelu::application {

json::Value timing_stats_to_json(const InputTiming& timing) {
  // Totals are written rather than averages, so a reader divides: a count of 4 with a total of
  // 12,000 us means 3,000 us each. Two reports can also be subtracted to get the count and total
  // between them, but not the maximum, which belongs to the whole run.
  return json::Value{{"count", timing.count},
                     {"total_us", timing.total_us},
                     {"max_us", timing.max_us},
                     {"over_8ms", timing.over_8ms}};
}

json::Value drawing_performance_report(const PaintingSession& session) {
  // References, not copies: the report reads the live records, so they must not change while it is
  // built.
  const InputTimings& tool = session.contact.timing;
  const PaintAdmissionCounters& admission = session.contact.paint_admission;
  const DrawingPerformance& drawing = session.drawing_performance;
  // Replay figures have mixed origins: replay_flush is kept with the contact's timings,
  // replay_worker and replay_wait with the drawing performance.
  return json::Value{
      {"tool_input", timing_stats_to_json(tool.tool_input)},
      {"tool_down", timing_stats_to_json(tool.tool_down)},
      {"paint_admission",
       json::Value{{"plan_checks", admission.plan_checks},
                   {"plan_hits", admission.plan_hits},
                   {"adjustment_checks", admission.adjustment_checks},
                   {"adjustment_hits", admission.adjustment_hits}}},
      {"input_ui", timing_stats_to_json(drawing.input_ui)},
      {"ink",
       json::Value{{"queue", timing_stats_to_json(drawing.ink.queue)},
                   {"packets", drawing.ink.packets},
                   {"largest_batch", drawing.ink.largest_batch},
                   {"discarded", drawing.ink.discarded},
                   {"missing_history", drawing.ink.missing_history}}},
      {"display",
       json::Value{{"refresh", timing_stats_to_json(drawing.display.refresh)},
                   {"compose", timing_stats_to_json(drawing.display.compose)},
                   {"convert_submit", timing_stats_to_json(drawing.display.convert_submit)},
                   {"regions", drawing.display.regions},
                   {"full", drawing.display.full},
                   {"pixels", drawing.display.pixels},
                   {"largest_batch_pixels", drawing.display.largest_batch_pixels},
                   {"render_errors", drawing.display.render_errors}}},
      {"replay_flush", timing_stats_to_json(tool.replay_flush)},
      {"replay_worker", timing_stats_to_json(drawing.replay_worker)},
      {"replay_wait", timing_stats_to_json(drawing.replay_wait)},
      {"scope", "Cumulative Session wall time, not end-to-end tablet latency"},
  };
}

}  // namespace tavelu::application
