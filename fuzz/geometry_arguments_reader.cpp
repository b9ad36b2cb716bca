// The whole-document geometry arguments: the canvas geometry record and its
// plan on a 300 x 200 document, the image size request and its plan on a
// 1000 x 750 document at 72 ppi, and an export's output size on the same
// size. Whatever is accepted keeps each operation's fields, and every size
// planned stays within the document limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json/json.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/geometry/canvas_geometry_plan.h"
#include "engine/geometry/image_size.h"
#include "engine/geometry/output_size.h"
#include "input.h"

namespace {

using namespace tavelu::engine;

// Gives one parsed JSON value to three independent checks: canvas geometry, image size and export
// size. Each lets its reader or planner refuse, and holds whatever is accepted to the field rules
// and size limits. A refusal ends only that check, so the others still run on the same value. The
// sample documents are built once, on first use, and handed out as const, so later inputs are
// planned on the same ones.
const Document& small_document() {
  static const Document document = create_blank_document(300, 200);
  return document;
}
const Document& large_document() {
  static const Document document = create_blank_document(1000, 750);
  return document;
}

bool side(uint64_t value) { return value >= 1 && value <= kMaxSide; }

// The operation decides which optional fields must be present and which absent. These checks come
// before the planning because the crop test at the end dereferences x and y.
void canvas_geometry(const tavelu::json::Value& arguments) {
  const auto read = read_canvas_geometry_parameters(arguments);
  if (!read.ok()) return;
  const CanvasGeometryParameters& p = read.value();
  if (p.operation == CanvasGeometryOperation::resize) {
    tavelu::fuzz::check(p.width && p.height && side(*p.width) && side(*p.height) && !p.x && !p.y,
                        "a resize has a size and no edges");
  } else if (p.operation == CanvasGeometryOperation::crop) {
    tavelu::fuzz::check(p.width && p.height && p.x && p.y && *p.x < kMaxSide && *p.y < kMaxSide && !p.anchor,
                        "a crop has a rectangle and no anchor");
  } else {
    tavelu::fuzz::check(!p.width && !p.height && !p.x && !p.y && !p.anchor, "turns and flips take no frame");
  }
  const Document& document = small_document();
  const auto plan = plan_canvas_geometry(document, p);
  if (!plan.ok()) return;
  tavelu::fuzz::check(side(plan->width) && side(plan->height), "a planned frame stays within the sides");
  // Adds the planned size, not the requested one: a crop at x = 250 may plan a width of at most
  // 50. The 300 and 200 repeat the size in small_document and must change with it.
  if (p.operation == CanvasGeometryOperation::crop)
    tavelu::fuzz::check(*p.x + plan->width <= 300 && *p.y + plan->height <= 200, "a crop stays inside the canvas");
}

void image_size(const tavelu::json::Value& arguments) {
  const auto read = read_image_size_parameters(arguments);
  if (!read.ok()) return;
  // With the lock on, exactly one side must be given: width alone passes, both or neither fail.
  // With it off, any combination passes.
  tavelu::fuzz::check(read->width.has_value() != read->height.has_value() || !read->lock_aspect,
                      "the aspect lock takes one side");
  const auto plan = plan_image_resize(large_document(), read.value());
  if (!plan.ok()) return;
  tavelu::fuzz::check(side(plan->width) && side(plan->height), "a resize stays within the sides");
}

void output_size(const tavelu::json::Value& arguments) {
  // The 1000 and 750 are written out here, apart from large_document, so a change of size there
  // does not reach this plan.
  const auto output = plan_export_output_size(1000, 750, DocumentInfo{}, arguments);
  if (!output.ok()) return;
  tavelu::fuzz::check(side(output->width) && side(output->height), "an output stays within the sides");
  tavelu::fuzz::check(output->info.resolution_ppi >= 1 && output->info.resolution_ppi <= 2400,
                      "an output resolution stays within range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = tavelu::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value.ok()) return 0;
  canvas_geometry(value.value());
  image_size(value.value());
  output_size(value.value());
  return 0;
}
