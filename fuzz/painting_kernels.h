// What the painting library's kernel targets share: one entry point
// (painting_kernels.cpp) calling each target's case, its tables loaded from
// the built module, and the arena of arena.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "arena.h"
#include "input.h"
#include "plugin_entries.h"
#include "tavelu/painting.h"

namespace tavelu::fuzz {

struct PaintingTables {
  const LiquifyTableV1* liquify = nullptr;
  const SelectionTableV1* selection = nullptr;
  const AffineTableV1* affine = nullptr;
  const ProjectiveTableV1* projective = nullptr;
  const A8SamplerTableV1* a8_sampler = nullptr;
  const A8AffineTableV1* a8_affine = nullptr;
  const GeometryTableV1* geometry = nullptr;
  const MoveTableV1* move = nullptr;
  const ResampleTableV1* resample = nullptr;
  const TrimTableV1* trim = nullptr;
};

inline const PaintingTables& painting_tables() {
  static const PaintingTables loaded = [] {
    void* handle = open_module(TAVELU_PAINTING_TOOLS_MODULE);
    PaintingTables t;
    t.liquify = module_table<LiquifyTableV1>(handle, "tavelu_liquify_v1");
    t.selection = module_table<SelectionTableV1>(handle, "tavelu_selection_v1");
    t.affine = module_table<AffineTableV1>(handle, "tavelu_affine_v1");
    t.projective = module_table<ProjectiveTableV1>(handle, "tavelu_projective_v1");
    t.a8_sampler = module_table<A8SamplerTableV1>(handle, "tavelu_a8_sampler_v1");
    t.a8_affine = module_table<A8AffineTableV1>(handle, "tavelu_a8_affine_v1");
    t.geometry = module_table<GeometryTableV1>(handle, "tavelu_geometry_v1");
    t.move = module_table<MoveTableV1>(handle, "tavelu_move_v1");
    t.resample = module_table<ResampleTableV1>(handle, "tavelu_resample_v1");
    t.trim = module_table<TrimTableV1>(handle, "tavelu_trim_v1");
    return t;
  }();
  return loaded;
}

// One painting target's case, on the arena painting_kernels.cpp cut from
// the input; each target defines it once.
void painting_case(Input& in, Arena& arena, const PaintingTables& tables);

}  // namespace tavelu::fuzz
