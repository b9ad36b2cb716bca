/*
 * Converts between the JSON arguments of adjustment actions and typed effect values, checking them
 * on the way. Building an effect picks a base object, either the stored values or the node type's
 * defaults, merges the patch, checks the schema, reads the typed form of the kernel and checks
 * that form again once it is written back as JSON. Applying a set runs this build, then lays name,
 * visibility, opacity and targets over a copy of the stored adjustment. The argument check goes
 * through the same target reader and builder but drops their values, so it yields just success or
 * the first refusal.
 */
#include "application/adjustments/adjustment_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "application/adjustments/adjustment_node_types.h"
#include "common/action_error_json.h"
#include "common/arguments.h"
#include "common/json/emitter.h"
#include "common/json/record.h"
#include "common/json/tree_reader.h"
#include "common/schema_validation.h"
#include "engine/document/name_rules.h"
#include "engine/forms/adjustments.h"
#include "engine/graph/validation.h"
#include "plugins/adjustments/parameter_schemas.h"

namespace tavelu::application {
namespace {

using json::Value;
using Op = Operation;

constexpr std::string_view schema_path = "args";

ActionError adjustment_error(std::string message) { return make_action_error("adjustment", std::move(message)); }

// Gives null both for a missing key and for a value that is not an object, so lookups can be
// chained without type checks in between. The pointer leads into `object` and holds until that
// value is changed or destroyed.
const Value* member(const Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// The fallback is static because the result is a reference: a local null would dangle. Callers
// cannot tell a missing key from an explicit null.
const Value& member_or_null(const Value& object, std::string_view key) {
  static const Value null_value;
  const Value* found = member(object, key);
  return found != nullptr ? *found : null_value;
}

// The record writers fail only on text that is not UTF-8; these hold none.
template <typename R>
Value form_value(const R& record) {
  auto written = engine::write_value(record);
  return written.ok() ? std::move(written).value() : Value(nullptr);
}

template <typename R>
Result<R> read_form(const Value& value) {
  auto read = engine::read_value<R>(value);
  if (!read.ok()) return fail(action_error_from_json_error(std::move(read).error()));
  return std::move(read).value();
}

// Schema refusals become invalid-arguments errors, while the range, name and scope refusals in
// these functions carry code "adjustment".
Status check_against(const Value& schema, const Value& value) {
  auto valid = validate_json_value(schema, value, schema_path);
  if (!valid.ok()) return fail(invalid_arguments_error(std::move(valid).error()));
  return {};
}

// {"filter", "amount"}, both required, nothing else.
constexpr std::array<std::string_view, 2> filter_fields = {"filter", "amount"};
constexpr std::array<json::FieldRule, 2> filter_rules = {json::FieldRule::required, json::FieldRule::required};
constexpr json::RecordShape filter_shape{"FilterParameters", filter_fields, filter_rules, json::UnknownKeys::refuse};

Result<AdjustmentEffectParameters> read_filter_parameters(const Value& value) {
  AdjustmentEffectParameters effect;
  json::Error error;
  const bool read = json::tree::read_record(value, filter_shape, error, [&](std::size_t field, const Value& given) {
    // Field numbers are positions in filter_fields: 0 is "filter", 1 is "amount". Reordering that
    // array without changing this test would read each value as the other's type.
    if (field == 1) return json::tree::read_f32(given, effect.amount, error);
    std::size_t index = 0;
    if (!json::tree::read_variant(given, index, engine::filter_kind_names(), error)) return false;
    // The index is the position of the name in filter_kind_names(), so this cast relies on that
    // list following the order of FilterKind.
    effect.filter = static_cast<engine::FilterKind>(index);
    return true;
  });
  if (!read) return fail(action_error_from_json_error(std::move(error)));
  return effect;
}

bool amount_in_kernel_range(engine::FilterKind filter, float amount) {
  const bool unsigned_range = filter == engine::FilterKind::invert || filter == engine::FilterKind::grayscale;
  return std::isfinite(amount) && amount <= 1.0f && amount >= (unsigned_range ? 0.0f : -1.0f);
}

// Maps 0..255 onto 0..255 with gamma 1, so a channel holding these values is left unchanged.
Value identity_levels_range() {
  return Value{{"input_black", 0}, {"input_white", 255}, {"gamma", 1.0}, {"output_black", 0}, {"output_white", 255}};
}

// Follows properties, parameters, properties, channels through the schema. A step that is missing
// or not an object gives false.
bool schema_declares_channels(const Value& schema) {
  const Value* properties = member(schema, "properties");
  const Value* parameters = properties != nullptr ? member(*properties, "parameters") : nullptr;
  const Value* inner = parameters != nullptr ? member(*parameters, "properties") : nullptr;
  return inner != nullptr && member(*inner, "channels") != nullptr;
}

// A channel patch on levels stored without channels lands on identity values.
void add_identity_channels(Value& base, const Value& patch, const Value& schema) {
  // Must run before the merge. With the patch {"parameters": {"channels": {"red": {"gamma": 2}}}}
  // and no stored channels, a plain merge would leave a red channel holding gamma alone and no
  // green or blue. Seeding first gives red 0, 255, 2, 0, 255 and identity values for the other
  // two. A patch whose "channels" is not an object gets no seeding.
  const Value* patched = member(patch, "parameters");
  if (patched == nullptr || !patched->is_object() || !member(*patched, "channels") ||
      !member(*patched, "channels")->is_object())
    return;
  // The contains test comes first because operator[] on a non-const object would insert the
  // missing key.
  Value* levels = base.is_object() && base.contains("parameters") ? &base["parameters"] : nullptr;
  if (levels == nullptr || !levels->is_object() || levels->contains("channels") || !schema_declares_channels(schema))
    return;
  (*levels)["channels"] = Value{{"red", identity_levels_range()},
                                {"green", identity_levels_range()},
                                {"blue", identity_levels_range()}};
}

// The kernel of the node type, not the keys present, decides which member is read. A missing
// member is handed to the form reader as null. Exactly one family is set on success, or none for a
// filter, which is what adjustment_parameters_json relies on to write the same family back.
Result<AdjustmentEffectParameters> read_typed_effect(AdjustmentKernel kernel, const Value& merged) {
  AdjustmentEffectParameters effect;
  switch (kernel) {
    case AdjustmentKernel::hsl: {
      auto hsl = read_form<engine::Hsl>(member_or_null(merged, "hsl"));
      if (!hsl.ok()) return fail(std::move(hsl).error());
      if (auto valid = engine::validate_hsl(*hsl); !valid.ok()) return fail(adjustment_error(std::move(valid).error()));
      effect.hsl = *hsl;
      return effect;
    }
    case AdjustmentKernel::curves: {
      auto curves = read_form<engine::Curves>(member_or_null(merged, "curves"));
      if (!curves.ok()) return fail(std::move(curves).error());
      if (auto valid = engine::validate_curves(*curves); !valid.ok())
        return fail(adjustment_error(std::move(valid).error()));
      effect.curves = std::move(curves).value();
      return effect;
    }
    case AdjustmentKernel::levels: {
      // Levels sit under a key that is itself called "parameters", so in an action's arguments
      // they are nested as parameters.parameters.
      auto levels = read_form<engine::Levels>(member_or_null(merged, "parameters"));
      if (!levels.ok()) return fail(std::move(levels).error());
      if (auto valid = engine::validate_levels(*levels); !valid.ok())
        return fail(adjustment_error(std::move(valid).error()));
      effect.levels = *levels;
      return effect;
    }
    case AdjustmentKernel::quantization: {
      auto quantization = read_form<engine::Quantization>(member_or_null(merged, "quantization"));
      if (!quantization.ok()) return fail(std::move(quantization).error());
      const bool posterize = quantization->effect == engine::QuantizationEffect::posterize;
      const std::uint32_t value = quantization->value;
      // Posterize accepts 2 to 256 and threshold 0 to 255. The value 256 thus passes for posterize
      // and is refused for threshold, while 0 and 1 are the reverse.
      if (posterize ? value < 2 || value > 256 : value > 255)
        return fail(adjustment_error("Invalid Threshold/Posterize parameter range"));
      effect.quantization = *quantization;
      return effect;
    }
    case AdjustmentKernel::filter:
      break;
  }
  return read_filter_parameters(merged);
}

bool is_edit_with_scope(Op operation) {
  return operation == Op::adjustment_preview || operation == Op::adjustment_create || operation == Op::adjustment_set;
}

}  // namespace

AdjustmentEffectParameters adjustment_effect_of(const engine::AdjustmentBody& body) {
  return AdjustmentEffectParameters{body.levels, body.hsl, body.curves, body.quantization,
                                    static_cast<engine::FilterKind>(body.filter), body.amount};
}

// Overwrites every effect field, including the empty optionals. Switching a body from levels to
// HSL therefore clears its levels; left in place, they would break the rule of one family at a
// time.
void set_adjustment_effect(engine::AdjustmentBody& body, const AdjustmentEffectParameters& effect) {
  body.levels = effect.levels;
  body.hsl = effect.hsl;
  body.curves = effect.curves;
  body.quantization = effect.quantization;
  body.filter = engine::filter_kind_id(effect.filter);
  body.amount = effect.amount;
}

Value adjustment_quantization_parameters(const engine::Quantization& quantization) {
  return Value{{"quantization", form_value(quantization)}};
}

Value adjustment_hsl_parameters(const engine::Hsl& hsl) { return Value{{"hsl", form_value(hsl)}}; }

Value adjustment_curves_parameters(const engine::Curves& curves) { return Value{{"curves", form_value(curves)}}; }

Value adjustment_levels_parameters(const engine::Levels& levels) { return Value{{"parameters", form_value(levels)}}; }

Value adjustment_filter_parameters(engine::FilterKind filter, float amount) {
  // 0.1f is written 0.1.
  return Value{{"filter", std::string(engine::filter_kind_name(filter))}, {"amount", json::f32_argument(amount)}};
}

// The order matters only if several families are set. The filter form comes last because filter
// and amount hold neutral values even when another family is in use, so they cannot show by
// themselves that this is a filter effect.
Value adjustment_parameters_json(const AdjustmentEffectParameters& effect) {
  if (effect.quantization) return adjustment_quantization_parameters(*effect.quantization);
  if (effect.hsl) return adjustment_hsl_parameters(*effect.hsl);
  if (effect.curves) return adjustment_curves_parameters(*effect.curves);
  if (effect.levels) return adjustment_levels_parameters(*effect.levels);
  return adjustment_filter_parameters(effect.filter, effect.amount);
}

// Does nothing when either side is not an object, which is how a null patch leaves the base as it
// is. Arrays are replaced whole, not joined element by element, and a null in the patch is stored
// as null rather than deleting the key.
void merge_json_objects(Value& target, const Value& patch) {
  if (!target.is_object() || !patch.is_object()) return;
  for (const auto& [key, value] : patch.items()) {
    const auto found = target.find(key);
    if (found != target.end() && found->is_object() && value.is_object()) {
      merge_json_objects(*found, value);
    } else {
      target[key] = value;
    }
  }
}

Result<AdjustmentEffectParameters> build_adjustment_effect_parameters(const SessionRegistry* registry,
                                                                     std::string_view node_type,
                                                                     const engine::AdjustmentBody* current,
                                                                     const Value& patch) {
  auto resolved = resolve_adjustment_node_type(registry, node_type);
  if (!resolved.ok()) return fail(std::move(resolved).error());
  const plugins::NodeTypeDescriptor& descriptor = resolved->descriptor;
  // Stored values serve as the base only while the node type stays the same. After a change of
  // type the old values may belong to another family, so the new type's defaults are used. For a
  // stored filter effect with amount 0.1, the patch {"amount": 0.5} keeps the filter name and
  // replaces the amount.
  Value merged = current != nullptr && current->node_type == node_type
                     ? adjustment_parameters_json(adjustment_effect_of(*current))
                     : descriptor.defaults;
  add_identity_channels(merged, patch, descriptor.parameters_schema);
  merge_json_objects(merged, patch);
  // Checks the merged object, not the patch alone, so required keys may come from the base.
  TAVELU_TRY(check_against(descriptor.parameters_schema, merged));
  auto effect = read_typed_effect(resolved->kernel, merged);
  if (!effect.ok()) return fail(std::move(effect).error());
  // For the other kernels these are the neutral values, and they pass the range test below because
  // 0 lies within invert's range of 0 to 1.
  if (resolved->kernel != AdjustmentKernel::filter) {
    effect->filter = engine::FilterKind::invert;
    effect->amount = 0.0f;
  }
  if (!amount_in_kernel_range(effect->filter, effect->amount))
    return fail(adjustment_error("Filter amount is outside its native kernel range"));
  // The typed values are written back and checked again because reading can alter them, for
  // instance by rounding a decimal to a 32-bit float. validate_adjustment_parameters checks stored
  // adjustments in this same written form.
  TAVELU_TRY(check_against(descriptor.parameters_schema, adjustment_parameters_json(*effect)));
  return std::move(effect).value();
}

// Yields 0 when the value does not read as an unsigned 32-bit number, instead of reporting an
// error.
std::uint64_t read_adjustment_id_argument(const Value& args) {
  return json_value_as_u32(member_or_null(args, "adjustment_id")).value_or(0);
}

std::uint8_t read_adjustment_opacity_argument(const Value& args) {
  const Value* opacity = member(args, "opacity");
  if (opacity == nullptr || !opacity->is_number()) return 255;
  // Rounds halves away from zero: 0.5 gives 127.5 and so 128.
  const double scaled = std::round(opacity->get<double>() * 255.0);
  // Written as a negated comparison so that NaN also lands on 0. Both bounds are settled before
  // the cast, since converting an out-of-range double to a byte is undefined.
  if (!(scaled > 0.0)) return 0;
  return scaled >= 255.0 ? std::uint8_t{255} : static_cast<std::uint8_t>(scaled);
}

// An empty optional means the adjustment affects what lies below it; a present but empty list
// means it targets layers and has none yet. The two must not be confused. The cases are tried in
// order: explicit affect_below, a given list, the current list, then an empty list for scope
// "targets". A given list counts as targets even without "scope".
Result<std::optional<std::vector<std::uint64_t>>> read_adjustment_targets(const Value& args,
                                                                          const engine::AdjustmentBody* current) {
  const Value* scope = member(args, "scope");
  const Value* targets = member(args, "target_layer_ids");
  const auto scope_is = [&](std::string_view name) {
    return scope != nullptr && scope->is_string() && scope->get_ref<const std::string&>() == name;
  };
  if (scope_is("affect_below")) {
    if (targets != nullptr) return fail(adjustment_error("affect_below cannot be combined with target_layer_ids"));
    return std::optional<std::vector<std::uint64_t>>();
  }
  if (targets != nullptr) {
    if (!targets->is_array()) return fail(adjustment_error("target_layer_ids requires an array"));
    // The size limit comes before the loop, which also bounds the linear search for duplicates. A
    // list such as [4, 7, 4] is refused at its third element.
    if (targets->size() > engine::kMaxAdjustments) return fail(adjustment_error("Too many shared adjustment targets"));
    std::vector<std::uint64_t> ids;
    for (const Value& element : *targets) {
      const auto id = json_value_as_u32(element);
      if (!id || *id == 0) return fail(adjustment_error("Shared targets require positive raster IDs"));
      if (std::find(ids.begin(), ids.end(), *id) != ids.end())
        return fail(adjustment_error("Shared adjustment targets must be unique"));
      ids.push_back(*id);
    }
    return std::optional<std::vector<std::uint64_t>>(std::move(ids));
  }
  // Scope "targets" without a list keeps the layers already targeted; it starts an empty list only
  // when there were none to keep.
  if (current != nullptr && current->target_layer_ids) return current->target_layer_ids;
  if (scope_is("targets")) return std::optional<std::vector<std::uint64_t>>(std::vector<std::uint64_t>{});
  return std::optional<std::vector<std::uint64_t>>();
}

// Works on a copy, so a failure at any step leaves `current` as it was. Arguments of the wrong
// JSON type are skipped like absent ones, except those that the effect builder and the target
// reader refuse.
Result<engine::AdjustmentBody> apply_adjustment_arguments(const SessionRegistry* registry,
                                                          const engine::AdjustmentBody& current, const Value& args) {
  engine::AdjustmentBody updated = current;
  if (const Value* node_type = member(args, "node_type"); node_type != nullptr && node_type->is_string())
    updated.node_type = node_type->get<std::string>();
  // The new node type is already in `updated` while `current` still holds the old one, and the
  // builder compares the two to choose between stored values and defaults. The call is made even
  // without "parameters", because a change of type alone must replace the effect.
  auto effect = build_adjustment_effect_parameters(registry, updated.node_type, &current,
                                                   member_or_null(args, "parameters"));
  if (!effect.ok()) return fail(std::move(effect).error());
  set_adjustment_effect(updated, *effect);
  if (const Value* name = member(args, "name"); name != nullptr && name->is_string())
    updated.name = name->get<std::string>();
  if (const Value* visible = member(args, "visible"); visible != nullptr && visible->is_boolean())
    updated.visible = visible->get<bool>();
  // The guard is needed because the reader returns 255 for a missing opacity, which would reset a
  // stored value such as 128.
  if (const Value* opacity = member(args, "opacity"); opacity != nullptr && opacity->is_number())
    updated.opacity = read_adjustment_opacity_argument(args);
  auto targets = read_adjustment_targets(args, &current);
  if (!targets.ok()) return fail(std::move(targets).error());
  updated.target_layer_ids = std::move(targets).value();
  return updated;
}

// The id list is written in both cases and is empty for affect_below. Such an object cannot be
// passed back as arguments unchanged, since the target reader refuses affect_below together with
// any target_layer_ids.
Value adjustment_scope_json(const engine::AdjustmentBody& body) {
  const bool targets = body.target_layer_ids.has_value();
  Value ids = Value::array();
  if (targets)
    for (const std::uint64_t id : *body.target_layer_ids) ids.push_back(id);
  return Value{{"scope", targets ? "targets" : "affect_below"},
               {"target_layer_ids", std::move(ids)},
               {"evaluation_order", targets ? "ascending_controller_id" : "stack_position"}};
}

void add_adjustment_scope(Value& answer, const engine::AdjustmentBody& body) {
  // Held in a named variable because items() refers to the object it is called on; a temporary
  // could be destroyed before the loop runs.
  const Value scope = adjustment_scope_json(body);
  for (const auto& [key, value] : scope.items()) answer[key] = value;
}

// Tests the families in the same order as adjustment_parameters_json, so name and parameters
// describe the same one.
std::string default_adjustment_name(const AdjustmentEffectParameters& effect) {
  if (effect.quantization)
    return effect.quantization->effect == engine::QuantizationEffect::threshold ? "Threshold" : "Posterize";
  if (effect.hsl) return "Hue/Saturation";
  if (effect.curves) return "Curves";
  if (effect.levels) return "Levels";
  return std::string(engine::filter_kind_display_name(effect.filter));
}

Status check_adjustment_action_arguments(const SessionRegistry* registry, Operation operation, const Value& args) {
  if (is_edit_with_scope(operation)) {
    // There is no current adjustment here, so this judges the given scope and list on their own;
    // the resulting targets are dropped.
    auto targets = read_adjustment_targets(args, nullptr);
    if (!targets.ok()) return fail(std::move(targets).error());
  }
  if (const Value* name = member(args, "name");
      name != nullptr && name->is_string() && !engine::is_valid_item_name(name->get_ref<const std::string&>()))
    return fail(adjustment_error("Adjustment names must be nonblank, single-line and at most 512 UTF-8 bytes"));
  const Value* node_type = member(args, "node_type");
  if (operation == Op::adjustment_preview || operation == Op::adjustment_set) {
    // Without a node type the parameters belong to the stored adjustment's type, which this
    // function does not have. They are checked when the arguments are applied.
    if (node_type == nullptr || !node_type->is_string()) return {};
    auto resolved = resolve_adjustment_node_type(registry, node_type->get_ref<const std::string&>());
    if (!resolved.ok()) return fail(std::move(resolved).error());
    if (const Value* parameters = member(args, "parameters"); parameters != nullptr && parameters->is_object()) {
      // The parameters of a preview or set are a patch, so {"amount": 0.5} without "filter" must
      // pass. Required keys are stripped from a copy of the schema; completeness is checked after
      // the merge in build_adjustment_effect_parameters.
      Value schema = resolved->descriptor.parameters_schema;
      plugins::strip_required_from_schema(schema);
      TAVELU_TRY(check_against(schema, *parameters));
    }
    return {};
  }
  if (operation == Op::adjustment_create) {
    // A new adjustment has no stored values to wait for, so the full build over the type's
    // defaults runs here, including the kernel range checks. A missing node type goes to the
    // resolver as an empty string.
    const std::string type = node_type != nullptr && node_type->is_string() ? node_type->get<std::string>() : "";
    auto effect = build_adjustment_effect_parameters(registry, type, nullptr, member_or_null(args, "parameters"));
    if (!effect.ok()) return fail(std::move(effect).error());
  }
  return {};
}

}  // namespace tavelu::application
