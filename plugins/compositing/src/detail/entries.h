// Entries defined across the library's sources and gathered into its tables.
#pragma once

#include "tavelu/compositing.h"

namespace tavelu::compositing {

// Declares the entries for mask effects and masked rendering, all noexcept, so a failure has to
// come back as a value and not as an exception. A MaskEffects object obtained from the create
// entry is the state that the apply and reserve entries work on, until the destroy entry takes it.
MaskEffects* mask_effects_create() noexcept;
void mask_effects_destroy(MaskEffects* effects) noexcept;
std::uint32_t mask_effects_apply(MaskEffects* effects, const MaskEffectParams* params, const MaskSource* mask,
                                 std::uint32_t canvas_width, std::uint32_t canvas_height,
                                 const RasterView* destination) noexcept;
std::uint32_t mask_effects_reserve(MaskEffects* effects, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t radius) noexcept;
// Takes no MaskEffects object: the whole program arrives in the arguments.
std::uint32_t render_masked(const CompositeStep* steps, std::uint32_t step_count, const CompositeLayer* layers,
                            std::uint32_t layer_count, const MaskSource* masks, std::uint32_t mask_count,
                            std::uint32_t canvas_width, std::uint32_t canvas_height,
                            const RasterView* destination) noexcept;

}  // namespace tavelu::compositing
