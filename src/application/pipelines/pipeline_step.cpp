/*
 * Maps a step as written in the request onto PipelineStep and reads a list of them through that
 * mapping. Argument and schema members become pointers into the request instead of copies, so the
 * result is usable only as long as the request value stays alive and unchanged.
 */
#include "application/pipelines/pipeline_step.h"

#include "common/json/form.h"

namespace tavelu::json {

// Any value, borrowed where it stands in the request; null reads as none
// where `null_is_none`.
struct BorrowedValueCodec {
  bool null_is_none = false;
  bool read(const Value& node, const Value*& out, Error&) const {
    // With the flag set, an explicit null gives the same nullptr as an absent member; without it,
    // null arguments give a pointer to the null value.
    out = null_is_none && node.is_null() ? nullptr : &node;
    return true;
  }
};

template <>
struct Form<application::PipelineStep> {
  using Step = application::PipelineStep;
  static constexpr std::string_view name = "Step";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field("id", &Step::id, codec::string), field("action", &Step::action, codec::string),
                 field("args", &Step::args, BorrowedValueCodec{false}, FieldRule::defaulted),
                 field("output_schema", &Step::output_schema, BorrowedValueCodec{true}, FieldRule::defaulted)};
};

}  // namespace tavelu::json

namespace tavelu::application {

const json::Value& PipelineStep::arguments() const {
  // Static, so the returned reference outlives the call.
  static const json::Value none = json::Value::object();
  return args != nullptr ? *args : none;
}

Result<std::vector<PipelineStep>, json::Error> read_pipeline_steps(const json::Value& steps) {
  std::vector<PipelineStep> out;
  json::Error error;
  if (!json::codec::list(json::codec::nested<PipelineStep>).read(steps, out, error)) return fail(std::move(error));
  return out;
}

}  // namespace tavelu::application
