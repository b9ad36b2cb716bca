// Liquify requests in both carriers, and their admission on a small
// document of two layers (the request's document taken to be this one):
// whatever is accepted writes a form that reads back to the same request and
// is written the same again; an admitted request keeps the limits of its
// spacing, steps and arms, and its field and staging fit their budgets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "application/liquify/liquify_actions.h"
#include "common/json/json.h"
#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/document/record_checks.h"
#include "engine/forms/liquify_request.h"
#include "engine/graph/default_graph.h"
#include "input.h"
#include "tavelu/support/liquify_push.h"

namespace {

using namespace tavelu;

const engine::Document& two_layers() {
  // Built on the first call and shared by all later inputs; being const, it gives every run the
  // same starting state.
  static const engine::Document document = [] {
    engine::Document made = engine::create_blank_document(40, 24);
    made.identity = 1;
    made.layers.rasters.push_back(made.layers.rasters[0]);
    // The second raster needs its own record. It takes id 2, so the next free id set below is 3.
    made.layers.records.push_back(engine::LayerRecord{"", std::nullopt, 2});
    made.layers.next_layer_id = 3;
    // The graph is derived from the document's blend modes, so both layers must be in place before
    // this step.
    made.compositing.graph = engine::default_linked_graph(engine::raster_blend_modes(made));
    (void)engine::refresh_composition_state(made);
    return made;
  }();
  return document;
}

// The admission reads that a table is there; nothing in it is called.
const LiquifyTableV1 stand_in{};

// Equality is spelled out field by field. A field added to the request must be added here too, or
// its loss in a round trip would go unnoticed by this comparison.
bool same(const engine::LiquifyRequest& a, const engine::LiquifyRequest& b) {
  return a.document_identity == b.document_identity && a.document_revision == b.document_revision &&
         a.layer_ids == b.layer_ids && a.spacing == b.spacing && a.method == b.method && a.steps == b.steps;
}

// Takes the request by value because it overwrites the identity.
void check_admission(engine::LiquifyRequest request) {
  const engine::Document& document = two_layers();
  request.document_identity = document.identity;
  engine::PaintingKernels kernels;
  kernels.loaded = true;
  kernels.liquify = &stand_in;
  // The request's own revision is handed in as the expected one, so an input need not guess a
  // matching number to get further.
  const auto admitted = engine::validate_liquify_request(kernels, document, request.document_revision, request);
  // A refusal is a proper outcome here; only admitted requests have limits to keep.
  if (!admitted.ok()) return;
  // This also protects the divisions below, which need a spacing of at least 1.
  fuzz::check(request.spacing >= 1 && request.spacing <= 64, "an admitted spacing is within 1..64");
  fuzz::check(request.steps.size() <= engine::kLiquifyMaxSteps, "at most 8192 steps are admitted");
  for (const engine::LiquifyStep& step : request.steps) {
    fuzz::check(step.count >= 1 && step.count <= 4, "an admitted step has one to four arms");
    for (const engine::LiquifyPush& arm : step.given())
      fuzz::check(support::liquify_push_admitted(arm, request.spacing), "the library takes every admitted arm");
  }
  // Rounds the width up to whole cells and adds one for the closing grid line. With width 40,
  // height 24 and spacing 16 that gives 3 + 1 = 4 columns and 2 + 1 = 3 rows, so the field costs 4
  // * 3 * 24 = 288 bytes.
  const std::uint64_t columns = (document.width + request.spacing - 1) / request.spacing + 1;
  const std::uint64_t rows = (document.height + request.spacing - 1) / request.spacing + 1;
  fuzz::check(admitted->field_bytes == columns * rows * 24, "the field costs 24 bytes a grid point");
  fuzz::check(admitted->field_bytes <= engine::kLiquifyFieldBudget, "the field fits its budget");
  fuzz::check(engine::validate_owner_scope(admitted->scope).ok(), "the admitted scope is valid");
  fuzz::check(admitted->staged_bytes <= engine::kOwnerStagingLimit, "the staging fits its limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A refusal in this carrier does not end the run: the same bytes are tried below as a JSON
  // value.
  if (auto read = engine::read_text<engine::LiquifyRequest>(text); read.ok()) {
    std::string written;
    fuzz::check(engine::write_text(*read, written).ok(), "an accepted request writes");
    auto again = engine::read_text<engine::LiquifyRequest>(written);
    fuzz::check(again.ok() && same(*again, *read), "the written text reads back to the same request");
    std::string rewritten;
    // Comparing the two texts also catches a difference in writing that the field comparison
    // cannot see.
    fuzz::check(engine::write_text(*again, rewritten).ok() && rewritten == written, "and is written the same again");
  }
  const auto value = json::parse(text);
  if (!value.ok()) return 0;
  auto request = application::parse_liquify_request(value.value());
  if (!request.ok()) {
    // Bytes that are JSON but no valid request must be refused with this one code, whatever the
    // reason.
    fuzz::check(request.error().code == "invalid_arguments", "a refused request is invalid arguments");
    return 0;
  }
  const json::Value written = application::liquify_request_to_value(*request);
  auto again = application::parse_liquify_request(written);
  fuzz::check(again.ok() && same(*again, *request), "the written value reads back to the same request");
  fuzz::check(application::liquify_request_to_value(*again) == written, "and is written the same again");
  // The request is moved away here, so this has to stay after the comparisons that still read it.
  check_admission(std::move(request).value());
  return 0;
}
