// Step references in pipeline arguments: any JSON value is checked against
// three earlier steps and, when it passes, resolved against their
// responses. The arguments are never changed; a value without references
// resolves to itself; resolution fails only on a missing reference.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "application/pipelines/step_references.h"
#include "common/json/json.h"
#include "input.h"

namespace {

const tavelu::json::Value& responses() {
  static const tavelu::json::Value results = tavelu::json::parse(
      R"({"a": {"result": {"x": [1, 2, {"$ref": "a#"}], "": 0, "a/b": 1, "m~n": [[3]]}, "revision": 4},
          "b.1": {"result": null, "revision": 5},
          "c_2": {"result": [{"k": "v"}, true], "revision": 6}})")
                                                    .value();
  return results;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  const auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  const json::Value& args = parsed.value();
  const json::Value before = args;
  const application::KnownSteps known = {"a", "b.1", "c_2"};
  (void)application::parse_step_reference(args);
  const auto checked = application::check_reference_arguments(args, known, 0);
  if (!checked.ok()) {
    const std::string& code = checked.error().code;
    fuzz::check(code == "invalid_reference" || code == "pipeline_limit", "a refusal of the check has its code");
    return 0;
  }
  const auto resolved = application::resolve_step_references(args, responses());
  fuzz::check(args == before, "the arguments are unchanged");
  if (!resolved.ok()) {
    fuzz::check(resolved.error().code == "missing_reference", "resolution fails only on a missing result");
    fuzz::check(checked.value(), "only a value with references can miss one");
    return 0;
  }
  if (!checked.value()) fuzz::check(resolved.value() == args, "a value without references resolves to itself");
  return 0;
}
