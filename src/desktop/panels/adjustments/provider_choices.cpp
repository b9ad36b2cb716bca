/*
 * Turns the registered node types into choices for an adjustment draft and works out which filter
 * kinds and amounts each type allows. The range comes from the type's parameter schema, the
 * default amount is fitted into that range and checked against the whole schema, and both the
 * filter list and the provider switch use that result to leave out unusable kinds. A provider
 * switch is prepared on a copy and reaches the draft only when complete. The rest draws the
 * provider row and writes the draft back as a parameters object.
 */
#include "desktop/panels/adjustments/provider_choices.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "application/adjustments/adjustment_parameters.h"
#include "common/schema_validation.h"
#include "common/text_key.h"
#include "engine/forms/adjustments.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/label_painters.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::adjustments {
namespace {

// The rows of the table below are indexed by the numeric value of the filter kind, so their order
// must stay that of the enum.
struct FilterFacts {
  const char* label;
  float floor;
  float fallback;
};

// By kind: the label, the lowest amount any type may allow, and the
// default when the type's defaults name another kind.
constexpr FilterFacts filter_facts[] = {{tr_key("Invert"), 0, 1},
                                        {tr_key("Grayscale"), 0, 1},
                                        {tr_key("Brightness"), -1, 0},
                                        {tr_key("Contrast"), -1, 0},
                                        {tr_key("Saturation"), -1, 0}};

const json::Value* member(const json::Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// Returns a reference, so a type that is not an image node gets a static empty object; lookups in
// it then simply find nothing.
const json::Value& type_defaults(const plugins::NodeTypeDescriptor& type) {
  static const json::Value none = json::Value::object();
  const auto* image = std::get_if<plugins::ImageBinding>(&type.binding);
  return image != nullptr ? image->defaults : none;
}

std::string type_title(const plugins::NodeTypeDescriptor& type) {
  return std::string(i18n::translate_plugin_text(type.owner, i18n::current_language(), type.title));
}

// These are the kernels that choose_adjustment_provider has a branch for. A kernel added in only
// one of the two places would be either hidden from the list or listed without effect.
bool provider_kernel(const std::string& kernel) {
  return kernel == "hsl" || kernel == "quantization" || kernel == "filter" || kernel == "levels" || kernel == "curves";
}

// A missing key is read as a JSON null, so engine::read_value alone decides whether that is
// acceptable; a failed read becomes nullopt.
template <class T>
std::optional<T> read_defaults(const json::Value& defaults, const char* key) {
  const json::Value* value = member(defaults, key);
  auto read = engine::read_value<T>(value != nullptr ? *value : json::Value());
  if (!read.ok()) return std::nullopt;
  return std::move(read).value();
}

}  // namespace

// The pointer reaches into the descriptor's binding and must not outlive it.
const std::string* image_kernel(const plugins::NodeTypeDescriptor& type) {
  const auto* image = std::get_if<plugins::ImageBinding>(&type.binding);
  return image != nullptr ? &image->operation : nullptr;
}

const char* filter_kind_label(engine::FilterKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // A value outside the table is labelled like the first entry instead of reading past the end.
  return filter_facts[index < 5 ? index : 0].label;
}

std::optional<std::pair<float, float>> filter_amount_range(const plugins::NodeTypeDescriptor& type,
                                                           engine::FilterKind kind) {
  const json::Value* properties = member(type.parameters_schema, "properties");
  const json::Value* amount = properties != nullptr ? member(*properties, "amount") : nullptr;
  const json::Value* low = amount != nullptr ? member(*amount, "minimum") : nullptr;
  const json::Value* high = amount != nullptr ? member(*amount, "maximum") : nullptr;
  float minimum = low != nullptr && low->is_number() ? low->get<float>() : -1.0f;
  float maximum = high != nullptr && high->is_number() ? high->get<float>() : 1.0f;
  maximum = std::min(maximum, 1.0f);
  const float floor = filter_facts[static_cast<std::size_t>(kind) % 5].floor;
  // std::max would hand a NaN first argument through, so NaN is replaced by the floor explicitly.
  minimum = std::isnan(minimum) ? floor : std::max(minimum, floor);
  // The negated comparison also catches a NaN maximum. An empty range means the type cannot offer
  // this kind: a maximum of -0.5 against Invert's floor of 0 leaves nothing.
  if (!(minimum <= maximum) || !std::isfinite(minimum) || !std::isfinite(maximum)) return std::nullopt;
  return std::pair{minimum, maximum};
}

std::optional<float> filter_default_amount(const plugins::NodeTypeDescriptor& type, engine::FilterKind kind) {
  const auto range = filter_amount_range(type, kind);
  if (!range) return std::nullopt;
  const json::Value& defaults = type_defaults(type);
  const json::Value* filter = member(defaults, "filter");
  float amount = filter_facts[static_cast<std::size_t>(kind) % 5].fallback;
  // The type's own default amount counts only for the kind its defaults name; another kind starts
  // from the table's fallback. A named kind without a numeric amount starts from 0.
  if (filter != nullptr && filter->is_string() && filter->get<std::string>() == engine::filter_kind_name(kind)) {
    const json::Value* given = member(defaults, "amount");
    amount = given != nullptr && given->is_number() ? given->get<float>() : 0.0f;
  }
  // The start value may lie outside the range: a fallback of 0 in a range of 0.2 to 1 becomes 0.2.
  amount = std::clamp(amount, range->first, range->second);
  // The range looks at "amount" alone, so the finished parameters are validated too; a schema that
  // refuses this kind for another reason drops it here.
  if (!validate_json_value(type.parameters_schema, application::adjustment_filter_parameters(kind, amount), "args").ok())
    return std::nullopt;
  return amount;
}

void show_filter_kind_choices(const plugins::NodeTypeDescriptor& type, std::uint32_t& filter, float& amount) {
  for (std::uint32_t id = 0; id < engine::filter_kind_count; ++id) {
    const auto kind = static_cast<engine::FilterKind>(id);
    const auto fallback = filter_default_amount(type, kind);
    if (!fallback) continue;
    // A click on the kind already selected also counts, and sets its amount back to the default.
    if (ImGui::Selectable(i18n::tr(filter_kind_label(kind)), filter == id)) {
      filter = id;
      amount = *fallback;
    }
  }
}

bool choose_adjustment_provider(engine::AdjustmentBody& draft, const plugins::NodeTypeDescriptor& type) {
  const std::string* kernel = image_kernel(type);
  if (kernel == nullptr) return false;
  const json::Value& defaults = type_defaults(type);
  // Work on a copy lets each early return leave the draft as it was, and carries over the fields
  // that are not part of the effect, such as visibility.
  engine::AdjustmentBody next = draft;
  next.levels.reset();
  next.curves.reset();
  next.hsl.reset();
  next.quantization.reset();
  next.filter = 0;
  next.amount = 0;
  if (*kernel == "quantization") {
    next.quantization = read_defaults<engine::Quantization>(defaults, "quantization");
    if (!next.quantization) return false;
  } else if (*kernel == "hsl") {
    next.hsl = read_defaults<engine::Hsl>(defaults, "hsl");
    if (!next.hsl) return false;
  } else if (*kernel == "levels") {
    next.levels = read_defaults<engine::Levels>(defaults, "parameters");
    if (!next.levels) return false;
  } else if (*kernel == "curves") {
    next.curves = read_defaults<engine::Curves>(defaults, "curves");
    if (!next.curves) return false;
  } else if (*kernel == "filter") {
    bool found = false;
    // Takes the first kind in id order that has a valid default amount, so a type that refuses
    // Invert but accepts Grayscale starts with Grayscale.
    for (std::uint32_t id = 0; id < engine::filter_kind_count && !found; ++id) {
      if (const auto amount = filter_default_amount(type, static_cast<engine::FilterKind>(id))) {
        next.filter = id;
        next.amount = *amount;
        found = true;
      }
    }
    if (!found) return false;
  } else {
    return false;
  }
  next.node_type = type.id;
  draft = std::move(next);
  return true;
}

void show_adjustment_provider_choices(const application::NodeDescriptorMap& types, engine::AdjustmentBody& draft) {
  for (const auto& [id, type] : types) {
    const std::string* kernel = image_kernel(type);
    if (kernel == nullptr || !provider_kernel(*kernel)) continue;
    ImGui::PushID(id.c_str());
    // Choosing the current provider again is ignored, since it would replace the edited parameters
    // by defaults. When the switch fails the draft is untouched and the old provider stays
    // selected.
    if (ImGui::Selectable(type_title(type).c_str(), id == draft.node_type) && id != draft.node_type)
      choose_adjustment_provider(draft, type);
    ImGui::PopID();
  }
}

void show_adjustment_visibility_and_provider(engine::AdjustmentBody& draft, std::uint64_t adjustment_id, float unit,
                                             const application::NodeDescriptorMap& types) {
  // The combo takes three units or more beside the check box, else the
  // next line.
  const float least = std::min(3 * unit, ImGui::GetContentRegionAvail().x);
  ui::fitted_check_box(i18n::tr("Visible"), &draft.visible);
  ImGui::SameLine();
  // The width left after the check box is compared with the least width taken before it. With a
  // unit of 40 in a row of 200 the combo needs 120, so a check box that leaves 110 sends it to the
  // next line.
  if (ImGui::GetContentRegionAvail().x < least) ImGui::NewLine();
  const auto found = types.find(draft.node_type);
  // A node type that is no longer found in the map is shown by its raw id.
  const std::string closed = found != types.end() ? type_title(found->second) : draft.node_type;
  ImGui::PushID("adjustment-provider");
  ImGui::PushID(static_cast<int>(adjustment_id));
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  ImGui::SetNextItemWidth(width);
  // The label gets the width without the arrow button and the padding on both sides: 200 wide with
  // a frame height of 24 and padding of 4 leaves 168.
  const std::string shown = ui::elided_label(closed, ImGui::GetFont(), ImGui::GetFontSize(),
                                             width - ImGui::GetFrameHeight() - 2 * ImGui::GetStyle().FramePadding.x);
  if (ImGui::BeginCombo("##provider", shown.c_str())) {
    show_adjustment_provider_choices(types, draft);
    ImGui::EndCombo();
  }
  ImGui::PopID();
  ImGui::PopID();
}

json::Value levels_parameters_for_panel(const engine::AdjustmentBody& draft) {
  json::Value parameters = application::adjustment_parameters_json(application::adjustment_effect_of(draft));
  // Only a draft whose sole effect is levels, on this node type, gets the channels added; others
  // go out as the general form wrote them.
  if (draft.node_type != "compositing.levels" || !draft.levels || draft.quantization || draft.hsl || draft.curves)
    return parameters;
  // A range has the master part's keys: written through the one levels form.
  const auto range_value = [](const engine::LevelsRange& range) {
    engine::Levels alone;
    alone.input_black = range.input_black;
    alone.input_white = range.input_white;
    alone.gamma = range.gamma;
    alone.output_black = range.output_black;
    alone.output_white = range.output_white;
    auto written = engine::write_value(alone);
    return written.ok() ? std::move(written).value() : json::Value::object();
  };
  const engine::LevelsChannels& channels = draft.levels->channels;
  // The member is set here for all three colours, whatever the general form wrote. A range that
  // cannot be written becomes an empty object.
  parameters["parameters"]["channels"] = json::Value{
      {"red", range_value(channels.red)}, {"green", range_value(channels.green)}, {"blue", range_value(channels.blue)}};
  return parameters;
}

}  // namespace tavelu::desktop::adjustments
