// The layer actions' argument readers: the layer query, the link and
// selected-merge ids and the placement check read any JSON value without
// fault, read it the same twice, and accept only what their rules allow.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "application/layers/layer_arguments.h"
#include "application/layers/layer_query.h"
#include "application/layers/selected_merge.h"
#include "common/json/json.h"
#include "common/unicode_text.h"
#include "input.h"

// The readers run one after another on the same value, and a refusal by one does not end the run,
// so each input reaches them all. Only text that is not JSON stops early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  const auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  const json::Value& args = parsed.value();

  const auto query = application::read_layer_query_fields(args);
  const auto again = application::read_layer_query_fields(args);
  fuzz::check(query.ok() == again.ok(), "the query reads the same twice");
  if (query.ok()) {
    fuzz::check(args.is_object() && args.size() <= 9, "a query is an object of at most nine conditions");
    // The search text is optional in an accepted query, so its rules apply only when there is one.
    if (query.value().query) {
      const std::string& text = *query.value().query;
      fuzz::check(text.size() <= application::max_layer_search_bytes && !has_control_code_point(text),
                  "an accepted search is single-line and short");
    }
  } else {
    fuzz::check(query.error() == again.error(), "the same fault twice");
    fuzz::check(query.error().code == "invalid_layer_query", "query faults have their code");
  }

  const auto links = application::read_layer_links_arguments(args);
  // The member is indexed only after acceptance, which is what vouches for its being there.
  if (links.ok()) fuzz::check(args["linked"].is_boolean(), "links need a boolean");

  const auto ids = application::read_selected_merge_layer_ids(args);
  if (ids.ok()) {
    auto sorted = ids.value();
    std::sort(sorted.begin(), sorted.end());
    // The size test guards front() and back(). On the sorted copy those two bound every id, and a
    // repeated id would sit next to its twin.
    fuzz::check(sorted.size() >= 2 && sorted.size() <= 16 && sorted.front() >= 1 && sorted.back() <= 4294967295u &&
                    std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
                "merge ids are 2..16 unique positive 32-bit ids");
  }

  const auto desktop = application::read_layer_placement_arguments("desktop", args);
  const auto headless = application::read_layer_placement_arguments("headless", args);
  // This is an implication: what desktop accepts, headless accepts too or refuses with
  // ui_unavailable alone. When desktop refuses, nothing is asked of the headless result.
  fuzz::check(!desktop.ok() || headless.ok() || headless.error().code == "ui_unavailable",
              "only line-art pinning depends on the host");
  return 0;
}
