// The instance and invoke: the host check, the call counter, the dispatch
// by handler name, the canvas state asked of the host, the pixel edits, and
// the one reply.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "detail/arguments.h"
#include "detail/color_arguments.h"
#include "detail/json.h"
#include "detail/outcome.h"
#include "detail/pixel_edit.h"
#include "detail/utf8.h"
#include "entries.h"
#include "handlers.h"

namespace tavelu::native_paint {
namespace {

using detail::failure;
using detail::Json;
using detail::member;
using detail::Outcome;

// Smallest host table for which query and edit_pixels may be read without a further size check.
// The later slots are guarded by the larger sizes in fill_action.cpp.
constexpr std::uint32_t kMinimumHostSize = 32;
constexpr std::uint64_t kStateLimit = 8388608;  // bytes of the canvas state answer
constexpr std::size_t kReplyReserve = 128;
// How the library is built, 20 characters.
constexpr std::string_view kImplementation = "C++20 scalar+AVX2 v1";
static_assert(kImplementation.size() == 20);

// Names that get past the lookup in handle. A name added here without its own branch in
// pixel_operation would run as invert does, on an otherwise default operation.
constexpr std::array<std::string_view, 16> kHandlers = {
    "stats",         "fill",           "gradient",       "fill_color",     "invert",
    "invert_region", "checkerboard",   "flip_horizontal", "flip_vertical", "rotate_180",
    "translate",     "hue_saturation", "brightness_contrast", "grayscale",  "threshold",
    "posterize"};

// The count rises once the host, the handler's encoding and the input JSON have passed, so stats
// calls, unknown names and edits that fail later are counted too.
struct Instance {
  std::uint64_t calls = 0;
};

// A null slice, a null pointer or a zero length all become an empty view, so null is never paired
// with a length. The view borrows the slice's bytes and must not outlive them.
std::string_view text_of(const TextSlice* slice) {
  if (slice == nullptr || slice->ptr == nullptr || slice->len == 0) return {};
  return {reinterpret_cast<const char*>(slice->ptr), static_cast<std::size_t>(slice->len)};
}

// invoke recognises a failure by the "error" key, so no success reply may carry one.
Json error_reply(std::string text) { return Json{{"error", std::move(text)}}; }

// The sink the library hands to query: appends, within the answer limit.
struct StateBuffer {
  // Never grows beyond kStateLimit, which keeps the subtraction in append_state from wrapping.
  std::string bytes;
};

// The host may deliver the answer in several pieces; they are joined in the order they arrive. A
// refused piece leaves the buffer as it was.
std::int32_t append_state(void* user_data, const TextSlice* text) noexcept {
  auto* buffer = static_cast<StateBuffer*>(user_data);
  // Compares with the room left instead of adding the lengths, which could overflow. With 8388600
  // bytes held, 8 more are accepted and 9 are refused.
  if (buffer == nullptr || text == nullptr || (text->ptr == nullptr && text->len != 0) ||
      text->len > kStateLimit - buffer->bytes.size())
    return 1;
  // The function is noexcept, so a failed allocation leaving it would end the process; it is
  // turned into a refusal.
  try {
    buffer->bytes.append(text_of(text));
  } catch (...) {
    return 1;
  }
  return 0;
}

// The "result" of the canvas.state action, asked of the host.
Outcome<Json> canvas_state(const PluginHostApi& host) {
  static constexpr std::string_view action = "canvas.state";
  static constexpr std::string_view arguments = "{}";
  const TextSlice action_slice{reinterpret_cast<const std::uint8_t*>(action.data()), action.size()};
  const TextSlice arguments_slice{reinterpret_cast<const std::uint8_t*>(arguments.data()), arguments.size()};
  // Buffer and sink are on this stack frame, so the host must finish writing before query returns.
  StateBuffer buffer;
  const PluginOutputSink sink{&buffer, append_state};
  if (host.query == nullptr || host.query(host.user_data, &action_slice, &arguments_slice, &sink) != 0)
    return failure("canvas.state failed");
  detail::Parsed parsed = detail::parse_json(buffer.bytes);
  if (!parsed.error.empty()) return failure(std::move(parsed.error));
  // A missing "result" is not an error yet: it is returned as a null value, and the later reads of
  // its members decide.
  const Json* result = member(parsed.value, "result");
  return result != nullptr ? *result : Json();
}

// The operation of one pixel-edit handler, read from its input.
Outcome<detail::PixelEditOperation> pixel_operation(std::string_view handler, const Json& input) {
  // Each branch below sets only its own part of the operation; the rest keeps its defaults.
  detail::PixelEditOperation operation;
  // Read for every pixel edit, used by the checkerboard alone.
  const auto cell = detail::number(member(input, "cell"));
  // Clamped as a double before the cast, so no value falls outside the integer's range: 0 gives 1,
  // 7.9 gives 7, 100000 gives 256. Without a number the cell is 16.
  operation.cell = cell ? static_cast<std::uint64_t>(std::clamp(*cell, 1.0, 256.0)) : 16;
  if (handler == "threshold" || handler == "posterize") {
    // The handler name goes along because threshold and posterize share this reader.
    auto read = detail::read_quantization_arguments(handler, input);
    if (!read.ok()) return failure(read.error());
    operation.quantization = read.value();
  } else if (handler == "grayscale") {
    auto read = detail::read_grayscale_arguments(input);
    if (!read.ok()) return failure(read.error());
    operation.grayscale = true;
    operation.grayscale_amount = read.value();
  } else if (handler == "brightness_contrast") {
    auto read = detail::read_brightness_contrast_arguments(input);
    if (!read.ok()) return failure(read.error());
    operation.tone = true;
    operation.tone_table = read.value();
  } else if (handler == "hue_saturation") {
    auto read = detail::read_hsl_arguments(input);
    if (!read.ok()) return failure(read.error());
    operation.hsl = true;
    operation.hue = read.value().hue;
    operation.saturation = read.value().saturation;
    operation.lightness = read.value().lightness;
  } else if (handler == "translate") {
    auto dx = detail::read_offset_argument(input, "dx");
    if (!dx.ok()) return failure(dx.error());
    auto dy = detail::read_offset_argument(input, "dy");
    if (!dy.ok()) return failure(dy.error());
    operation.spatial = detail::SpatialOperation{detail::SpatialKind::translate, dx.value(), dy.value()};
  } else if (handler == "rotate_180") {
    operation.spatial.kind = detail::SpatialKind::rotate_180;
  } else if (handler == "flip_vertical") {
    operation.spatial.kind = detail::SpatialKind::flip_vertical;
  } else if (handler == "flip_horizontal") {
    operation.spatial.kind = detail::SpatialKind::flip_horizontal;
  } else if (handler == "checkerboard") {
    operation.checkerboard = true;
  }
  // invert and invert_region match no branch and arrive here with only the cell set, so they get
  // what the kernel does with a default operation.
  return operation;
}

// The region of a pixel edit: the input's for invert_region, else the canvas.
Outcome<EditRegion> pixel_region(std::string_view handler, const Json& input, const Json& state) {
  // The rectangle is passed on as given and not compared with the canvas here; if the host refuses
  // it, pixel_edit reports that. The order of the keys must follow the order of EditRegion's
  // fields.
  if (handler == "invert_region") {
    std::uint32_t values[4] = {};
    constexpr std::string_view keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
      auto read = detail::read_u32_argument(input, keys[i]);
      if (!read.ok()) return failure(read.error());
      values[i] = read.value();
    }
    return EditRegion{values[0], values[1], values[2], values[3]};
  }
  const auto width = detail::non_negative_integer(member(state, "width"));
  if (!width) return failure("missing width");
  const auto height = detail::non_negative_integer(member(state, "height"));
  if (!height) return failure("missing height");
  return EditRegion{0, 0, static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height)};
}

// The region is read before the operation, so when both are bad the region's error is the one
// reported.
Json pixel_edit(Instance& instance, const PluginHostApi& host, std::string_view handler, const Json& input,
                const Json& state) {
  auto region = pixel_region(handler, input, state);
  if (!region.ok()) return error_reply(region.error());
  auto operation = pixel_operation(handler, input);
  if (!operation.ok()) return error_reply(operation.error());
  if (host.edit_pixels == nullptr ||
      host.edit_pixels(host.user_data, &region.value(), detail::pixel_edit_kernel, &operation.value()) != 0)
    return error_reply("pixel region rejected by host");
  // calls already includes this call. Width and height are those of the edited region, which for
  // invert_region is the input's rectangle and not the canvas.
  return Json{{"calls", instance.calls},
              {"height", region.value().height},
              {"implementation", kImplementation},
              {"width", region.value().width}};
}

// Cheap checks come first and the host is queried last. Nothing is read from the host beyond its
// header until version and size have been accepted.
Json handle(void* instance_pointer, const TextSlice* handler_slice, const TextSlice* input_slice,
            const PluginHostApi* host) {
  if (instance_pointer == nullptr || host == nullptr) return error_reply("missing plugin instance or host");
  if (host->header.version != TAVELU_ABI_VERSION || host->header.size < kMinimumHostSize)
    return error_reply("incompatible host");
  const std::string_view handler = text_of(handler_slice);
  // The name is checked before use because an unknown one is repeated in the error reply, which
  // must be valid text.
  if (std::string fault = detail::utf8_fault(handler); !fault.empty()) return error_reply(std::move(fault));
  detail::Parsed input = detail::parse_json(text_of(input_slice));
  if (!input.error.empty()) return error_reply(std::move(input.error));
  Instance& instance = *static_cast<Instance*>(instance_pointer);
  ++instance.calls;
  // Answered before the state is asked for, so stats works even when the host cannot supply it.
  if (handler == "stats") return Json{{"calls", instance.calls}, {"implementation", kImplementation}};
  if (std::find(kHandlers.begin(), kHandlers.end(), handler) == kHandlers.end())
    return error_reply("unknown native handler: " + std::string(handler));
  // Queried for every remaining handler, so a failed query also stops invert_region, which does
  // not use the state.
  auto state = canvas_state(*host);
  if (!state.ok()) return error_reply(state.error());
  if (handler == "fill" || handler == "gradient" || handler == "fill_color") {
    auto filled = run_fill_action(*host, state.value(), input.value, handler);
    return filled.ok() ? std::move(filled.value()) : error_reply(filled.error());
  }
  return pixel_edit(instance, *host, handler, input.value, state.value());
}

}  // namespace

// The caller owns the instance and gives it back through destroy_instance.
void* create_instance() { return new Instance(); }

// Accepts null, on which delete does nothing; any other pointer must come from create_instance.
void destroy_instance(void* instance) { delete static_cast<Instance*>(instance); }

// The handler runs before the sink is looked at, so with a null sink the edit has still been made
// although 1 is returned.
std::int32_t invoke(void* instance, const TextSlice* handler, const TextSlice* input, const PluginHostApi* host,
                    const PluginOutputSink* sink) {
  Json reply;
  try {
    reply = handle(instance, handler, input, host);
  } catch (...) {
    reply = error_reply("native plugin panicked");
  }
  // Decided from the reply object before it is turned into text, so the "{}" fallback below does
  // not alter the result.
  const bool failed = reply.is_object() && reply.contains("error");
  std::string text;
  try {
    text.reserve(kReplyReserve);
    text = detail::write_json(reply);
  } catch (...) {
    text = "{}";
  }
  if (sink == nullptr || sink->write_output == nullptr) return 1;
  const TextSlice slice{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  // The write comes first in the condition, so an error reply is delivered too; the conditional
  // covers the whole "or" expression.
  return sink->write_output(sink->user_data, &slice) != 0 || failed ? 1 : 0;
}

}  // namespace tavelu::native_paint
