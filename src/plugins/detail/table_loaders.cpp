/*
 * Fetches function tables from a plugin library and gives the host its own checked copy of each.
 * Every public loader passes load_table an export name, refusal messages and a smallest accepted
 * size, plus a slot check where the table needs one. load_table calls the export, compares the
 * version, copies the whole slots the reported size covers, then runs the check on that copy,
 * which may refuse it or rewrite slots. The size lets tables grow at their end: slots beyond the
 * host's type are dropped, and slots the plugin does not reach read as zero. No state is kept
 * between calls.
 */
#include "plugins/detail/table_loaders.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace tavelu::plugins::detail {

namespace {

// Each export returns its own table type; it must be called through exactly
// that type.
template <typename Table>
using TableExportFn = const Table* (*)(void);

// Every slot after the header is one 8-byte word.
constexpr size_t kSlotBytes = sizeof(uint64_t);

// The smallest table size that covers the slot at `offset`.
constexpr uint32_t covering(size_t offset) { return static_cast<uint32_t>(offset + kSlotBytes); }

// A table seen through its bytes: the checks speak in slot offsets and sizes,
// so they read the copy the same way.
template <typename Table>
struct Copied {
  // Value-initialised, so slots that load_table does not copy read as null or 0.
  Table table{};
  // The size the plugin reported, not the number of bytes copied. It can exceed sizeof(Table) when
  // the plugin's table is longer, and it can end in the middle of a slot.
  uint32_t size = 0;

  // Goes through memcpy because a slot may hold a function pointer or an integer, and reading
  // either through a uint64_t pointer would break the aliasing rules. The offset must leave eight
  // bytes inside Table.
  uint64_t word(size_t offset) const {
    uint64_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&table) + offset, sizeof value);
    return value;
  }
  // Overwrites all eight bytes of the slot, even if the member declared there is narrower, so the
  // offset must be the start of a full slot.
  void set_word(size_t offset, uint64_t value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&table) + offset, &value, sizeof value);
  }
  // True only if the slot fits completely: for a slot at offset 24 a size of 32 passes and 31 does
  // not.
  bool covers(size_t offset) const { return size >= covering(offset); }
  // Needs no separate size test, since a slot the table is too short for is zero in the copy and
  // fails just like a null callback.
  bool all_present(std::initializer_list<size_t> offsets) const {
    for (size_t offset : offsets)
      if (word(offset) == 0) return false;
    return true;
  }
};

// What load_table tests before any slot check runs. The strings are borrowed pointers; the loaders
// pass literals, which outlive the call.
struct TableRules {
  const char* export_name;
  const char* null_message;
  const char* incompatible_message;
  // sizeof(Table) here demands every slot, while covering(offsetof(...)) leaves the slots behind
  // that one optional. It must not be below sizeof(AbiHeader), or the subtraction in load_table
  // would wrap around.
  uint32_t minimum_size;
  // When set, a table whose address is not aligned for uint64_t is refused with null_message, so
  // that text has to fit both cases.
  bool require_word_alignment = false;
};

// Returns the refusal text, or nullopt to accept. The copy is mutable because a check may also
// fill in defaults or clear slots before the table is handed out.
template <typename Table>
using SlotRules = std::function<std::optional<std::string>(Copied<Table>&)>;

// Keeps three outcomes apart: a missing export is a success holding nullopt, an unusable table is
// an error, and a good one is a success holding the copy. The library's pointer is read only
// during this call.
template <typename Table>
TableLoad<Table> load_table(const platform::DynamicLibrary& module, const TableRules& rules,
                            const SlotRules<Table>& check = {}) {
  void* symbol = module.find_symbol(rules.export_name);
  // An absent export is normal, as these tables are optional, so it must not turn into an error.
  if (!symbol) return std::optional<Table>();
  auto entry = reinterpret_cast<TableExportFn<Table>>(symbol);
  const void* address = entry();
  if (!address) return fail(std::string(rules.null_message));
  if (rules.require_word_alignment && reinterpret_cast<uintptr_t>(address) % alignof(uint64_t) != 0)
    return fail(std::string(rules.null_message));

  AbiHeader header;
  // The header comes first because its size limits how much more may be read from the address.
  // memcpy also works when the address is not aligned, which is only tested for tables that ask
  // for it.
  std::memcpy(&header, address, sizeof header);
  // The version must match exactly, but any size from the minimum up is accepted, so a table can
  // gain slots at its end under the same version.
  if (header.version != TAVELU_ABI_VERSION || header.size < rules.minimum_size)
    return fail(std::string(rules.incompatible_message));

  // Whole slots only: a slot the size covers in part is absent.
  Copied<Table> copied;
  copied.size = header.size;
  // Rounds down to the last complete slot. With an 8-byte header and a size of 30, 22 bytes follow
  // the header, two slots fit and 24 bytes are copied. The minimum size has already ruled out a
  // size smaller than the header.
  size_t covered = sizeof(AbiHeader) + (header.size - sizeof(AbiHeader)) / kSlotBytes * kSlotBytes;
  // A longer table is cut to the slots this host knows; without the cap the copy would write past
  // the end of the local table.
  if (covered > sizeof(Table)) covered = sizeof(Table);
  std::memcpy(&copied.table, address, covered);

  // An empty function means the table has no slot rules, and calling it would throw
  // std::bad_function_call.
  if (check) {
    if (std::optional<std::string> refusal = check(copied)) return fail(std::move(*refusal));
  }
  return std::optional<Table>(copied.table);
}

// A tail that must be either absent or complete: none at or below the size
// `start` (the offset of its first slot), refused when only partly there.
enum class Tail { absent, partial, present };

// For a one-slot tail at offset 24 that ends at 32, size 24 is absent, 25 to 31 is partial and 32
// or more is present. The reported size has to be used here, because in the copy a partial slot
// looks the same as an absent one.
Tail tail_state(uint32_t size, size_t start, uint32_t end) {
  if (size <= start) return Tail::absent;
  if (size < end) return Tail::partial;
  return Tail::present;
}

// The first slot (the preparation) is required; the slot after it is an
// optional tail that must be whole and non-null once the size reaches into it.
template <typename Table>
std::optional<std::string> prepared_with_tail(const Copied<Table>& copied, size_t first, size_t tail,
                                              const char* missing_first, const char* partial_tail,
                                              const char* missing_tail) {
  // The required slot is tested before the tail, so a table with both faults reports the missing
  // first callback.
  if (copied.word(first) == 0) return std::string(missing_first);
  switch (tail_state(copied.size, tail, covering(tail))) {
    case Tail::absent: return std::nullopt;
    case Tail::partial: return std::string(partial_tail);
    case Tail::present:
      // A plugin without the tail callback has to report a smaller size; covering the slot and
      // leaving it null is refused.
      if (copied.word(tail) == 0) return std::string(missing_tail);
      return std::nullopt;
  }
  // The cases above return for each enumerator; this line gives the function a result on the path
  // after the switch.
  return std::nullopt;
}

// Builds the check for tables that need both a render and a histogram callback, with a separate
// message for each.
template <typename Table>
SlotRules<Table> adjustment_rules(size_t render, size_t histogram, const char* missing_render,
                                  const char* missing_histogram) {
  // Captures by value because the closure runs inside load_table, after this function and its
  // parameters are gone. The message pointers stay valid since the callers pass literals.
  return [=](Copied<Table>& copied) -> std::optional<std::string> {
    if (copied.word(render) == 0) return std::string(missing_render);
    if (copied.word(histogram) == 0) return std::string(missing_histogram);
    return std::nullopt;
  };
}

}  // namespace

// The minimum is the full struct and there is no slot check, so version and size alone decide
// whether the table is accepted.
TableLoad<GeometryTableV1> load_geometry_table(const platform::DynamicLibrary& module) {
  return load_table<GeometryTableV1>(module, {"tavelu_geometry_v1", "Null geometry table", "Incompatible geometry ABI",
                                               sizeof(GeometryTableV1)});
}

TableLoad<TrimTableV1> load_trim_table(const platform::DynamicLibrary& module) {
  return load_table<TrimTableV1>(module, {"tavelu_trim_v1", "Null trim table", "Incompatible trim ABI", sizeof(TrimTableV1)});
}

// Accepts tables that end after tip_preview; stroke_preview is an optional slot behind it.
TableLoad<TipSourcesTableV1> load_tip_sources_table(const platform::DynamicLibrary& module) {
  return load_table<TipSourcesTableV1>(
      module,
      {"tavelu_tip_sources_v1", "Null tip_sources table", "Incompatible tip_sources ABI",
       covering(offsetof(TipSourcesTableV1, tip_preview))},
      [](Copied<TipSourcesTableV1>& copied) -> std::optional<std::string> {
        if (!copied.all_present({offsetof(TipSourcesTableV1, tip_source), offsetof(TipSourcesTableV1, tip_preview)}))
          return std::string("Missing brush source callbacks");
        constexpr size_t preview = offsetof(TipSourcesTableV1, stroke_preview);
        // Only a size that ends inside the slot is refused. A covered stroke_preview may still be
        // null, unlike the tails handled by prepared_with_tail, so null in the result means the
        // preview is not offered.
        if (tail_state(copied.size, preview, covering(preview)) == Tail::partial)
          return std::string("Incomplete stroke preview tail");
        return std::nullopt;
      });
}

TableLoad<MoveTableV1> load_move_table(const platform::DynamicLibrary& module) {
  return load_table<MoveTableV1>(module, {"tavelu_move_v1", "Null move table", "Incompatible move ABI", sizeof(MoveTableV1)});
}

TableLoad<AffineTableV1> load_affine_table(const platform::DynamicLibrary& module) {
  return load_table<AffineTableV1>(module, {"tavelu_affine_v1", "Null affine table", "Incompatible affine ABI", sizeof(AffineTableV1)});
}

TableLoad<ProjectiveTableV1> load_projective_table(const platform::DynamicLibrary& module) {
  return load_table<ProjectiveTableV1>(
      module, {"tavelu_projective_v1", "Null projective table", "Incompatible projective ABI",
               sizeof(ProjectiveTableV1)});
}

// Tables that end after resample_a8 are accepted, and the check never refuses; it only brings the
// capability slot into a known form.
TableLoad<ResampleTableV1> load_resample_table(const platform::DynamicLibrary& module) {
  return load_table<ResampleTableV1>(
      module,
      {"tavelu_resample_v1", "Null resample table", "Incompatible resample ABI",
       covering(offsetof(ResampleTableV1, resample_a8))},
      [](Copied<ResampleTableV1>& copied) -> std::optional<std::string> {
        // The capability word is the low u32 of its slot; absent it is 0.
        constexpr size_t capabilities = offsetof(ResampleTableV1, capabilities);
        // Clears the upper half, so a slot word of 0xFFFFFFFF00000003 becomes 3 and stray bits
        // there cannot pass for capabilities.
        copied.set_word(capabilities, copied.covers(capabilities) ? (copied.word(capabilities) & 0xFFFFFFFFu) : 0);
        return std::nullopt;
      });
}

// Requires the full struct, and all three callbacks share one message, so the error does not tell
// which one is null.
TableLoad<A8SamplerTableV1> load_a8_sampler_table(const platform::DynamicLibrary& module) {
  return load_table<A8SamplerTableV1>(
      module,
      {"tavelu_a8_sampler_v1", "A8 sampler returned a null table", "Incompatible A8 sampler ABI",
       sizeof(A8SamplerTableV1)},
      [](Copied<A8SamplerTableV1>& copied) -> std::optional<std::string> {
        if (!copied.all_present({offsetof(A8SamplerTableV1, a8_reframe), offsetof(A8SamplerTableV1, a8_geometry),
                                 offsetof(A8SamplerTableV1, a8_resample)}))
          return std::string("A8 sampler is missing required reframe/geometry/resample callbacks");
        return std::nullopt;
      });
}

// The size floor ends with the sample slot, the one callback this loader insists on.
TableLoad<A8AffineTableV1> load_a8_affine_table(const platform::DynamicLibrary& module) {
  return load_table<A8AffineTableV1>(
      module,
      {"tavelu_a8_affine_v1", "A8 affine sampler returned a null table", "Incompatible A8 affine sampler ABI",
       covering(offsetof(A8AffineTableV1, a8_affine_sample))},
      [](Copied<A8AffineTableV1>& copied) -> std::optional<std::string> {
        if (copied.word(offsetof(A8AffineTableV1, a8_affine_sample)) == 0) return std::string("A8 affine sampler is missing the sample callback");
        return std::nullopt;
      });
}

// Creating, destroying and event handling are required together, since a tool that could be
// created but not destroyed would leak.
TableLoad<ToolTableV1> load_tools_table(const platform::DynamicLibrary& module) {
  return load_table<ToolTableV1>(
      module, {"tavelu_tools_v1", "Tool plugin returned a null ABI table", "Incompatible tool ABI", sizeof(ToolTableV1)},
      [](Copied<ToolTableV1>& copied) -> std::optional<std::string> {
        if (!copied.all_present({offsetof(ToolTableV1, create_tool), offsetof(ToolTableV1, destroy_tool),
                                 offsetof(ToolTableV1, handle_event)})) return std::string("Tool ABI is missing required functions");
        return std::nullopt;
      });
}

// Both callbacks are mandatory and the minimum is the full struct, so there is no shorter accepted
// form without the histogram.
TableLoad<HslTableV1> load_hsl_table(const platform::DynamicLibrary& module) {
  return load_table<HslTableV1>(
      module, {"tavelu_hsl_v1", "Null HSL API table", "Incompatible or incomplete HSL API table", sizeof(HslTableV1)},
      adjustment_rules<HslTableV1>(offsetof(HslTableV1, hsl_render), offsetof(HslTableV1, hsl_histogram),
                                   "Missing HSL render callback", "Missing HSL histogram callback"));
}

TableLoad<QuantizationTableV1> load_quantization_table(const platform::DynamicLibrary& module) {
  return load_table<QuantizationTableV1>(
      module,
      {"tavelu_quantization_v1", "Null Quantization API table", "Incompatible or incomplete Quantization API table",
       sizeof(QuantizationTableV1)},
      adjustment_rules<QuantizationTableV1>(offsetof(QuantizationTableV1, quantization_render),
                                            offsetof(QuantizationTableV1, quantization_histogram),
                                            "Missing Quantization render callback",
                                            "Missing Quantization histogram callback"));
}

// The only loader that asks for the alignment test, which is why its first message speaks of an
// invalid pointer and not of a null table.
TableLoad<LiquifyTableV1> load_liquify_table(const platform::DynamicLibrary& module) {
  return load_table<LiquifyTableV1>(
      module,
      {"tavelu_liquify_v1", "Invalid Liquify API pointer", "Unsupported Liquify API prefix", sizeof(LiquifyTableV1),
       true},
      [](Copied<LiquifyTableV1>& copied) -> std::optional<std::string> {
        // All six callbacks must be there, so a caller holding this table can create, edit, apply
        // and destroy a field without testing each pointer.
        if (!copied.all_present({offsetof(LiquifyTableV1, create_field), offsetof(LiquifyTableV1, destroy_field),
                                 offsetof(LiquifyTableV1, reset_field), offsetof(LiquifyTableV1, push),
                                 offsetof(LiquifyTableV1, apply_rgba8), offsetof(LiquifyTableV1, apply_a8)}))
          return std::string("Incomplete Liquify API callbacks");
        return std::nullopt;
      });
}

// Tables that end after histogram_compute are accepted; histogram_plan is the optional tail and
// must be non-null once the size covers it.
TableLoad<HistogramTableV1> load_histogram_table(const platform::DynamicLibrary& module) {
  return load_table<HistogramTableV1>(
      module,
      {"tavelu_histogram_v1", "Null histogram API table", "Incompatible histogram ABI",
       covering(offsetof(HistogramTableV1, histogram_compute))},
      [](Copied<HistogramTableV1>& copied) {
        return prepared_with_tail(copied, offsetof(HistogramTableV1, histogram_compute),
                                  offsetof(HistogramTableV1, histogram_plan), "Missing histogram callback",
                                  "Incomplete histogram plan tail", "Missing histogram plan callback");
      });
}

// Preparation alone is a valid table. A null curves_render in the result therefore means the table
// ended before that slot.
TableLoad<CurvesTableV1> load_curves_table(const platform::DynamicLibrary& module) {
  return load_table<CurvesTableV1>(
      module,
      {"tavelu_curves_v1", "Null Curves API table", "Incompatible Curves preparation ABI",
       covering(offsetof(CurvesTableV1, curves_prepare))},
      [](Copied<CurvesTableV1>& copied) {
        return prepared_with_tail(copied, offsetof(CurvesTableV1, curves_prepare),
                                  offsetof(CurvesTableV1, curves_render), "Missing Curves preparation callback",
                                  "Incomplete Curves rendering tail", "Missing Curves rendering callback");
      });
}

// Three forms are accepted: preparation alone, preparation with rendering, and both followed by
// the two channel callbacks.
TableLoad<LevelsTableV1> load_levels_table(const platform::DynamicLibrary& module) {
  return load_table<LevelsTableV1>(
      module,
      {"tavelu_levels_v1", "Null Levels API table", "Incompatible Levels preparation ABI",
       covering(offsetof(LevelsTableV1, levels_prepare))},
      [](Copied<LevelsTableV1>& copied) -> std::optional<std::string> {
        // Only a refusal ends the check here; nullopt means the first two slots are in order and
        // the channel pair still has to be tested.
        if (std::optional<std::string> refusal = prepared_with_tail(
                copied, offsetof(LevelsTableV1, levels_prepare), offsetof(LevelsTableV1, levels_render),
                "Missing Levels preparation callback", "Incomplete Levels rendering tail",
                "Missing Levels rendering callback"))
          return refusal;
        constexpr size_t channel_prepare = offsetof(LevelsTableV1, levels_channels_prepare);
        constexpr size_t channel_render = offsetof(LevelsTableV1, levels_channels_render);
        // Both channel slots form one tail, measured from the start of the first to the end of the
        // second. If they sat at 24 and 32, size 32 would cover the first completely and still
        // count as partial, as 40 is needed.
        switch (tail_state(copied.size, channel_prepare, covering(channel_render))) {
          case Tail::absent: return std::nullopt;
          case Tail::partial:
            // A partial pair never reaches the host's copy.
            return std::string("Incomplete channel Levels tail");
          case Tail::present:
            if (copied.word(channel_prepare) == 0) return std::string("Missing channel Levels preparation callback");
            if (copied.word(channel_render) == 0) return std::string("Missing channel Levels rendering callback");
            return std::nullopt;
        }
        return std::nullopt;
      });
}

// The callback is required, while the flags slot may be missing and then reads as no supported
// flags.
TableLoad<ToolOptionsTableV1> load_tool_options_table(const platform::DynamicLibrary& module) {
  return load_table<ToolOptionsTableV1>(
      module,
      {"tavelu_tool_options_v1", "Null tool options table", "Incompatible tool options ABI",
       covering(offsetof(ToolOptionsTableV1, normalize_options))},
      [](Copied<ToolOptionsTableV1>& copied) -> std::optional<std::string> {
        if (copied.word(offsetof(ToolOptionsTableV1, normalize_options)) == 0)
          return std::string("Missing tool options callback");
        // The supported-flags word is the low u32 of its slot; absent it is 0.
        constexpr size_t flags = offsetof(ToolOptionsTableV1, supported_flags);
        // Runs after the callback test and leaves a plain 32-bit value in the slot, with the upper
        // half cleared.
        copied.set_word(flags, copied.covers(flags) ? (copied.word(flags) & 0xFFFFFFFFu) : 0);
        return std::nullopt;
      });
}

TableLoad<SelectionTableV1> load_selection_table(const platform::DynamicLibrary& module) {
  return load_table<SelectionTableV1>(
      module,
      {"tavelu_selection_v1", "Null selection table", "Incompatible selection ABI",
       covering(offsetof(SelectionTableV1, selection_shape))},
      [](Copied<SelectionTableV1>& copied) -> std::optional<std::string> {
        // A table too short for this slot would read as zero here and get the same refusal as a
        // null callback.
        if (copied.word(offsetof(SelectionTableV1, mix_masked)) == 0) return std::string("Missing selection mixing callback");
        return std::nullopt;
      });
}

// Beyond checking, this loader makes the copy consistent: an optional callback is non-null exactly
// when its capability bit is set, so callers can rely on either one.
TableLoad<CompositorTableV1> load_compositor_table(const platform::DynamicLibrary& module) {
  return load_table<CompositorTableV1>(
      module,
      {"tavelu_compositor_v1", "Compositor returned a null ABI table", "Incompatible compositor ABI",
       covering(offsetof(CompositorTableV1, render))},
      [](Copied<CompositorTableV1>& copied) -> std::optional<std::string> {
        CompositorTableV1& table = copied.table;
        if (!table.render) return std::string("Compositor is missing render");
        // No capability bits means the mask and effect callbacks further down are cleared.
        if (!copied.covers(offsetof(CompositorTableV1, capabilities))) table.capabilities = 0;
        // Has to come before the mask test below, as a table without this slot would otherwise
        // read 0 and be refused.
        if (!copied.covers(offsetof(CompositorTableV1, blend_modes))) table.blend_modes = 0xFF;
        // All eight low bits are required and higher ones are free to vary: 0x1FF passes, 0x7F is
        // refused.
        if ((table.blend_modes & 0xFF) != 0xFF) return std::string("Compositor blend mode mask omits legacy modes");

        const bool masks = (table.capabilities & TAVELU_COMPOSITOR_CAP_MASKS) != 0;
        const bool effects = (table.capabilities & TAVELU_COMPOSITOR_CAP_MASK_EFFECTS) != 0;
        if (masks) {
          // The capability bit is a promise that the slot exists, so a size that stops short of it
          // is a contradiction and not an older table.
          if (!copied.covers(offsetof(CompositorTableV1, render_masked)))
            return std::string("Compositor mask capability requires a complete table");
          if (!table.render_masked) return std::string("Compositor mask capability is missing render_masked");
        } else {
          // Without the bit the pointer is dropped even if the plugin filled it in, so it cannot
          // be called by mistake.
          table.render_masked = nullptr;
        }
        if (effects) {
          // Effects build on masks, so the bit alone is not enough, and the reported size must
          // reach the end of the whole struct.
          if (!masks || copied.size < sizeof(CompositorTableV1))
            return std::string("Compositor mask effects require masks and a complete effects table");
          if (!copied.all_present({offsetof(CompositorTableV1, mask_effects_create),
                                   offsetof(CompositorTableV1, mask_effects_destroy),
                                   offsetof(CompositorTableV1, mask_effects_apply),
                                   offsetof(CompositorTableV1, mask_effects_reserve)}))
            return std::string("Compositor mask effects are missing required lifecycle/reserve/region callbacks");
        } else {
          // All four are cleared together, so no caller finds a create callback without its
          // matching destroy.
          table.mask_effects_create = nullptr;
          table.mask_effects_destroy = nullptr;
          table.mask_effects_apply = nullptr;
          table.mask_effects_reserve = nullptr;
        }
        return std::nullopt;
      });
}

}  // namespace tavelu::plugins::detail
