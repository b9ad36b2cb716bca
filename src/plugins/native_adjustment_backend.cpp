/*
 * Turns spans of steps, layers, masks, tables and HSL records into pointer and count calls on the
 * bound library's function tables. A render or histogram request is first matched against bounds
 * and declared capabilities, then an entry is picked from the step kinds and the loans present,
 * and the returned status becomes either success or an error text. The routes nest:
 * render_adjustments hands over to render_hsl or render_levels, render_levels may fall back to
 * render_with_masks, and that may fall back to render_plain. Histogram results pass through
 * checked_counts before a caller sees them. Mask effects are the stateful part, running on one
 * object kept in a slot of the library.
 */
#include "plugins/native_adjustment_backend.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "tavelu/support/adjustments.h"
#include "tavelu/support/checks.h"
#include "tavelu/support/sample_grid.h"

namespace tavelu::plugins {
namespace {

using engine::LookupTables;

// Joins code and message as "code: message", for example "levels_parameters: Invalid Levels
// endpoints or gamma". Callers that split on the code depend on this exact separator.
std::string coded(std::string_view code, std::string_view message) {
  std::string text(code);
  text += ": ";
  text += message;
  return text;
}

// Appends the status in decimal, so the message has to bring its own separator: "Compositor
// execution failed: " with status 7 ends in "failed: 7".
std::string with_status(std::string_view message, std::uint32_t status) {
  return std::string(message) + std::to_string(status);
}

// Clamps instead of casting: 4294967301 items would otherwise become a count of 5, and the library
// would work on a small part of the list without an error.
template <typename T>
std::uint32_t count_of(std::span<T> items) {
  // The library refuses anything this large; never wrap it into a small count.
  return items.size() > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                                   : static_cast<std::uint32_t>(items.size());
}

// Gives null for an empty span, so that the library receives null together with count 0 rather
// than whatever address the empty span holds.
template <typename T>
const T* pointer_of(std::span<const T> items) {
  return items.empty() ? nullptr : items.data();
}

// Counts whole tables by integer division: 600 bytes give 2, and the last 88 bytes do not show in
// the count. Code that passes the count on must therefore test the remainder first, as tables_ok
// and render_levels do.
std::uint32_t table_count_of(LookupTables tables) {
  const std::size_t count = tables.size() / TAVELU_LOOKUP_TABLE_BYTES;
  return count > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                            : static_cast<std::uint32_t>(count);
}

// Tests the table count rather than the byte size, so pointer and count agree: whenever the count
// is 0 the pointer is null.
const std::uint8_t* tables_pointer(LookupTables tables) {
  return table_count_of(tables) == 0 ? nullptr : tables.data();
}

// At most 64 tables, each of 256 bytes: a loan with a part of a table is
// refused rather than cut to the whole ones.
bool tables_ok(LookupTables tables) {
  // An empty loan passes, since its remainder and its count are both 0; 768 bytes pass the
  // remainder test as three tables, while 700 bytes are refused.
  return tables.size() % TAVELU_LOOKUP_TABLE_BYTES == 0 && table_count_of(tables) <= TAVELU_COMPOSITE_MAX_TABLES;
}

bool has_kind(std::span<const CompositeStep> steps, std::uint32_t kind) {
  for (const CompositeStep& step : steps) {
    if (step.kind == kind) return true;
  }
  return false;
}

// Relies on the numeric order of the step kinds. render_with_masks uses it to detect any kind
// numbered after TAVELU_STEP_MIX, so a newly added kind above that value also takes the masked
// route.
bool has_kind_above(std::span<const CompositeStep> steps, std::uint32_t kind) {
  for (const CompositeStep& step : steps) {
    if (step.kind > kind) return true;
  }
  return false;
}

// Tests an inclusive range, so every kind numbered between the two constants counts as a mask
// step. Renumbering the kinds changes the answer.
bool has_mask_kind(std::span<const CompositeStep> steps) {
  for (const CompositeStep& step : steps) {
    if (step.kind >= TAVELU_STEP_MASK_SOURCE && step.kind <= TAVELU_STEP_MASKED_MIX) return true;
  }
  return false;
}

// Selects the quantization entries over the HSL entries. One threshold or posterize step anywhere
// in the list is enough to switch the whole plan.
bool quantizes(std::span<const CompositeStep> steps) {
  return has_kind(steps, TAVELU_STEP_THRESHOLD) || has_kind(steps, TAVELU_STEP_POSTERIZE);
}

// The HSL record checks shared by rendering and histograms.
Result<void, std::string> check_hsl(std::span<const HslAdjustment> hsl) {
  // An empty span passes both this limit and the loop, so plans without HSL records can share the
  // same route.
  if (hsl.size() > TAVELU_COMPOSITE_MAX_HSL) {
    return fail(std::string("HSL parameter limit exceeded"));
  }
  // The first record out of range ends the check, and its position is not part of the error text.
  for (const HslAdjustment& record : hsl) {
    if (!support::hsl_valid(record.hue, record.saturation, record.lightness)) {
      return fail(std::string(support::kHslRangeMessage));
    }
  }
  return {};
}

// Request and loan bounds shared by the histogram operations.
bool histogram_bounds_ok(std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers,
                         std::span<const MaskSource> masks, LookupTables tables, const HistogramRequest& request) {
  // A plan histogram needs a stride equal to the width, unlike compute_histogram, which accepts
  // wider rows.
  if (!support::valid_side(request.width) || !support::valid_side(request.height) || request.stride != request.width ||
      request.max_samples < 1 || request.max_samples > TAVELU_HISTOGRAM_MAX_SAMPLES) {
    return false;
  }
  // Steps and layers must both be present, while masks and tables may be empty.
  if (steps.empty() || steps.size() > TAVELU_COMPOSITE_MAX_STEPS || layers.empty() ||
      layers.size() > TAVELU_COMPOSITE_MAX_LAYERS || masks.size() > TAVELU_COMPOSITE_MAX_MASKS || !tables_ok(tables)) {
    return false;
  }
  // One side is widened before the multiplication, so the product is formed in 64 bits and cannot
  // wrap before it is compared with the layer lengths.
  const std::uint64_t pixels = static_cast<std::uint64_t>(request.width) * request.height;
  // Each layer has to lend at least width times height pixels of the request: for a 100 by 50
  // request, a layer with a len of 4999 is refused.
  for (const CompositeLayer& layer : layers) {
    if (layer.pixels == nullptr || layer.len < pixels) return false;
  }
  return true;
}

// Works on a copy, because the caller's request is const and its header need not be filled in. The
// library sees the current ABI version and record size whatever the caller left there.
HistogramRequest stamped(const HistogramRequest& request) {
  HistogramRequest copy = request;
  copy.header = AbiHeader{TAVELU_ABI_VERSION, sizeof(HistogramRequest)};
  return copy;
}

// Clears the whole record first and stamps the header second; in the other order the memset would
// wipe the version and size that checked_counts later compares.
void reset_counts(HistogramCounts& counts) {
  std::memset(&counts, 0, sizeof(counts));
  counts.header = AbiHeader{TAVELU_ABI_VERSION, sizeof(HistogramCounts)};
}

}  // namespace

// Takes a share in the library's ownership. The pointer must not be null, since every capability
// query dereferences it without a test.
NativeAdjustmentBackend::NativeAdjustmentBackend(std::shared_ptr<const PluginLibrary> library)
    : library_(std::move(library)) {}

namespace {

// The returned pointer refers into the library's own tables, so it is usable while library_ is
// held. Null means that the library has no compositor table.
const CompositorTableV1* compositor_of(const PluginLibrary& library) {
  const auto& table = library.tables().compositor;
  return table ? &*table : nullptr;
}

// Looks for blend modes in two places: the blend_mode of each layer, and field c of blend steps.
// Field c is read as a mode for TAVELU_STEP_BLEND alone; other kinds are skipped.
bool blend_modes_supported(const engine::NativeBackend& backend, std::span<const CompositeStep> steps,
                           std::span<const CompositeLayer> layers) {
  for (const CompositeLayer& layer : layers) {
    if (!backend.supports_blend_mode(layer.blend_mode)) return false;
  }
  for (const CompositeStep& step : steps) {
    if (step.kind == TAVELU_STEP_BLEND && !backend.supports_blend_mode(step.c)) return false;
  }
  return true;
}

// The capability checks of the plain and masked routes, with their messages.
Result<void, std::string> check_capabilities(const engine::NativeBackend& backend,
                                             std::span<const CompositeStep> steps,
                                             std::span<const CompositeLayer> layers) {
  // The tests run in a fixed order and the first failure is reported, so a plan that lacks both
  // transparent sources and mixing names the transparent nodes.
  if (has_kind(steps, TAVELU_STEP_TRANSPARENT) && !backend.supports_transparent_sources()) {
    return fail(std::string("Compositor does not support transparent image nodes"));
  }
  if (has_kind(steps, TAVELU_STEP_MIX) && !backend.supports_backdrop_mixing()) {
    return fail(std::string("The compositor does not support backdrop mixing"));
  }
  if (!blend_modes_supported(backend, steps, layers)) {
    return fail(std::string("The compositor does not support this blend mode"));
  }
  return {};
}

}  // namespace

// A missing compositor table answers false here, as in the other compositor queries, so callers
// need not look for the table first.
bool NativeAdjustmentBackend::supports_transparent_sources() const {
  const CompositorTableV1* table = compositor_of(*library_);
  return table != nullptr && (table->capabilities & TAVELU_COMPOSITOR_CAP_TRANSPARENT) != 0;
}

bool NativeAdjustmentBackend::supports_backdrop_mixing() const {
  const CompositorTableV1* table = compositor_of(*library_);
  return table != nullptr && (table->capabilities & TAVELU_COMPOSITOR_CAP_MIX) != 0;
}

// Mode n is bit n of the declared mask: mode 3 is supported when (blend_modes >> 3) & 1 is 1. The
// range test has to come before the shift, because shifting by the width of the type or more is
// undefined.
bool NativeAdjustmentBackend::supports_blend_mode(std::uint32_t mode) const {
  const CompositorTableV1* table = compositor_of(*library_);
  return table != nullptr && mode < TAVELU_BLEND_MODE_COUNT && ((table->blend_modes >> mode) & 1u) != 0;
}

// The presence of the render_masked entry decides this, not a capability bit, so a true answer
// also means that the pointer may be called.
bool NativeAdjustmentBackend::has_mask_coverage() const {
  const CompositorTableV1* table = compositor_of(*library_);
  return table != nullptr && table->render_masked != nullptr;
}

bool NativeAdjustmentBackend::has_mask_effects() const {
  const CompositorTableV1* table = compositor_of(*library_);
  return table != nullptr && table->mask_effects_create != nullptr;
}

// Either histogram entry is enough here. Callers that need a particular one ask
// has_histogram_compute or has_histogram_plan.
bool NativeAdjustmentBackend::has_histogram_sampling() const {
  const auto& table = library_->tables().histogram;
  return table && (table->histogram_plan || table->histogram_compute);
}

bool NativeAdjustmentBackend::has_histogram_compute() const {
  const auto& table = library_->tables().histogram;
  return table && table->histogram_compute;
}

// HSL rendering also counts, under the same condition on which sample_histogram_plan turns to
// sample_hsl_histogram when the direct plan entry is absent.
bool NativeAdjustmentBackend::has_histogram_plan() const {
  const auto& tables = library_->tables();
  return (tables.histogram && tables.histogram->histogram_plan) || (tables.hsl && tables.hsl->hsl_render);
}

bool NativeAdjustmentBackend::has_quantization() const {
  const auto& table = library_->tables().quantization;
  return table && table->quantization_render;
}

bool NativeAdjustmentBackend::has_hsl() const {
  const auto& table = library_->tables().hsl;
  return table && table->hsl_render;
}

// Covers preparation of the tables. Drawing with them is decided separately in render_levels,
// which may use the Curves entry instead.
bool NativeAdjustmentBackend::has_channel_levels() const {
  const auto& table = library_->tables().levels;
  return table && table->levels_channels_prepare;
}

// Needs both halves, preparing and rendering. prepare_curves itself asks for the first half alone,
// so it can succeed where this answers false.
bool NativeAdjustmentBackend::has_curves() const {
  const auto& table = library_->tables().curves;
  return table && table->curves_prepare && table->curves_render;
}

bool NativeAdjustmentBackend::has_levels() const {
  const auto& table = library_->tables().levels;
  return table && table->levels_prepare && table->levels_render;
}

// The end of the chain for plans without masks or tables. Empty steps or layers are not refused
// here: they reach the library as null with count 0, and its status decides.
Result<void, std::string> NativeAdjustmentBackend::render_plain(std::span<const CompositeStep> steps,
                                                                std::span<const CompositeLayer> layers,
                                                                std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                                const RasterView& destination) const {
  const CompositorTableV1* table = compositor_of(*library_);
  if (table == nullptr || table->render == nullptr) {
    return fail(std::string("Missing compositor interface"));
  }
  // Runs before the library call, so an undeclared feature yields a text that names it instead of
  // a bare status number.
  TAVELU_TRY(check_capabilities(*this, steps, layers));
  const std::uint32_t status = table->render(pointer_of(steps), count_of(steps), pointer_of(layers), count_of(layers),
                                             canvas_width, canvas_height, &destination);
  if (status != TAVELU_OK) {
    return fail(with_status("Compositor execution failed: ", status));
  }
  return {};
}

Result<void, std::string> NativeAdjustmentBackend::render_with_masks(std::span<const CompositeStep> steps,
                                                                     std::span<const CompositeLayer> layers,
                                                                     std::span<const MaskSource> masks,
                                                                     std::uint32_t canvas_width,
                                                                     std::uint32_t canvas_height,
                                                                     const RasterView& destination) const {
  // The masked entry is needed when masks are lent, and also when none are but a step kind lies
  // above TAVELU_STEP_MIX. Looking at the masks alone would send such steps to the plain entry.
  if (masks.empty() && !has_kind_above(steps, TAVELU_STEP_MIX)) {
    return render_plain(steps, layers, canvas_width, canvas_height, destination);
  }
  if (!has_mask_coverage()) {
    return fail(std::string("The compositor does not support mask coverage"));
  }
  TAVELU_TRY(check_capabilities(*this, steps, layers));
  // compositor_of cannot give null at this point, because has_mask_coverage has already found both
  // the table and its render_masked entry.
  const std::uint32_t status = compositor_of(*library_)->render_masked(
      pointer_of(steps), count_of(steps), pointer_of(layers), count_of(layers), pointer_of(masks), count_of(masks),
      canvas_width, canvas_height, &destination);
  if (status != TAVELU_OK) {
    return fail(with_status("Masked compositor execution failed: ", status));
  }
  return {};
}

Result<void, std::string> NativeAdjustmentBackend::render_hsl(std::span<const CompositeStep> steps,
                                                              std::span<const CompositeLayer> layers,
                                                              std::span<const MaskSource> masks, LookupTables tables,
                                                              std::span<const HslAdjustment> hsl,
                                                              std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                              const RasterView& destination) const {
  // HSL records are judged before the plan bounds, so a call that is wrong in both ways reports
  // the HSL error.
  TAVELU_TRY(check_hsl(hsl));
  // Layers must be present, but an empty step list passes; histogram_bounds_ok, by contrast,
  // refuses one.
  if (steps.size() > TAVELU_COMPOSITE_MAX_STEPS || layers.empty() || layers.size() > TAVELU_COMPOSITE_MAX_LAYERS ||
      masks.size() > TAVELU_COMPOSITE_MAX_MASKS || !tables_ok(tables) || !support::valid_side(canvas_width) ||
      !support::valid_side(canvas_height)) {
    return fail(std::string("Invalid HSL plan bounds"));
  }
  if (!blend_modes_supported(*this, steps, layers)) {
    return fail(std::string("The compositor does not support this blend mode"));
  }
  AdjustmentRenderFn entry = nullptr;
  // Quantizing steps win over HSL records: a plan with a posterize step and two HSL records goes
  // to quantization_render, which receives those records too. Both entries share one signature, so
  // a single call below serves either.
  if (quantizes(steps)) {
    if (!has_quantization()) return fail(std::string("Native quantization rendering is unavailable"));
    entry = library_->tables().quantization->quantization_render;
  } else {
    if (!has_hsl()) return fail(std::string("Native HSL rendering is unavailable"));
    entry = library_->tables().hsl->hsl_render;
  }
  const std::uint32_t status =
      entry(pointer_of(steps), count_of(steps), pointer_of(layers), count_of(layers), pointer_of(masks),
            count_of(masks), tables_pointer(tables), table_count_of(tables), pointer_of(hsl), count_of(hsl),
            canvas_width, canvas_height, &destination);
  // The status number is dropped on this route, unlike in render_plain, render_with_masks and
  // render_levels, which append it.
  if (status != TAVELU_OK) {
    return fail(std::string("Native HSL rendering failed"));
  }
  return {};
}

// Does not force the quantization entry. render_hsl chooses from the step kinds, so a list without
// threshold or posterize steps is still drawn by the HSL entry.
Result<void, std::string> NativeAdjustmentBackend::render_quantization(
    std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers, std::span<const MaskSource> masks,
    LookupTables tables, std::span<const HslAdjustment> hsl, std::uint32_t canvas_width, std::uint32_t canvas_height,
    const RasterView& destination) const {
  return render_hsl(steps, layers, masks, tables, hsl, canvas_width, canvas_height, destination);
}

Result<void, std::string> NativeAdjustmentBackend::render_adjustments(
    std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers, std::span<const MaskSource> masks,
    LookupTables tables, std::span<const HslAdjustment> hsl, std::uint32_t canvas_width, std::uint32_t canvas_height,
    const RasterView& destination) const {
  // Quantizing steps take the first route even without HSL records, because render_levels has no
  // entry for them. Likewise, any HSL record must go there, since render_levels takes no HSL span
  // and would lose it.
  if (quantizes(steps) || !hsl.empty()) {
    return render_hsl(steps, layers, masks, tables, hsl, canvas_width, canvas_height, destination);
  }
  return render_levels(steps, layers, masks, tables, canvas_width, canvas_height, destination);
}

Result<void, std::string> NativeAdjustmentBackend::render_levels(std::span<const CompositeStep> steps,
                                                                 std::span<const CompositeLayer> layers,
                                                                 std::span<const MaskSource> masks,
                                                                 LookupTables tables, std::uint32_t canvas_width,
                                                                 std::uint32_t canvas_height,
                                                                 const RasterView& destination) const {
  // Decides both whether a table entry is needed at all and which one is used below.
  const bool channel_step = has_kind(steps, TAVELU_STEP_CHANNEL_TABLES);
  // All three conditions must hold to leave the table route. A table step with an empty loan stays
  // on it, so the library, and not the plain compositor, judges the missing table.
  if (tables.empty() && !channel_step && !has_kind(steps, TAVELU_STEP_TABLE)) {
    return render_with_masks(steps, layers, masks, canvas_width, canvas_height, destination);
  }
  // The remainder is tested before the count, because table_count_of rounds down: 300 bytes would
  // otherwise be passed on as one table.
  if (tables.size() % TAVELU_LOOKUP_TABLE_BYTES != 0) {
    return fail(std::string("Levels tables must be whole 256-byte tables"));
  }
  if (table_count_of(tables) > TAVELU_COMPOSITE_MAX_TABLES) {
    return fail(std::string("Levels table limit exceeded"));
  }
  const auto& levels = library_->tables().levels;
  const auto& curves = library_->tables().curves;
  TableRenderFn entry = nullptr;
  // Channel tables prefer the Levels entry and fall back to curves_render, which has the same
  // signature. Without a channel step there is no fallback, and levels_render must exist.
  if (channel_step) {
    if (levels && levels->levels_channels_render) {
      entry = levels->levels_channels_render;
    } else if (curves && curves->curves_render) {
      entry = curves->curves_render;
    } else {
      return fail(std::string("The compositor does not support channel-table rendering"));
    }
  } else {
    if (!levels || !levels->levels_render) {
      return fail(std::string("The compositor does not support Levels rendering"));
    }
    entry = levels->levels_render;
  }
  // Each clause reads as "not needed, or supported". Mask coverage is needed if masks are lent or
  // if a mask step occurs, so a mask step with an empty mask list still requires it.
  const bool capable = (!has_kind(steps, TAVELU_STEP_TRANSPARENT) || supports_transparent_sources()) &&
                       (!has_kind(steps, TAVELU_STEP_MIX) || supports_backdrop_mixing()) &&
                       ((masks.empty() && !has_mask_kind(steps)) || has_mask_coverage()) &&
                       blend_modes_supported(*this, steps, layers);
  if (!capable) {
    return fail(std::string("The compositor does not support the prepared plan capabilities"));
  }
  const std::uint32_t status =
      entry(pointer_of(steps), count_of(steps), pointer_of(layers), count_of(layers), pointer_of(masks),
            count_of(masks), tables_pointer(tables), table_count_of(tables), canvas_width, canvas_height, &destination);
  if (status != TAVELU_OK) {
    return fail(with_status("Levels compositor execution failed: ", status));
  }
  return {};
}

Result<std::array<std::uint8_t, 768>, std::string> NativeAdjustmentBackend::prepare_channel_levels(
    const ChannelLevelsSpec& request) const {
  // Parameters are checked before availability, so bad values are reported as levels_parameters
  // even when the library cannot prepare channel Levels. All four records must be valid, including
  // those of channels the caller left unchanged.
  if (!support::levels_valid(request.master) || !support::levels_valid(request.red) ||
      !support::levels_valid(request.green) || !support::levels_valid(request.blue)) {
    return fail(coded("levels_parameters", "Invalid channel Levels endpoints or gamma"));
  }
  if (!has_channel_levels()) {
    return fail(coded("levels_channels_unavailable", "Native channel Levels preparation is unavailable"));
  }
  ChannelLevelsSpec sent = request;
  sent.header = AbiHeader{TAVELU_ABI_VERSION, sizeof(ChannelLevelsSpec)};
  // The list holds pointers into the copy, so the nested headers are stamped in place. The outer
  // header does not cover them; each of the four records carries its own version and size.
  for (LevelsSpec* record : {&sent.master, &sent.red, &sent.green, &sent.blue}) {
    record->header = AbiHeader{TAVELU_ABI_VERSION, sizeof(LevelsSpec)};
  }
  // Room for three tables of 256 bytes, 3 * 256 = 768. The last argument below is therefore 3, a
  // number of tables, while prepare_levels and prepare_curves pass the byte size 256.
  std::array<std::uint8_t, 768> tables{};
  if (library_->tables().levels->levels_channels_prepare(&sent, tables.data(), 3) != TAVELU_OK) {
    return fail(coded("levels_channels_prepare", "Native channel Levels preparation failed"));
  }
  return tables;
}

Result<std::array<std::uint8_t, 256>, std::string> NativeAdjustmentBackend::prepare_curves(
    const CurveSpec& request) const {
  // The point count is tested first and guards the loop through valid, so a count above
  // TAVELU_CURVE_MAX_POINTS never leads to a read past the points.
  bool valid = request.point_count >= 2 && request.point_count <= TAVELU_CURVE_MAX_POINTS &&
               request.interpolation <= TAVELU_CURVE_SMOOTH;
  // Inputs must rise strictly: 0, 128, 255 pass, while 0, 128, 128 stop at the third point.
  // Outputs are held to at most 255 but may rise, fall or repeat. The first point has no
  // predecessor, hence the k == 0 case.
  for (std::uint32_t k = 0; valid && k < request.point_count; ++k) {
    valid = request.points[k].input <= 255 && request.points[k].output <= 255 &&
            (k == 0 || request.points[k].input > request.points[k - 1].input);
  }
  if (!valid) {
    return fail(coded("curves_parameters", "Invalid Curves points or interpolation"));
  }
  const auto& curves = library_->tables().curves;
  if (!curves || !curves->curves_prepare) {
    return fail(coded("curves_unavailable", "Native Curves preparation is unavailable"));
  }
  // The header is set on a copy, after the checks, so the caller's record stays as it was and need
  // not carry a valid header.
  CurveSpec sent = request;
  sent.header = AbiHeader{TAVELU_ABI_VERSION, sizeof(CurveSpec)};
  std::array<std::uint8_t, 256> table{};
  if (curves->curves_prepare(&sent, table.data(), table.size()) != TAVELU_OK) {
    return fail(coded("curves_prepare", "Native Curves preparation failed"));
  }
  return table;
}

// Follows the same order as prepare_curves: values, then availability, then a stamped copy. A
// failed call returns an error and never the partly filled table.
Result<std::array<std::uint8_t, 256>, std::string> NativeAdjustmentBackend::prepare_levels(
    const LevelsSpec& request) const {
  if (!support::levels_valid(request)) {
    return fail(coded("levels_parameters", "Invalid Levels endpoints or gamma"));
  }
  const auto& levels = library_->tables().levels;
  if (!levels || !levels->levels_prepare) {
    return fail(coded("levels_unavailable", "Native Levels preparation is unavailable"));
  }
  LevelsSpec sent = request;
  sent.header = AbiHeader{TAVELU_ABI_VERSION, sizeof(LevelsSpec)};
  std::array<std::uint8_t, 256> table{};
  if (levels->levels_prepare(&sent, table.data(), table.size()) != TAVELU_OK) {
    return fail(coded("levels_prepare", "Native Levels preparation failed"));
  }
  return table;
}

// Compares the library's answer with what the request allows, so that wrong counts are reported as
// histogram_result instead of reaching the caller. Both histogram families end here.
Result<HistogramCounts, std::string> NativeAdjustmentBackend::checked_counts(const HistogramCounts& counts,
                                                                             const HistogramRequest& request) const {
  // Recomputes the sampling grid on this side. The library has to arrive at the same columns and
  // rows, so a change to the grid rule must be made on both sides of the interface.
  const support::SampleGrid plan = support::sample_grid(request.width, request.height, request.max_samples);
  const std::uint64_t area = static_cast<std::uint64_t>(request.width) * request.height;
  // The last clause demands every pixel when the budget covers the area. A 4 by 2 image with
  // max_samples 8 must report 4 columns and 2 rows, so planned is 8; counted may be lower than
  // planned but not higher.
  bool valid = counts.header.version == TAVELU_ABI_VERSION && counts.header.size == sizeof(HistogramCounts) &&
               counts.columns == plan.columns && counts.rows == plan.rows && counts.columns >= 1 &&
               counts.columns <= request.width && counts.rows >= 1 && counts.rows <= request.height &&
               counts.planned == static_cast<std::uint64_t>(counts.columns) * counts.rows &&
               counts.counted <= counts.planned && counts.planned <= request.max_samples &&
               (request.max_samples < area || (counts.columns == request.width && counts.rows == request.height));
  std::uint64_t sums[3] = {0, 0, 0};
  // Each bin is held to counted, which is itself at most max_samples, and combined must be the sum
  // of the three channels in every bin. The loop stops after the first bad value.
  for (int v = 0; valid && v < 256; ++v) {
    const std::uint64_t bins[3] = {counts.red[v], counts.green[v], counts.blue[v]};
    for (int channel = 0; channel < 3; ++channel) {
      valid = valid && bins[channel] <= counts.counted;
      sums[channel] += bins[channel];
    }
    valid = valid && counts.combined[v] == bins[0] + bins[1] + bins[2];
  }
  // Every counted sample falls into one bin per channel. With counted 6, the red, green and blue
  // bins must each add up to 6, and the combined bins to 18.
  valid = valid && sums[0] == counts.counted && sums[1] == counts.counted && sums[2] == counts.counted;
  if (!valid) {
    return fail(coded("histogram_result", "Invalid native histogram counts"));
  }
  return counts;
}

Result<HistogramCounts, std::string> NativeAdjustmentBackend::compute_histogram(std::span<const std::uint32_t> pixels,
                                                                                const HistogramRequest& request) const {
  // The last row needs its width alone, not a full stride: width 4, height 3 and stride 6 need 2 *
  // 6 + 4 = 16 pixels, not 18.
  if (!support::valid_side(request.width) || !support::valid_side(request.height) || request.stride < request.width ||
      request.max_samples < 1 || request.max_samples > TAVELU_HISTOGRAM_MAX_SAMPLES ||
      pixels.size() < static_cast<std::uint64_t>(request.height - 1) * request.stride + request.width) {
    return fail(coded("histogram_parameters", "Invalid histogram dimensions, stride or sample budget"));
  }
  if (!has_histogram_compute()) {
    return fail(coded("histogram_unavailable", "Native histogram sampling is unavailable"));
  }
  const HistogramRequest stamped_request = stamped(request);
  // The record holds four arrays of 256 bins and is kept on the heap while the library fills it.
  auto counts = std::make_unique<HistogramCounts>();
  reset_counts(*counts);
  const std::uint32_t status =
      library_->tables().histogram->histogram_compute(&stamped_request, pixels.data(), pixels.size(), counts.get());
  if (status != TAVELU_OK) {
    return fail(coded("histogram_sample", "Native histogram sampling failed"));
  }
  // The caller's request is enough for the check, because the stamped copy differs from it in the
  // header alone.
  return checked_counts(*counts, request);
}

Result<HistogramCounts, std::string> NativeAdjustmentBackend::sample_histogram_plan(
    std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers, std::span<const MaskSource> masks,
    LookupTables tables, const HistogramRequest& request) const {
  const auto& histogram = library_->tables().histogram;
  const bool has_plan = histogram && histogram->histogram_plan;
  // Without a direct plan entry the HSL histogram serves, with no HSL records. This comes before
  // the bounds check because sample_hsl_histogram makes its own; its refusals are plain texts
  // without a code.
  if (!has_plan && has_hsl()) {
    return sample_hsl_histogram(steps, layers, masks, tables, {}, request);
  }
  if (!histogram_bounds_ok(steps, layers, masks, tables, request)) {
    return fail(coded("histogram_parameters", "Invalid histogram plan bounds or loans"));
  }
  // Reached when neither the direct entry nor HSL is present. The bounds are checked first, so an
  // invalid plan reports histogram_parameters in that case too.
  if (!has_plan) {
    return fail(coded("histogram_plan_unavailable", "Native histogram plan sampling is unavailable"));
  }
  const HistogramRequest stamped_request = stamped(request);
  auto counts = std::make_unique<HistogramCounts>();
  reset_counts(*counts);
  const std::uint32_t status = histogram->histogram_plan(
      &stamped_request, pointer_of(steps), count_of(steps), pointer_of(layers), count_of(layers), pointer_of(masks),
      count_of(masks), tables_pointer(tables), table_count_of(tables), counts.get());
  if (status != TAVELU_OK) {
    return fail(coded("histogram_plan_sample", "Native histogram plan sampling failed"));
  }
  return checked_counts(*counts, request);
}

Result<HistogramCounts, std::string> NativeAdjustmentBackend::sample_hsl_histogram(
    std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers, std::span<const MaskSource> masks,
    LookupTables tables, std::span<const HslAdjustment> hsl, const HistogramRequest& request) const {
  // Uses the same record check as render_hsl, so a set of HSL records is refused by both or by
  // neither.
  TAVELU_TRY(check_hsl(hsl));
  if (!histogram_bounds_ok(steps, layers, masks, tables, request)) {
    return fail(std::string("Invalid HSL histogram bounds or loans"));
  }
  AdjustmentHistogramFn entry = nullptr;
  // Makes the same choice between quantization and HSL as render_hsl, so a histogram uses the
  // family that draws the plan. Each family must offer its render entry as well as its histogram
  // entry.
  if (quantizes(steps)) {
    if (!has_quantization() || !library_->tables().quantization->quantization_histogram) {
      return fail(std::string("Native quantization histogram sampling is unavailable"));
    }
    entry = library_->tables().quantization->quantization_histogram;
  } else {
    if (!has_hsl() || !library_->tables().hsl->hsl_histogram) {
      return fail(std::string("Native HSL histogram sampling is unavailable"));
    }
    entry = library_->tables().hsl->hsl_histogram;
  }
  const HistogramRequest stamped_request = stamped(request);
  auto counts = std::make_unique<HistogramCounts>();
  reset_counts(*counts);
  const std::uint32_t status =
      entry(&stamped_request, pointer_of(steps), count_of(steps), pointer_of(layers), count_of(layers),
            pointer_of(masks), count_of(masks), tables_pointer(tables), table_count_of(tables), pointer_of(hsl),
            count_of(hsl), counts.get());
  if (status != TAVELU_OK) {
    return fail(std::string("Native HSL histogram sampling failed"));
  }
  // Even a status of TAVELU_OK is not final: the counts still have to match the request.
  return checked_counts(*counts, request);
}

// Like render_quantization, leaves the choice of entry to the step kinds.
Result<HistogramCounts, std::string> NativeAdjustmentBackend::sample_quantization_histogram(
    std::span<const CompositeStep> steps, std::span<const CompositeLayer> layers, std::span<const MaskSource> masks,
    LookupTables tables, std::span<const HslAdjustment> hsl, const HistogramRequest& request) const {
  return sample_hsl_histogram(steps, layers, masks, tables, hsl, request);
}

// Runs call with the compositor table and the shared mask-effects object, creating that object on
// first use. The work happens inside the library's callback, so call must not keep the object
// pointer after it returns.
template <typename Call>
Result<void, std::string> NativeAdjustmentBackend::with_mask_effects(Call&& call) const {
  if (!has_mask_effects()) {
    return fail(std::string("The compositor does not support mask density and feather"));
  }
  const CompositorTableV1& table = *compositor_of(*library_);
  return library_->with_mask_effects([&](MaskEffectsSlot& slot) -> Result<void, std::string> {
    // Once broken is set, this code never clears it, and further calls through the slot are
    // refused before they touch the object.
    if (slot.broken) {
      return fail(std::string("Mask effect instance is unavailable"));
    }
    try {
      // A failed creation leaves object null and broken unset, so the next call tries again. After
      // a success, later calls reuse the same object and whatever was reserved on it.
      if (slot.object == nullptr) {
        MaskEffects* created = table.mask_effects_create();
        if (created == nullptr) {
          return fail(std::string("Compositor mask effect instance creation failed"));
        }
        // The destroy function is stored next to the object, so the slot holds what is needed to
        // release it without going back to the compositor table.
        slot.object = created;
        slot.destroy = table.mask_effects_destroy;
      }
      return call(table, slot.object);
    } catch (...) {
      // An exception may leave the object half changed, so the slot is given up and the exception
      // goes no further. An error returned by call does not come this way and leaves the object in
      // use.
      slot.broken = true;
      return fail(std::string("Mask effect instance is unavailable"));
    }
  });
}

// Passes the size and radius to the same object that apply_mask_effects later uses, so a
// reservation carries over between calls. A refusal by the library returns its status and does not
// mark the slot as broken.
Result<void, std::string> NativeAdjustmentBackend::reserve_mask_effects(std::uint32_t width, std::uint32_t height,
                                                                        std::uint32_t radius) const {
  return with_mask_effects([&](const CompositorTableV1& table, MaskEffects* object) -> Result<void, std::string> {
    const std::uint32_t status = table.mask_effects_reserve(object, width, height, radius);
    if (status != TAVELU_OK) return fail(with_status("Mask effects reservation failed: ", status));
    return {};
  });
}

// Makes no reservation of its own and does not check for an earlier one; the library's status
// decides whether the call succeeded.
Result<void, std::string> NativeAdjustmentBackend::apply_mask_effects(const MaskEffectParams& params,
                                                                      const MaskSource& mask,
                                                                      std::uint32_t canvas_width,
                                                                      std::uint32_t canvas_height,
                                                                      const RasterView& destination) const {
  return with_mask_effects([&](const CompositorTableV1& table, MaskEffects* object) -> Result<void, std::string> {
    const std::uint32_t status =
        table.mask_effects_apply(object, &params, &mask, canvas_width, canvas_height, &destination);
    if (status != TAVELU_OK) return fail(with_status("Mask effects execution failed: ", status));
    return {};
  });
}

}  // namespace tavelu::plugins
