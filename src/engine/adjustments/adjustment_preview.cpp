/*
 * Swaps the draft body into a local copy of the effective group tree, derives a composition from
 * that tree and hands it to the owner preview renderer. The checks run before the copy is made,
 * and the first step that fails ends the call with its own message.
 */
#include "engine/adjustments/adjustment_preview.h"

#include <algorithm>
#include <utility>

#include "engine/composition/derivation.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/edits/adjustment_edits.h"
#include "engine/groups/group_validation.h"
#include "engine/groups/group_walks.h"
#include "engine/transform/owner_preview.h"

namespace tavelu::engine {

Result<std::vector<uint32_t>, std::string> render_adjustment_preview(const Document& document, uint64_t adjustment_id,
                                                                     const AdjustmentBody& draft) {
  TAVELU_TRY(check_adjustment_guard(document));
  TAVELU_TRY(check_adjustment_fields(draft));
  TAVELU_TRY(validate_document_state(document));
  GroupTree tree = effective_group_tree(document);
  const auto stored = std::find_if(tree.adjustments.begin(), tree.adjustments.end(),
                                   [&](const Adjustment& adjustment) { return adjustment.id == adjustment_id; });
  if (stored == tree.adjustments.end()) return fail(std::string("Adjustment does not exist"));
  // Only the body is replaced, so the adjustment keeps its id and its place in the list.
  stored->body = draft;
  // The tree is moved from here, so `stored` must not be used after this line.
  auto state = derive_adjustment_composition(document, std::optional<GroupTree>(std::move(tree)), document.masks.state);
  if (!state.ok()) return fail(std::move(state).error());
  auto image = render_owner_preview(document, {}, {}, false, &state.value(), nullptr, nullptr);
  if (!image.ok()) return fail(std::move(image).error());
  return std::move(image.value().pixels);
}

}  // namespace tavelu::engine
