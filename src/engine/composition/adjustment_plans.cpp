/*
 * Validates the settings of a graph's Levels, Curves, Hsl and Quantization nodes, and has the
 * compositor backend turn Levels and Curves into lookup tables stored end to end. For a document,
 * prepare_adjustment_plans gathers the parameters in node order and then shares the installed
 * plans, updates a copy of them or builds new ones. The tables carry no index: a table's place
 * follows from adjustment_table_count summed over the parameters before it, so that count and the
 * number of tables appended must agree for every kind.
 */
#include "engine/composition/adjustment_plans.h"

#include <algorithm>

#include "engine/composition/capabilities.h"
#include "engine/document/document.h"
#include "engine/graph/validation.h"
#include "engine/native_backend.h"

namespace tavelu::engine {
namespace {

auto refuse(const char* message) { return fail(std::string(message)); }

bool is_adjustment_kind(const Node& node) {
  return node.kind.is<NodeKind::Levels>() || node.kind.is<NodeKind::Curves>() || node.kind.is<NodeKind::Hsl>() ||
         node.kind.is<NodeKind::Quantization>();
}

LevelsSpec levels_request(uint8_t input_black, uint8_t input_white, double gamma, uint8_t output_black,
                          uint8_t output_white) {
  // The empty braces zero every field that is not assigned below.
  LevelsSpec request{};
  request.header = {TAVELU_ABI_VERSION, sizeof(LevelsSpec)};
  request.input_black = input_black;
  request.input_white = input_white;
  request.output_black = output_black;
  request.output_white = output_white;
  request.gamma = gamma;
  return request;
}

LevelsSpec levels_request(const LevelsRange& range) {
  return levels_request(range.input_black, range.input_white, range.gamma, range.output_black, range.output_white);
}


template <size_t N>
void append(std::vector<uint8_t>& tables, const std::array<uint8_t, N>& bytes) {
  tables.insert(tables.end(), bytes.begin(), bytes.end());
}

Result<void, std::string> prepare_levels_tables(const Levels& levels, const NativeBackend& backend,
                                                std::vector<uint8_t>& tables) {
  const LevelsSpec master =
      levels_request(levels.input_black, levels.input_white, levels.gamma, levels.output_black, levels.output_white);
  // The same test as in adjustment_table_count: one table when the channel ranges change nothing,
  // otherwise one each for red, green and blue. Change both together, or the offsets computed from
  // the counts will point at the wrong tables.
  if (levels_channels_are_identity(levels)) {
    if (!backend.has_levels()) return refuse("The compositor does not support Levels rendering");
    auto table = backend.prepare_levels(master);
    if (!table.ok()) return fail(std::move(table).error());
    append(tables, table.value());
    return {};
  }
  if (!backend.has_channel_levels()) return refuse("The compositor does not support channel Levels rendering");
  ChannelLevelsSpec request{};
  request.header = {TAVELU_ABI_VERSION, sizeof(ChannelLevelsSpec)};
  request.master = master;
  request.red = levels_request(levels.channels.red);
  request.green = levels_request(levels.channels.green);
  request.blue = levels_request(levels.channels.blue);
  auto channel_tables = backend.prepare_channel_levels(request);
  if (!channel_tables.ok()) return fail(std::move(channel_tables).error());
  append(tables, channel_tables.value());
  return {};
}

// Appends three tables in the order red, green, blue. If a later channel fails, the earlier tables
// stay in the vector, so the callers here fill one that they drop on error.
Result<void, std::string> prepare_curves_tables(const Curves& curves, const NativeBackend& backend,
                                                std::vector<uint8_t>& tables) {
  if (!backend.has_curves()) return refuse("The compositor does not support Curves rendering");
  // Comes before any request is built, because curve_request sends the full point count but copies
  // no more than TAVELU_CURVE_MAX_POINTS points.
  TAVELU_TRY(validate_curves(curves));
  auto master = backend.prepare_curves(curve_request(curves.master));
  if (!master.ok()) return fail(std::move(master).error());
  // The master curve applies first, then the channel's own.
  for (const Curve* channel : {&curves.red, &curves.green, &curves.blue}) {
    auto table = backend.prepare_curves(curve_request(*channel));
    if (!table.ok()) return fail(std::move(table).error());
    // Folds two lookups into one: if the master maps 10 to 40 and this channel maps 40 to 90,
    // entry 10 of the stored table is 90.
    for (uint8_t input : master.value()) tables.push_back(table.value()[input]);
  }
  return {};
}

SharedAdjustmentPlans publish(AdjustmentPlans plans) {
  return std::make_shared<const AdjustmentPlans>(std::move(plans));
}

}  // namespace

CurveSpec curve_request(const Curve& curve) {
  CurveSpec request{};
  request.header = {TAVELU_ABI_VERSION, sizeof(CurveSpec)};
  request.point_count = static_cast<uint32_t>(curve.points.size());
  request.interpolation = static_cast<uint32_t>(curve.interpolation);
  // The second bound keeps the copy inside the fixed-size points array of the request.
  for (size_t k = 0; k < curve.points.size() && k < TAVELU_CURVE_MAX_POINTS; ++k) {
    request.points[k] = {curve.points[k].input, curve.points[k].output};
  }
  return request;
}

// A node holds one kind, so it adds at most one entry, and nodes of other kinds add none. An index
// into the result therefore counts adjustment nodes and is not a node index.
std::vector<AdjustmentParameters> collect_adjustment_parameters(std::span<const Node> nodes) {
  std::vector<AdjustmentParameters> parameters;
  for (const Node& node : nodes) {
    if (const auto* levels = node.kind.get_if<NodeKind::Levels>()) parameters.emplace_back(levels->parameters);
    if (const auto* curves = node.kind.get_if<NodeKind::Curves>()) parameters.emplace_back(curves->curves);
    if (const auto* hsl = node.kind.get_if<NodeKind::Hsl>()) parameters.emplace_back(hsl->hsl);
    if (const auto* quantization = node.kind.get_if<NodeKind::Quantization>()) {
      parameters.emplace_back(quantization->quantization);
    }
  }
  return parameters;
}

Result<void, std::string> validate_adjustment_parameters(const AdjustmentParameters& parameters) {
  if (const auto* levels = std::get_if<Levels>(&parameters)) return validate_levels(*levels);
  if (const auto* curves = std::get_if<Curves>(&parameters)) return validate_curves(*curves);
  if (const auto* hsl = std::get_if<Hsl>(&parameters)) return validate_hsl(*hsl);
  // Quantization is the one alternative left here, so std::get finds it.
  const auto& quantization = std::get<Quantization>(parameters);
  return validate_quantization(quantization.value, quantization.effect);
}

// Master-only Levels, then Curves, then Hsl give 1 + 3 + 0 = 4 tables, or 1024 bytes.
uint64_t adjustment_table_count(const AdjustmentParameters& parameters) {
  if (const auto* levels = std::get_if<Levels>(&parameters)) return levels_channels_are_identity(*levels) ? 1 : 3;
  return std::holds_alternative<Curves>(parameters) ? 3 : 0;
}

// Two limits apply, since a parameter can need three tables: 21 Curves make 63 tables and pass,
// while 22 make 66 and are refused although 22 parameters are allowed. The cheap limits come
// before the validation of each parameter.
Result<uint64_t, std::string> count_plan_tables(std::span<const AdjustmentParameters> parameters) {
  if (parameters.size() > kMaxAdjustmentParameters) return refuse("Color intent limit exceeded");
  uint64_t count = 0;
  for (const AdjustmentParameters& parameter : parameters) count += adjustment_table_count(parameter);
  if (count > kMaxAdjustmentTables) return refuse("Color table limit exceeded");
  for (const AdjustmentParameters& parameter : parameters) TAVELU_TRY(validate_adjustment_parameters(parameter));
  return count;
}

Result<void, std::string> check_graph_compositor_capabilities(const NativeBackend* backend,
                                                              std::span<const Node> nodes, bool check) {
  // Validation does not depend on the flag. It also runs first, so an invalid parameter is
  // reported ahead of a missing backend feature.
  for (const AdjustmentParameters& parameter : collect_adjustment_parameters(nodes)) {
    TAVELU_TRY(validate_adjustment_parameters(parameter));
  }
  return check_graph_adjustment_support(backend, nodes, check);
}

Result<void, std::string> prepare_parameter_tables(const AdjustmentParameters& parameters,
                                                   const NativeBackend& backend, std::vector<uint8_t>& tables) {
  // Hsl and Quantization have no tables; for them the call amounts to a support check.
  if (std::holds_alternative<Hsl>(parameters)) {
    if (!backend.has_hsl()) return refuse("The compositor does not support HSL rendering");
    return {};
  }
  if (std::holds_alternative<Quantization>(parameters)) {
    if (!backend.has_quantization()) return refuse("The compositor does not support quantization rendering");
    return {};
  }
  if (const auto* levels = std::get_if<Levels>(&parameters)) {
    // Levels are validated here, while prepare_curves_tables validates its own input.
    TAVELU_TRY(validate_levels(*levels));
    return prepare_levels_tables(*levels, backend, tables);
  }
  return prepare_curves_tables(std::get<Curves>(parameters), backend, tables);
}

// The backend is compared by identity, and the four-iterator std::equal also compares lengths, so
// an added, removed or reordered parameter is a mismatch.
bool plans_match(const AdjustmentPlans& plans, const NativeBackend* backend,
                 std::span<const AdjustmentParameters> parameters) {
  // Variants compare alternative first, then the values (floats numerically).
  return plans.backend.get() == backend &&
         std::equal(plans.parameters.begin(), plans.parameters.end(), parameters.begin(), parameters.end());
}

// Everything new is gathered in local vectors and put into the plans after the last step that can
// return an error, which is how a failure leaves the plans untouched.
Result<void, std::string> update_adjustment_plans(AdjustmentPlans& plans, const std::shared_ptr<NativeBackend>& backend,
                                                  std::span<const AdjustmentParameters> parameters) {
  TAVELU_TRY(count_plan_tables(parameters));
  if (plans_match(plans, backend.get(), parameters)) return {};
  const bool same_backend = plans.backend == backend;
  std::vector<uint8_t> tables;
  std::vector<HslAdjustment> hsl;
  // Counts tables, not bytes, in the old plans. With old Levels (master only), Curves and new Hsl,
  // Curves, position 0 is prepared again and moves the offset to 1; position 1 is unchanged, so
  // its 768 bytes are copied from byte 256 of the old tables.
  uint64_t old_offset = 0;
  for (size_t i = 0; i < parameters.size(); ++i) {
    const uint64_t old_tables = i < plans.parameters.size() ? adjustment_table_count(plans.parameters[i]) : 0;
    // Parameters are compared position by position, so inserting one at the front shifts the rest
    // and their tables are usually prepared again. A table from another backend is not reused,
    // even for equal parameters.
    if (same_backend && i < plans.parameters.size() && plans.parameters[i] == parameters[i]) {
      const auto first = plans.tables.begin() + static_cast<ptrdiff_t>(old_offset * kAdjustmentTableBytes);
      tables.insert(tables.end(), first, first + static_cast<ptrdiff_t>(old_tables * kAdjustmentTableBytes));
    } else {
      // Dereferences the backend, so the caller must supply one; prepare_adjustment_plans has
      // returned by then if it has none.
      TAVELU_TRY(prepare_parameter_tables(parameters[i], *backend, tables));
    }
    // Advances for changed positions too, because the offset follows the old layout and not the
    // new one.
    old_offset += old_tables;
    if (const auto* triple = std::get_if<Hsl>(&parameters[i])) {
      hsl.push_back({triple->hue, triple->saturation, triple->lightness});
    }
  }
  plans.backend = backend;
  plans.hsl = std::move(hsl);
  plans.parameters.assign(parameters.begin(), parameters.end());
  plans.tables = std::move(tables);
  return {};
}

Result<SharedAdjustmentPlans, std::string> prepare_adjustment_plans(const Document& document,
                                                                    std::span<const Node> nodes, bool check) {
  const std::shared_ptr<NativeBackend>& backend = document.compositing.backend;
  // Runs ahead of the early returns below, so invalid parameters are an error even without a
  // backend. With the flag set, a missing adjustment kind is refused here.
  TAVELU_TRY(check_graph_compositor_capabilities(backend.get(), nodes, check));
  // A null pointer is a successful result that means there are no plans.
  if (!std::any_of(nodes.begin(), nodes.end(), is_adjustment_kind) || !backend) return SharedAdjustmentPlans();
  // Without the flag a kind the backend lacks means no plans rather than a refusal.
  if (!check_graph_adjustment_support(backend.get(), nodes, true).ok()) return SharedAdjustmentPlans();
  const std::vector<AdjustmentParameters> parameters = collect_adjustment_parameters(nodes);
  if (const SharedAdjustmentPlans& held = document.compositing.installed.adjustment_plans) {
    // Returns the same shared object, so nothing is prepared or copied.
    if (plans_match(*held, backend.get(), parameters)) return held;
    // The held plans may have other readers, so the changes go into a copy that is published as a
    // new object.
    AdjustmentPlans copy = *held;
    TAVELU_TRY(update_adjustment_plans(copy, backend, parameters));
    return publish(std::move(copy));
  }
  // The update path above does this inside update_adjustment_plans; here the limits have to be
  // applied before any table is prepared.
  TAVELU_TRY(count_plan_tables(parameters));
  AdjustmentPlans plans;
  for (const AdjustmentParameters& parameter : parameters) {
    TAVELU_TRY(prepare_parameter_tables(parameter, *backend, plans.tables));
    // The triples keep the order of the Hsl parameters, as update_adjustment_plans does.
    if (const auto* triple = std::get_if<Hsl>(&parameter)) {
      plans.hsl.push_back({triple->hue, triple->saturation, triple->lightness});
    }
  }
  plans.parameters = parameters;
  plans.backend = backend;
  return publish(std::move(plans));
}

}  // namespace tavelu::engine
