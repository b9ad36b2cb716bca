/*
 * Turns node kinds, entries and document records into display text, and keeps no state between
 * calls. The pin functions return untranslated catalog keys, whereas the title and the body return
 * finished strings. Title and body both look the node's id up in the entries first, since a group
 * or adjustment layer has its own name and opacity there, and then branch on the node kind. Layer
 * nodes carry an index into the document's lists, which is checked against the list size before
 * each read.
 */
#include "desktop/panels/nodes/composition/composition_nodes.h"

#include <cmath>
#include <cstdio>

#include "common/text_key.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/nodes/node_titles.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "engine/document/document.h"
#include "engine/graph/blend_mode.h"
#include "engine/graph/display_title.h"
#include "engine/graph/filter_kind.h"

namespace tavelu::desktop::nodes {
namespace {

using K = engine::NodeKind;

// Looks the key up through tr, while scoped_text goes through compositing_text. A key must go to
// the lookup that its callers use now, since the two may translate it differently.
std::string main_text(const char* english) { return std::string(tr(english)); }
std::string scoped_text(const char* english) { return std::string(compositing_text(english)); }

// Formats with a fixed number of decimals, so 0.5 with 2 decimals gives "0.50". snprintf bounds
// the output to the buffer, so a very large value is cut short instead of overrunning it.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}
// Takes a fraction, not a byte: a byte opacity must be divided by 255 first. For example 128 /
// 255.0 is about 0.502 and prints as "50%".
std::string percent(double fraction) { return fixed(fraction * 100.0, 0) + "%"; }
std::string opacity_line(double fraction) { return main_text(tr_key("Opacity")) + ": " + percent(fraction); }

// Black point, gamma, white point, in that order: 0, 1.0 and 255 give "0 / 1.00 / 255". Used for
// the main range and the colour channels alike.
std::string levels_range_line(unsigned black, double gamma, unsigned white) {
  return std::to_string(black) + " / " + fixed(gamma, 2) + " / " + std::to_string(white);
}

}  // namespace

// An input number past the known ones takes the last label of its kind, and a kind without a case
// of its own gets "Image". The result is a key, so the caller still has to translate it.
const char* composition_input_pin_label(const engine::NodeKind& kind, std::uint32_t input) {
  if (kind.is<K::Blend>()) return input == 0 ? tr_key("Background") : tr_key("Foreground");
  if (kind.is<K::Mix>()) return input == 0 ? tr_key("Before") : tr_key("After");
  if (kind.is<K::ApplyMask>()) return input == 0 ? tr_key("Image") : tr_key("Coverage");
  if (kind.is<K::MaskedMix>()) return input == 0 ? tr_key("Before") : input == 1 ? tr_key("After") : tr_key("Coverage");
  return tr_key("Image");
}

const char* composition_output_pin_label(const engine::NodeKind& kind) {
  return kind.is<K::MaskSource>() ? tr_key("Coverage") : tr_key("Image");
}

// The first match wins. An entry's name comes before the kind, so a blend node that stands for a
// group shows the group's name instead of its blend mode.
std::string composition_node_title(const engine::Node& node, const std::map<std::uint32_t, CompositionEntry>& entries,
                                   const engine::Document& document) {
  if (const auto entry = entries.find(node.id); entry != entries.end()) return entry->second.name;
  if (const auto* mask = node.kind.get_if<K::MaskSource>()) return main_text(tr_key("Mask")) + " #" + std::to_string(mask->mask_id);
  if (const auto* layer = node.kind.get_if<K::Layer>()) {
    // An index past the document's records still gets a title, made from the index alone, instead
    // of reading out of range.
    if (layer->index < document.layers.records.size())
      return layer_row_label(document.layers.records[layer->index].name, layer->index);
    return padded_layer_title(layer->index);
  }
  // The kind and the mode are two texts of the catalog, not one.
  if (const auto* blend = node.kind.get_if<K::Blend>()) return blend_node_title(blend->mode);
  return translate_string(engine::node_kind_display_title(node.kind));
}

// Entry facts come first, then the lines of the node's kind. Both parts can apply to one node, so
// the kind branches leave out an opacity that the entry part has already stated.
std::vector<CompositionBodyLine> composition_node_body(const engine::Node& node,
                                                       const std::map<std::uint32_t, CompositionEntry>& entries,
                                                       const engine::Document& document) {
  std::vector<CompositionBodyLine> lines;
  // weak takes a catalog key and translates it itself; plain takes text that is already finished.
  // Passing a raw key to plain would show it untranslated.
  const auto weak = [&](const char* english) { lines.push_back({main_text(english), true}); };
  const auto plain = [&](std::string text) { lines.push_back({std::move(text), false}); };
  const auto entry = entries.find(node.id);
  const bool is_entry = entry != entries.end();
  if (is_entry) {
    // The adjustment test comes first, so the compositing mode matters for groups alone.
    const CompositionEntry& facts = entry->second;
    const bool adjustment = facts.kind == EntryKind::adjustment;
    weak(adjustment                                                 ? tr_key("Adjustment Layer")
         : facts.compositing == EntryCompositing::pass_through ? tr_key("Pass Through Group")
                                                                    : tr_key("Group Composite"));
    plain(opacity_line(facts.opacity));
    if (!facts.visible) weak(adjustment ? tr_key("Hidden Adjustment") : tr_key("Hidden Group"));
  }
  if (node.kind.is<K::Transparent>()) {
    weak(tr_key("Transparent base"));
  } else if (const auto* layer = node.kind.get_if<K::Layer>()) {
    weak(tr_key("Layer Source"));
    // Rasters are a separate list from the records used for the title, so the index is checked
    // against this list too. If it is out of range, the body keeps just its role line.
    if (layer->index < document.layers.rasters.size()) {
      const engine::Raster& raster = document.layers.rasters[layer->index];
      const auto mode = static_cast<engine::BlendMode>(raster.blend_mode);
      plain(translate_string(std::string(engine::blend_mode_display_name(mode))) + " \u00b7 " +
            percent(raster.opacity / 255.0));
      if (!raster.visible) weak(tr_key("Hidden Layers"));
    }
  } else if (const auto* filter = node.kind.get_if<K::Filter>()) {
    plain(translate_string(std::string(engine::filter_kind_display_name(filter->filter))));
    plain(fixed(filter->amount, 2));
  } else if (const auto* levels = node.kind.get_if<K::Levels>()) {
    const engine::Levels& p = levels->parameters;
    plain(main_text(tr_key("Levels")));
    plain(levels_range_line(p.input_black, p.gamma, p.input_white));
    plain(std::to_string(p.output_black) + " / " + std::to_string(p.output_white));
    // Channel lines appear when at least one channel differs from identity, and then all three are
    // listed, including those left unchanged.
    if (!engine::levels_channels_are_identity(p)) {
      const std::pair<const char*, const engine::LevelsRange*> channels[] = {
          {tr_key("Red"), &p.channels.red}, {tr_key("Green"), &p.channels.green}, {tr_key("Blue"), &p.channels.blue}};
      for (const auto& [name, range] : channels)
        plain(scoped_text(name) + ": " + levels_range_line(range->input_black, range->gamma, range->input_white));
    }
  } else if (const auto* curves = node.kind.get_if<K::Curves>()) {
    weak(tr_key("Curves"));
    const std::pair<const char*, const engine::Curve*> channels[] = {{tr_key("Master RGB"), &curves->curves.master},
                                                                    {tr_key("Red"), &curves->curves.red},
                                                                    {tr_key("Green"), &curves->curves.green},
                                                                    {tr_key("Blue"), &curves->curves.blue}};
    // States the number of points on each curve, not their coordinates.
    for (const auto& [name, curve] : channels) plain(scoped_text(name) + ": " + std::to_string(curve->points.size()));
  } else if (const auto* hsl = node.kind.get_if<K::Hsl>()) {
    plain(main_text(tr_key("Hue/Saturation")));
    plain(scoped_text(tr_key("Hue Shift")) + ": " + fixed(hsl->hsl.hue, 1));
    plain(scoped_text(tr_key("Saturation Adjustment")) + ": " + fixed(hsl->hsl.saturation, 1));
    plain(scoped_text(tr_key("Lightness Adjustment")) + ": " + fixed(hsl->hsl.lightness, 1));
  } else if (const auto* quantization = node.kind.get_if<K::Quantization>()) {
    const bool threshold = quantization->quantization.effect == engine::QuantizationEffect::threshold;
    plain(main_text(threshold ? tr_key("Threshold") : tr_key("Posterize")));
    plain(std::to_string(quantization->quantization.value));
  } else if (const auto* blend = node.kind.get_if<K::Blend>()) {
    plain(translate_string(std::string(engine::blend_mode_display_name(blend->mode))));
    // For a group or adjustment the opacity line above already came from the entry, so the node's
    // own opacity is shown just for nodes without one. The mix and mask branches below follow the
    // same rule.
    if (!is_entry) plain(percent(blend->opacity));
  } else if (const auto* mix = node.kind.get_if<K::Mix>()) {
    weak(tr_key("Backdrop Mix"));
    if (!is_entry) plain(percent(mix->opacity));
  } else if (node.kind.is<K::MaskSource>()) {
    weak(tr_key("Raw A8 Coverage"));
  } else if (const auto* apply = node.kind.get_if<K::ApplyMask>()) {
    if (!is_entry) plain(opacity_line(apply->opacity));
  } else if (const auto* masked = node.kind.get_if<K::MaskedMix>()) {
    if (!is_entry) plain(opacity_line(masked->opacity));
  } else if (node.kind.is<K::Output>()) {
    weak(tr_key("Canvas Output"));
  }
  return lines;
}

}  // namespace tavelu::desktop::nodes
