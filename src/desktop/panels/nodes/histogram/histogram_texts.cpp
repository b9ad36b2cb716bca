/*
 * Builds the display strings for a histogram result from its source, node scope and counts. Words
 * go through compositing_text piece by piece and numbers are joined on afterwards, so the order of
 * the pieces is fixed by the code and not by the translation. The hover text reuses the full
 * title, while the caption has its own shorter wording for the same cases.
 */
#include "desktop/panels/nodes/histogram/histogram_texts.h"

#include "common/text_key.h"
#include "desktop/panels/nodes/plugin_text.h"

namespace tavelu::desktop::nodes {
namespace {

constexpr const char* dot = " \u00b7 ";

// Returns a std::string so that the pieces can be joined with +.
std::string word(const char* english) { return std::string(compositing_text(english)); }
std::string number(std::uint64_t value) { return std::to_string(value); }

}  // namespace

std::string histogram_scope_title(const HistogramResult& result) {
  switch (result.source) {
    case HistogramSource::composite: return word(tr_key("Visible Composite Histogram"));
    // A missing layer id prints as #0.
    case HistogramSource::layer: return word(tr_key("Raw Layer Histogram")) + " #" + number(result.layer_id.value_or(0));
    case HistogramSource::node: break;
  }
  if (!result.node_scope) return word(tr_key("Histogram Unavailable"));
  const HistogramNodeScope& scope = *result.node_scope;
  const bool source_view = scope.graph_view == HistogramGraphView::source;
  // For node 12 in the source view, with input 1 fed by node 5, the finished title reads "Source
  // Graph · #12 · Input 1 ← #5".
  std::string title = word(source_view ? tr_key("Source Graph") : tr_key("Actual Composition")) + dot + "#" +
                      number(scope.node_id) + dot +
                      word(scope.port == HistogramPort::input ? tr_key("Input") : tr_key("Output"));
  if (scope.input_index) {
    title.append(" ").append(number(*scope.input_index));
    title.append(" \u2190 #").append(number(scope.resolved_node_id));
  }
  // Only the source view mentions a disabled graph; the flag is ignored for the actual
  // composition.
  if (source_view && !scope.graph_enabled) title += dot + word(tr_key("Disabled Source Declaration"));
  return title;
}

std::string histogram_caption(const HistogramResult& result) {
  std::string caption;
  switch (result.source) {
    case HistogramSource::composite: caption = word(tr_key("Visible Composite")); break;
    case HistogramSource::layer: caption = word(tr_key("Raw Layer")) + " #" + number(result.layer_id.value_or(0)); break;
    case HistogramSource::node:
      if (!result.node_scope) {
        caption = word(tr_key("Histogram Unavailable"));
        break;
      }
      {
        const bool source_view = result.node_scope->graph_view == HistogramGraphView::source;
        const bool input = result.node_scope->port == HistogramPort::input;
        caption = word(source_view ? (input ? tr_key("Source Input") : tr_key("Source Output"))
                                   : (input ? tr_key("Actual Input") : tr_key("Actual Output"))) +
                  " #" + number(result.node_scope->node_id);
      }
      break;
  }
  // Exact or Sampled is added even to "Histogram Unavailable".
  return caption + dot + word(result.exact ? tr_key("Exact") : tr_key("Sampled"));
}

std::string histogram_caption_hover(const HistogramResult& result) {
  return histogram_scope_title(result) + dot + number(result.sampled_pixels) + "/" + number(result.total_pixels) +
         dot + word(tr_key("Revision")) + " " + number(result.revision);
}

std::string histogram_sample_line(const HistogramResult& result) {
  return word(result.exact ? tr_key("Exact Histogram") : tr_key("Sampled Histogram")) + dot +
         number(result.sampled_pixels) + "/" + number(result.total_pixels);
}

std::string histogram_pixel_line(const HistogramResult& result) {
  // Both counts are of sampled pixels, not of the whole image: 1000 sampled with 800
  // nontransparent gives 800 and 200. The difference needs nontransparent_pixels to be no larger
  // than sampled_pixels.
  return word(tr_key("Nontransparent Pixels")) + ": " + number(result.nontransparent_pixels) + dot +
         word(tr_key("Ignored Transparent Pixels")) + ": " +
         number(result.sampled_pixels - result.nontransparent_pixels);
}

}  // namespace tavelu::desktop::nodes
