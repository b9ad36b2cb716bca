/*
 * Turns bundles into indented JSON text and back, with the same identity check and the same size
 * limit in both directions. Reading measures the bytes, parses them, counts the items, fills a
 * BundleWire from the record, checks it, and writes it out once more to measure the indented form.
 * Rendering checks first, then writes and measures. No state outlives a call, and failures come
 * back as text. Recognising a bundle is a looser path that looks only at the root's format member.
 */
#include "configuration/brush_preset_bundle.h"

#include <algorithm>
#include <utility>

#include "common/json/emitter.h"
#include "common/json/indented_writer.h"
#include "common/json/tree_reader.h"
#include "common/utf8.h"
#include "configuration/section_reading.h"

namespace tavelu::configuration {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTooLarge = "Brush preset bundle exceeds 1 MiB";

// The position of a name here is the field number that the switch in read_preset_bundle receives:
// 0 is format, 1 is version, and items falls to the default case. Reorder both together.
constexpr std::string_view kBundleFields[] = {"format", "version", "items"};
constexpr json::FieldRule kBundleRules[] = {json::FieldRule::required, json::FieldRule::required,
                                            json::FieldRule::required};
constexpr json::RecordShape kBundleShape{"BundleWire", kBundleFields, kBundleRules};

// Loops so that repeated marks go too: two marks before "{" leave just "{". The result is a view
// into the caller's bytes.
std::string_view without_byte_order_marks(std::string_view bytes) {
  while (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

}  // namespace

Result<void, std::string> check_bundle_identity(const BundleWire& bundle) {
  if (bundle.format != kBundleFormat || bundle.version != 1 || bundle.items.size() > kMaxBrushPresets)
    return fail(std::string("Unsupported brush preset bundle format, version or count"));
  // Each preset is compared only with those before it. The count check above bounds this at 128 *
  // 127 / 2 = 8128 comparisons.
  for (auto preset = bundle.items.begin(); preset != bundle.items.end(); ++preset) {
    TAVELU_TRY(validate_user_preset(*preset));
    const auto same_id = [&](const UserPreset& earlier) { return earlier.id == preset->id; };
    if (std::any_of(bundle.items.begin(), preset, same_id))
      return fail(std::string("Duplicate brush preset bundle identity"));
  }
  return {};
}

Result<std::string, std::string> write_bundle_text(const BundleWire& bundle) {
  std::string compact;
  json::StringSink sink{compact};
  json::TextEmitter emitter(sink);
  bool ok = emitter.begin_object() && emitter.key("format") && emitter.string(bundle.format) &&
            emitter.key("version") && emitter.unsigned_integer(bundle.version) && emitter.key("items") &&
            emitter.begin_array();
  // Once a call fails, no later one runs, so the emitter's error is still that of the first
  // refusal.
  for (const UserPreset& preset : bundle.items) ok = ok && serialize_user_preset(emitter, preset);
  ok = ok && emitter.end_array() && emitter.end_object();
  if (!ok) return fail(emitter.error().message());
  std::string text;
  text.reserve(compact.size() * 2);
  json::indent_compact_text(compact, text);
  text.push_back('\n');
  return text;
}

Result<std::string, std::string> render_preset_bundle(const BundleWire& bundle) {
  TAVELU_TRY(check_bundle_identity(bundle));
  auto text = write_bundle_text(bundle);
  if (!text) return text;
  if (text->size() > kMaxBundleBytes) return fail(std::string(kTooLarge));
  return text;
}

Result<BundleWire, std::string> read_preset_bundle(std::string_view bytes) {
  // Measured before the marks are removed, so they count towards the limit, and before parsing, so
  // oversized input is never parsed.
  if (bytes.size() > kMaxBundleBytes) return fail(std::string(kTooLarge));
  // A tree keeps one of two members of the same name; every member of a
  // record is read at most once, so a repeat is refused with its place.
  auto parsed = json::parse_unique_keys(without_byte_order_marks(bytes));
  if (!parsed) return fail(parsed.error().message());
  const json::Value& value = parsed.value();
  // Also refuses a root that is not an object, before the record reader sees it.
  TAVELU_TRY(check_preset_count(value));

  BundleWire bundle;
  json::Error error;
  const bool ok =
      json::tree::read_record(value, kBundleShape, error, [&](std::size_t field, const json::Value& member) {
        switch (field) {
          case 0: return json::tree::read_string(member, bundle.format, error);
          case 1: {
            std::uint64_t version = 0;
            if (!json::tree::read_unsigned(member, version, json::kU32, error)) return false;
            // The value was read under the kU32 bound, so the narrowing loses nothing.
            bundle.version = static_cast<std::uint32_t>(version);
            return true;
          }
          default: {
            auto items = user_presets_from_value(member);
            // The item reader reports plain text; putting it into `error` lets read_failure below
            // handle both kinds of failure.
            if (!items) return json::tree::fail(error, std::move(items).error());
            bundle.items = std::move(items).value();
            return true;
          }
        }
      });
  if (!ok) return read_failure(error);
  TAVELU_TRY(check_bundle_identity(bundle));
  // A compact file can pass the limit once it is indented.
  auto text = write_bundle_text(bundle);
  if (!text) return fail(std::move(text).error());
  // The text serves only to be measured. A bundle accepted here therefore also passes the size
  // check in render_preset_bundle.
  if (text->size() > kMaxBundleBytes) return fail(std::string(kTooLarge));
  return bundle;
}

bool names_preset_bundle(std::string_view bytes) {
  if (bytes.size() > kMaxBundleBytes || !is_valid_utf8(bytes)) return false;
  // Plain parse, unlike the reader above: a repeated member does not by itself stop a file from
  // being recognised.
  auto parsed = json::parse(without_byte_order_marks(bytes));
  if (!parsed || !parsed->is_object()) return false;
  const auto format = parsed->find("format");
  // The type test has to come before get_ref, which needs the value to be a string.
  return format != parsed->end() && format->is_string() && format->get_ref<const std::string&>() == kBundleFormat;
}

}  // namespace tavelu::configuration
