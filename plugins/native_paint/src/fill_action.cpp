// layer.fill, layer.gradient and layer.fill_color: the checks of the input
// and the canvas state in their order, the selection snapshot, and the
// choice of the host's edit call.
#include <cmath>
#include <string>

#include "detail/arguments.h"
#include "detail/fill_operation.h"
#include "handlers.h"
#include "tavelu/support/checks.h"

namespace tavelu::native_paint {
namespace {

using detail::Done;
using detail::failure;
using detail::FillMode;
using detail::FillOperation;
using detail::Json;
using detail::member;
using detail::Outcome;

// Shortest start-to-end distance a gradient may have; a distance of exactly this value still
// passes.
constexpr double kMinimumEndpointDistance = 0.001;
// Bounds expand on both sides of zero and feather from above. The error text in read_flood spells
// out 32, so the two must change together.
constexpr std::uint32_t kMaximumEdge = 32;
// Also written out as 8 in the close_gap error text.
constexpr std::uint32_t kMaximumCloseGap = 8;
// Host table sizes that cover the optional slots.
constexpr std::uint32_t kSelectionHostSize = 40;
// These sizes are compared with the host's header before the matching slot is read, because a
// shorter table ends before that slot.
constexpr std::uint32_t kCompositeHostSize = 48;
constexpr std::uint32_t kReferenceHostSize = 56;

// An absent opacity means fully opaque. A present one must be a finite number from 0 to 1, both
// ends included, otherwise the whole action fails rather than being clamped.
Outcome<float> read_opacity(const Json& input) {
  const Json* value = member(input, "opacity");
  if (value == nullptr) return 1.0f;
  const auto opacity = detail::number(value);
  if (!opacity || !std::isfinite(*opacity) || *opacity < 0.0 || *opacity > 1.0) return failure("Invalid opacity");
  return static_cast<float>(*opacity);
}

// Fields are stored as their checks pass, so after a failure the operation is partly filled and
// must be dropped, as run_fill_action does. The order of the checks decides which message a caller
// with several bad arguments sees.
Outcome<Done> read_flood(const Json& input, std::uint32_t width, std::uint32_t height, float opacity,
                         FillOperation& operation) {
  detail::FloodArguments& flood = operation.flood;
  const auto x = detail::non_negative_integer(member(input, "x"));
  const auto y = detail::non_negative_integer(member(input, "y"));
  // The seed is compared before it is narrowed to 32 bits, so a huge coordinate cannot wrap into
  // the canvas. On a canvas 100 wide, x = 99 passes and x = 100 fails; a zero-sized canvas refuses
  // every seed.
  if (!x || !y || *x >= width || *y >= height) return failure("Fill seed outside canvas");
  flood.seed_x = static_cast<std::uint32_t>(*x);
  flood.seed_y = static_cast<std::uint32_t>(*y);
  // Anything but a non-negative integer counts as 0.
  if (const auto tolerance = detail::non_negative_integer(member(input, "tolerance"))) {
    if (*tolerance > 255) return failure("Invalid fill tolerance");
    flood.tolerance = static_cast<std::uint32_t>(*tolerance);
  }
  // expand and feather are lenient like tolerance: a value that cannot be read as the integer
  // wanted becomes 0. Only a readable value out of range is an error.
  const std::int64_t expand = detail::signed_integer(member(input, "expand")).value_or(0);
  const std::uint64_t feather = detail::non_negative_integer(member(input, "feather")).value_or(0);
  // expand may run from -32 to 32, while feather is unsigned and needs only the upper bound.
  if (expand < -std::int64_t{kMaximumEdge} || expand > std::int64_t{kMaximumEdge} || feather > kMaximumEdge)
    return failure("Fill edge controls must be within 32 pixels");
  flood.expand = static_cast<std::int32_t>(expand);
  flood.feather = static_cast<std::uint32_t>(feather);
  flood.contiguous = detail::boolean(member(input, "contiguous")).value_or(true);
  // From here the optional arguments are strict: a present close_gap that cannot be read is an
  // error, not 0.
  if (const Json* close_gap = member(input, "close_gap")) {
    const auto gap = detail::non_negative_integer(close_gap);
    if (!gap || *gap > kMaximumCloseGap) return failure("Close Gaps must be an integer from 0 to 8 pixels");
    flood.close_gap = static_cast<std::uint32_t>(*gap);
  }
  // contiguous defaults to true, so this fires only when the input turns it off, for example
  // close_gap 3 with contiguous false. A gap of 0 goes with either mode.
  if (flood.close_gap != 0 && !flood.contiguous) return failure("Close Gaps requires contiguous fill");
  if (const Json* follow = member(input, "follow_ends")) {
    const auto value = detail::boolean(follow);
    if (!value) return failure("Follow Line Ends must be a boolean");
    flood.follow_ends = *value;
  }
  // Together with the check above, this means that follow_ends implies a positive gap, which in
  // turn implies a contiguous fill.
  if (flood.follow_ends && flood.close_gap == 0)
    return failure("Follow Line Ends requires a positive Close Gaps distance");
  if (const Json* behind = member(input, "behind")) {
    const auto value = detail::boolean(behind);
    if (!value) return failure("Fill Behind must be a boolean");
    flood.behind = *value;
  }
  // Opacity enters the flood only through parse_color; nothing else here passes it on.
  auto color = detail::parse_color(member(input, "color"), opacity);
  if (!color.ok()) return failure(color.error());
  flood.color = color.value();
  operation.mode = FillMode::flood;
  return Done{};
}

// Checks the geometry first, then kind and spread, then the two colours, and sets the mode only
// once all of them have passed.
Outcome<Done> read_gradient(const Json& input, float opacity, FillOperation& operation) {
  auto start = detail::read_point_argument(input, "x0", "y0");
  if (!start.ok()) return failure(start.error());
  auto end = detail::read_point_argument(input, "x1", "y1");
  if (!end.ok()) return failure(end.error());
  // Both coordinates are widened before the subtraction so that the length is worked out in double
  // precision. From (0, 0) to (3, 4) it is 5; equal points give 0 and are refused.
  const double dx = static_cast<double>(end.value().x) - static_cast<double>(start.value().x);
  const double dy = static_cast<double>(end.value().y) - static_cast<double>(start.value().y);
  if (std::sqrt(dx * dx + dy * dy) < kMinimumEndpointDistance) return failure("Gradient endpoints must differ");
  detail::GradientSpec& gradient = operation.gradient;
  // The colours are zero only until both have been parsed below. Spread 0 (pad) and radial false
  // (linear) are the defaults that stay when the input does not name others.
  gradient = detail::GradientSpec{start.value().x, start.value().y, end.value().x, end.value().y, 0, 0, 0, false};
  // A kind that is not a string is ignored and leaves the gradient linear; an unknown string is an
  // error. spread follows the same rule.
  if (const Json* kind = member(input, "kind"); kind != nullptr && kind->is_string()) {
    const auto& text = kind->get_ref<const std::string&>();
    if (text != "linear" && text != "radial") return failure("Invalid gradient kind");
    gradient.radial = text == "radial";
  }
  if (const Json* spread = member(input, "spread"); spread != nullptr && spread->is_string()) {
    const auto& text = spread->get_ref<const std::string&>();
    // The spread is stored as a number: 0 for pad, 1 for repeat, 2 for reflect.
    if (text == "repeat") {
      gradient.spread = 1;
    } else if (text == "reflect") {
      gradient.spread = 2;
    } else if (text != "pad") {
      return failure("Invalid gradient spread");
    }
  }
  auto start_color = detail::parse_color(member(input, "start_color"), opacity);
  if (!start_color.ok()) return failure(start_color.error());
  auto end_color = detail::parse_color(member(input, "end_color"), opacity);
  if (!end_color.ok()) return failure(end_color.error());
  // Reversing swaps the colours and leaves the endpoints alone. Both colours are already parsed by
  // then, so an error is reported in the same order with or without reverse.
  const bool reverse = detail::boolean(member(input, "reverse")).value_or(false);
  gradient.start = reverse ? end_color.value() : start_color.value();
  gradient.end = reverse ? start_color.value() : end_color.value();
  operation.mode = FillMode::gradient;
  return Done{};
}

// The selection a fill keeps inside, as the host lends it; all zero for none.
Outcome<MaskView> read_selection(const PluginHostApi& host, const Json& state, std::uint32_t width,
                                 std::uint32_t height) {
  // Such a host's table ends before get_selection, so the slot must not be touched. If the canvas
  // state reports an active selection the fill is refused, since it would otherwise paint outside
  // it; with none active the empty view is right.
  if (host.header.size < kSelectionHostSize) {
    const Json* selection = member(state, "selection");
    if (selection != nullptr && detail::boolean(member(*selection, "active")).value_or(false))
      return failure("Host does not provide selection-aware fill input");
    return MaskView{};
  }
  // From this size on, a null slot or a failed call is an error and is not taken as "no
  // selection".
  MaskView snapshot{};
  if (host.get_selection == nullptr || host.get_selection(host.user_data, &snapshot) != 0)
    return failure("Selection snapshot unavailable");
  // Null data means no selection and must come with every size field at zero. Real data must match
  // the canvas exactly in width and height, so mask and canvas share coordinates.
  if (snapshot.data != nullptr) {
    if (snapshot.width != width || snapshot.height != height || !support::view_valid(snapshot))
      return failure("Invalid selection snapshot dimensions or storage");
  } else if (snapshot.len != 0 || snapshot.width != 0 || snapshot.height != 0 || snapshot.stride != 0) {
    return failure("Invalid empty selection snapshot");
  }
  // The mask is not copied here: the view still points at the host's bytes, which have to stay
  // readable until the edit call is over.
  return snapshot;
}

// Lends the whole layer to the edit call the input asks for.
Outcome<Done> edit(const PluginHostApi& host, const Json& input, std::string_view handler, FillOperation& operation,
                   const EditRegion& region) {
  const Json* reference = member(input, "sample_layer_id");
  // Starts as failed, so a host with a null edit_pixels slot ends in the rejection error below
  // without any call being made.
  std::int32_t status = 1;
  // Gradients and colour fills do not sample, so a reference layer is refused for them.
  if (handler != "fill") {
    if (reference != nullptr) return failure("Choose one fill reference source");
    if (host.edit_pixels != nullptr)
      status = host.edit_pixels(host.user_data, &region, detail::fill_kernel, &operation);
  } else {
    const bool sample_merged = detail::boolean(member(input, "sample_merged")).value_or(false);
    if (reference != nullptr) {
      // A reference layer and the merged composite are alternatives; asking for both is an error,
      // not a matter of precedence.
      if (sample_merged) return failure("Choose one fill reference source");
      auto id = detail::read_u32_argument(input, "sample_layer_id");
      // Layer ID 0 is never accepted as a reference. The ID is checked before the host's size, so
      // a bad one is reported as such on any host.
      if (!id.ok() || id.value() == 0) return failure("Invalid reference layer ID");
      if (host.header.size < kReferenceHostSize) return failure("Line art sampling requires a reference layer host");
      if (host.edit_pixels_with_reference == nullptr) return failure("Reference layer edit unavailable");
      // The two sampled calls use sampled_fill_kernel and the plain one fill_kernel. Region and
      // operation are passed by pointer and live in run_fill_action's frame, so the host may use
      // them only until the call returns.
      status = host.edit_pixels_with_reference(host.user_data, id.value(), &region, detail::sampled_fill_kernel,
                                               &operation);
    } else if (sample_merged) {
      if (host.header.size < kCompositeHostSize) return failure("Sample Merged requires a composite edit host");
      if (host.edit_pixels_with_composite == nullptr) return failure("Composite edit unavailable");
      status = host.edit_pixels_with_composite(host.user_data, &region, detail::sampled_fill_kernel, &operation);
    } else if (host.edit_pixels != nullptr) {
      status = host.edit_pixels(host.user_data, &region, detail::fill_kernel, &operation);
    }
  }
  if (status != 0) return failure("Pixel edit rejected by host");
  return Done{};
}

}  // namespace

// The first failing check gives the error: canvas size, opacity, the handler's own arguments,
// active layer, alpha lock, selection, then the edit. No host call is made from here until the
// arguments have passed.
Outcome<Json> run_fill_action(const PluginHostApi& host, const Json& state, const Json& input,
                              std::string_view handler) {
  const auto width = detail::non_negative_integer(member(state, "width"));
  if (!width) return failure("Missing canvas width");
  const auto height = detail::non_negative_integer(member(state, "height"));
  if (!height) return failure("Missing canvas height");
  const auto w = static_cast<std::uint32_t>(*width);
  const auto h = static_cast<std::uint32_t>(*height);
  auto opacity = read_opacity(input);
  if (!opacity.ok()) return failure(opacity.error());

  FillOperation operation;
  if (handler == "fill_color") {
    auto color = detail::parse_color(member(input, "color"), opacity.value());
    if (!color.ok()) return failure(color.error());
    operation.mode = FillMode::color;
    operation.color = color.value();
  } else {
    // Whatever is neither fill_color nor fill is read as a gradient; handle passes only these
    // three names.
    auto read = handler == "fill" ? read_flood(input, w, h, opacity.value(), operation)
                                  : read_gradient(input, opacity.value(), operation);
    if (!read.ok()) return failure(read.error());
  }

  const auto active = detail::non_negative_integer(member(state, "active_layer"));
  if (!active) return failure("Missing active layer");
  // active_layer is used as an index into layers. With three layers, 2 is the last usable value; a
  // larger one leaves alpha_locked at its default instead of failing.
  const Json* layers = member(state, "layers");
  if (layers != nullptr && layers->is_array() && *active < layers->size())
    operation.alpha_locked = detail::boolean(member((*layers)[*active], "alpha_locked")).value_or(false);
  // Filling behind paint has to change transparent pixels, which is what the alpha lock forbids.
  if (operation.mode == FillMode::flood && operation.flood.behind && operation.alpha_locked)
    return failure("Unlock layer transparency before filling behind existing paint.");
  // Only the flood asks for the selection; the other two modes go to the host without one.
  if (operation.mode == FillMode::flood) {
    auto selection = read_selection(host, state, w, h);
    if (!selection.ok()) return failure(selection.error());
    operation.flood.selection = selection.value();
  }

  const EditRegion region{0, 0, w, h};
  auto edited = edit(host, input, handler, operation, region);
  if (!edited.ok()) return failure(edited.error());
  return Json{{"height", *height}, {"width", *width}};
}

}  // namespace tavelu::native_paint
