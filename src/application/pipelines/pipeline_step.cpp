#include "application/pipelines/pipeline_step.h"

#include "common/json/form.h"

namespace tavelu::json {

template <>
struct Form<application::PipelineStep> {
  using Step = application::PipelineStep;
  static constexpr std::string_view name = "Step";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field("id", &Step::id, codec::string), field("action", &Step::action, codec::string),
                 field("args", &Step::args, codec::raw, FieldRule::defaulted),
                 field("output_schema", &Step::output_schema, codec::optional(codec::raw), FieldRule::defaulted)};
};

}  // namespace tavelu::json

namespace tavelu::application {

Result<std::vector<PipelineStep>, json::Error> read_pipeline_steps(const json::Value& steps) {
  std::vector<PipelineStep> out;
  json::Error error;
  if (!json::codec::list(json::codec::nested<PipelineStep>).read(steps, out, error)) return fail(std::move(error));
  return out;
}

}  // namespace tavelu::application
