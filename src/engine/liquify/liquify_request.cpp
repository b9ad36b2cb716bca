/*
 * Decides whether a Liquify request may open a draft, before any field is created. Checks run from
 * the request itself to the document's owners, the library and finally the memory cost, and the
 * first refusal supplies the message. A pass returns the resolved owner scope together with the
 * costs worked out on the way.
 */
#include "engine/liquify/liquify_request.h"

#include "engine/document/document.h"
#include "tavelu/support/liquify_push.h"

namespace tavelu::engine {
namespace {

bool ids_admitted(std::span<const uint64_t> ids) {
  if (ids.empty() || ids.size() > 16) return false;
  // Comparing each id with the earlier ones is quadratic, but the size check above caps it at 120
  // comparisons.
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == 0 || ids[i] > 4294967295u) return false;
    for (size_t j = 0; j < i; ++j)
      if (ids[j] == ids[i]) return false;
  }
  return true;
}

}  // namespace

bool operator==(const LiquifyStep& a, const LiquifyStep& b) {
  if (a.count != b.count) return false;
  // Only arms in use are compared, so leftovers in unused slots do not make equal steps differ;
  // the second bound keeps an oversized count inside the array.
  for (uint32_t i = 0; i < a.count && i < a.arms.size(); ++i) {
    const LiquifyPush& x = a.arms[i];
    const LiquifyPush& y = b.arms[i];
    if (x.x != y.x || x.y != y.y || x.dx != y.dx || x.dy != y.dy || x.radius != y.radius || x.strength != y.strength)
      return false;
  }
  return true;
}

Result<void, std::string> validate_liquify_push(const LiquifyPush& push, uint32_t spacing) {
  if (!support::liquify_push_admitted(push, spacing))
    return fail(std::string("Invalid Liquify push geometry or strength"));
  return {};
}

Result<LiquifyAdmission, std::string> validate_liquify_request(const PaintingKernels& kernels,
                                                               const Document& document, uint64_t revision,
                                                               const LiquifyRequest& request) {
  // Both must match: the same document at another revision is refused too, since its owners may
  // have changed.
  if (request.document_identity != document.identity || request.document_revision != revision)
    return fail(std::string(kLiquifySourceChanged));
  if (!ids_admitted(request.layer_ids)) return fail(std::string("Supply one through sixteen unique raster IDs"));
  if (request.spacing < 1 || request.spacing > 64 || request.steps.size() > kLiquifyMaxSteps)
    return fail(std::string("Liquify spacing or step count exceeds its limit"));
  for (const LiquifyStep& step : request.steps) {
    // The count is checked before given() is used, and the spacing limits before both, because
    // each arm is judged against the spacing.
    if (step.count < 1 || step.count > 4) return fail(std::string("Each Liquify step needs one through four arms"));
    for (const LiquifyPush& arm : step.given()) TAVELU_TRY(validate_liquify_push(arm, request.spacing));
  }
  auto scope = resolve_owner_transform_scope(document, std::span<const uint64_t>(request.layer_ids), false, 0);
  if (!scope.ok()) return fail(std::move(scope).error());
  if (!kernels.loaded || kernels.liquify == nullptr)
    return fail(std::string("Painting library does not support Liquify"));

  const uint64_t spacing = request.spacing;
  uint64_t columns = 0;
  uint64_t rows = 0;
  uint64_t points = 0;
  uint64_t field_bytes = 0;
  // Cells are rounded up and one closing grid line is added. A width of 100 at spacing 8 gives 13
  // cells and 14 columns; a height of 80 gives 10 cells and 11 rows, so 154 points.
  if (__builtin_add_overflow((document.width + spacing - 1) / spacing, 1, &columns) ||
      __builtin_add_overflow((document.height + spacing - 1) / spacing, 1, &rows) ||
      __builtin_mul_overflow(columns, rows, &points))
    return fail(std::string("Liquify grid extent overflows"));
  if (__builtin_mul_overflow(points, sizeof(LiquifyPush), &field_bytes))
    return fail(std::string("Liquify grid cost overflows"));
  // The byte limit is the same constant that create_liquify_field passes to the library as its
  // budget. A larger spacing lowers the point count, hence the advice in the message.
  if (points > kLiquifyMaxPoints || field_bytes > kLiquifyFieldBudget)
    return fail(std::string("Liquify grid exceeds the 64 MiB field/workspace budget; increase spacing"));
  // Staging is measured on the resolved scope, so it has to follow the owner lookup; its result
  // goes into the admission beside the field's bytes.
  auto staged = check_owner_transform_staging(document.width, document.height, *scope);
  if (!staged.ok()) return fail(std::move(staged).error());
  return LiquifyAdmission{*scope, field_bytes, *staged, kLiquifyTranscriptBytes};
}

}  // namespace tavelu::engine
