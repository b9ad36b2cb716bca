/*
 * Reads and writes Liquify requests as JSON, from streamed text as well as from an already parsed
 * tree. The request's field table hands layer ids and steps to two codecs of its own, and a step
 * in turn hands each arm to the push form. Both codecs build their result apart and assign it only
 * on success, so a refused value leaves the caller's untouched. The text and tree readers of a
 * codec must accept the same input and give the same messages.
 */
#include "engine/forms/liquify_request.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/arguments.h"
#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

// Indexed by the value of the resample method: "nearest" is 0 and "bilinear" is 1.
constexpr std::array<std::string_view, 2> method_names = {"nearest", "bilinear"};
constexpr std::string_view step_expectation = "one through four joint Liquify arms";
constexpr const char* kNoArm = "A Liquify step requires at least one arm";
constexpr const char* kFifthArm = "A Liquify step supports at most four joint arms";

// These two overloads let one templated reader serve both node types: a Value passes through by
// reference, while buffered Content is first converted into a Value.
const json::Value& as_value(const json::Value& node) { return node; }
json::Value as_value(const json::Content& node) { return json::value_of(node); }

// The shared layer id reader; its refusal travels as one text, code first.
struct LayerIdsCodec {
  // Shared by both readers, so they cannot drift apart. On refusal it fills the fault and leaves
  // the output alone; the error's code and message are joined because a form's fault has room for
  // one text only.
  static bool admit(const json::Value& value, std::vector<uint64_t>& out, std::string& fault) {
    auto ids = read_layer_ids_argument(value, "invalid_arguments");
    if (!ids.ok()) {
      fault = ids.error().code + ": " + ids.error().message;
      return false;
    }
    out = std::move(ids).value();
    return true;
  }
  template <typename E>
  bool write(E& emitter, const std::vector<uint64_t>& ids) const {
    return json::codec::list(json::codec::u64).write(emitter, ids);
  }
  bool read(json::TextReader& reader, std::vector<uint64_t>& out) const {
    // The shared id reader works on a parsed value, so the text is first read into one whole value
    // instead of element by element.
    json::Value value;
    if (!reader.read_value(value)) return false;
    std::string fault;
    return admit(value, out, fault) || reader.fail_here(std::move(fault));
  }
  template <typename Node>
  bool read(const Node& node, std::vector<uint64_t>& out, json::Error& error) const {
    std::string fault;
    return admit(as_value(node), out, fault) || json::tree::fail(error, std::move(fault));
  }
};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::LiquifyPush;
using engine::LiquifyRequest;

// The order of the fields is also the order of the array form: [10, 20, 3, 0, 50, 0.5] is a push
// at x 10, y 20, moved by dx 3, dy 0, with radius 50 and strength 0.5.
template <>
struct Form<LiquifyPush> {
  static constexpr std::string_view name = "Push";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field("x", &LiquifyPush::x, codec::f32),           field("y", &LiquifyPush::y, codec::f32),
                 field("dx", &LiquifyPush::dx, codec::f32),         field("dy", &LiquifyPush::dy, codec::f32),
                 field("radius", &LiquifyPush::radius, codec::f32), field("strength", &LiquifyPush::strength, codec::f32)};
};

}  // namespace tavelu::json

namespace tavelu::engine {
namespace {

// One to four arms; a fifth is refused where it stands.
struct StepCodec {
  template <typename E>
  bool write(E& emitter, const LiquifyStep& step) const {
    if (!emitter.begin_array()) return false;
    for (const LiquifyPush& arm : step.given())
      if (!json::codec::nested<LiquifyPush>.write(emitter, arm)) return false;
    return emitter.end_array();
  }
  // Arms are collected in a local step. An element's fault clears the flag and leaves the loop
  // instead of returning, so that the list is still closed, with the flag telling how it went.
  bool read(json::TextReader& reader, LiquifyStep& out) const {
    json::TextReader::Container list;
    if (!reader.open_list(list, step_expectation)) return false;
    LiquifyStep step;
    bool ok = true;
    for (;;) {
      bool present = false;
      if (!reader.next_element(list, present)) return false;
      if (!present) break;
      // Checked before the element is parsed, because the count is also the index of the next free
      // arm. With four arms held the count equals the array's size, and reading a fifth would
      // write past its end.
      if (step.count == step.arms.size()) {
        ok = reader.fail(kFifthArm);
        break;
      }
      if (!json::codec::nested<LiquifyPush>.read(reader, step.arms[step.count])) {
        ok = false;
        break;
      }
      ++step.count;
    }
    // An empty array ends the loop on its first pass with the count at 0. The flag is tested first
    // so that a malformed first push, which also leaves the count at 0, keeps its own fault.
    if (ok && step.count == 0) ok = reader.fail(kNoArm);
    if (!reader.close(list, ok)) return false;
    out = step;
    return true;
  }
  // The same rules for a parsed tree. There is no list to close here, so each fault returns at
  // once.
  template <typename Node>
  bool read(const Node& node, LiquifyStep& out, json::Error& error) const {
    if (!json::tree::is_array(node))
      return json::tree::fail(error, json::invalid_type_fault(json::found_name(node), step_expectation));
    LiquifyStep step;
    for (const Node& element : json::tree::elements(node)) {
      if (step.count == step.arms.size()) return json::tree::fail(error, kFifthArm);
      if (!json::codec::nested<LiquifyPush>.read(element, step.arms[step.count], error)) return false;
      ++step.count;
    }
    if (step.count == 0) return json::tree::fail(error, kNoArm);
    out = step;
    return true;
  }
};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {

template <>
struct Form<LiquifyRequest> {
  static constexpr std::string_view name = "LiquifyRequest";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The order here is the positional order as well, so a new field belongs at the end. The first
  // three fields are required; a request without "steps" keeps that field's default.
  static constexpr auto fields = std::tuple{
      field("document_identity", &LiquifyRequest::document_identity, codec::u64),
      field("document_revision", &LiquifyRequest::document_revision, codec::u64),
      field("layer_ids", &LiquifyRequest::layer_ids, engine::LayerIdsCodec{}),
      field("spacing", &LiquifyRequest::spacing, codec::u32, FieldRule::defaulted),
      field("method", &LiquifyRequest::method, codec::enumeration<engine::ResampleMethod>(engine::method_names),
            FieldRule::defaulted),
      field("steps", &LiquifyRequest::steps, codec::list(engine::StepCodec{}), FieldRule::defaulted)};
};

}  // namespace tavelu::json

namespace tavelu::engine {

TAVELU_FORM_DEFINITIONS(LiquifyRequest, json::codec::nested<LiquifyRequest>)
TAVELU_FORM_DEFINITIONS(LiquifyStep, StepCodec{})

}  // namespace tavelu::engine
