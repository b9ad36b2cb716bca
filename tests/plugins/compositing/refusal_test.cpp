// Invalid arguments are refused before the first write: every case returns
// failure and leaves a destination between guard pages byte for byte as it
// was; the valid baseline of each table succeeds.
#include <cmath>
#include <functional>
#include <limits>

#include "library.h"

namespace tavelu::compositing::testing {
namespace {

constexpr std::uint32_t kWidth = 8;
constexpr std::uint32_t kHeight = 4;
// Fills the target before a call and is compared after it, so one changed byte is enough to show
// that a refused call wrote something.
constexpr std::uint8_t kPattern = 0xA5;

// Failure messages print these as numbers, from 0 for render to 5 for quantization_render.
enum class Entry { render, render_masked, curves_render, levels_render, hsl_render, quantization_render };

// The arguments of one call. Counts are kept apart from the vectors so that a case can make the
// two disagree: no_layers sets the count to 0 while the pointer stays valid, and tables_null
// empties the vector while the count stays 3. Layers, masks and destination point into buffers of
// the fixture, so a Call must not outlive it.
struct Call {
  Entry entry = Entry::render;
  std::vector<CompositeStep> steps;
  std::uint32_t step_count = 0;
  std::vector<CompositeLayer> layers;
  std::uint32_t layer_count = 0;
  std::vector<MaskSource> masks;
  std::uint32_t mask_count = 0;
  std::vector<std::uint8_t> tables;
  std::uint32_t table_count = 0;
  std::vector<HslAdjustment> hsl;
  std::uint32_t hsl_count = 0;
  std::uint32_t canvas_width = kWidth;
  std::uint32_t canvas_height = kHeight;
  RasterView destination{};
};

class Refusal : public ::testing::Test {
 protected:
  // The target has four bytes for each of the 32 pixels, 128 in all. The planes get their size
  // here and keep it, so the pointers that baseline() stores in a Call stay valid.
  Refusal() : target_(kWidth * kHeight * 4) {
    plane_a_.assign(kWidth * kHeight, 0xFF336699u);
    plane_b_.assign(kWidth * kHeight, 0x80CC9933u);
    mask_plane_.assign(kWidth * kHeight, 200);
    target_.fill(kPattern);
  }

  // Builds a valid program, longer the more step kinds the entry takes. Steps name earlier steps
  // by index: 0 and 1 are the layers, 2 blends them, 3 is the mask source, 4 applies it to 2, 5
  // sends 4 through a table and 6 applies the HSL record to 5. That makes 3 steps for render, 5
  // for render_masked, 6 for curves and levels, 7 for the other two. The refusal cases address
  // steps by these positions, so moving a step here means changing them too.
  Call baseline(Entry entry) {
    Call call;
    call.entry = entry;
    call.layers = {layer_of(plane_a_), layer_of(plane_b_, TAVELU_BLEND_MULTIPLY)};
    call.layer_count = 2;
    call.steps = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_LAYER, 1),
                  step(TAVELU_STEP_BLEND, 0, 1, TAVELU_BLEND_SCREEN, 1.0f)};
    if (entry != Entry::render) {
      call.masks = {MaskSource{mask_plane_.data(), mask_plane_.size(), kWidth, 0}};
      call.mask_count = 1;
      call.steps.push_back(step(TAVELU_STEP_MASK_SOURCE, 0));
      // The first operand is the pixel step, 2, and the second the coverage step, 3. The cases
      // coverage_used_as_pixel and pixel_used_as_coverage each put the wrong kind in one of these
      // places.
      call.steps.push_back(step(TAVELU_STEP_APPLY_MASK, 2, 3, 0, 1.0f));
    }
    if (entry == Entry::curves_render || entry == Entry::levels_render || entry == Entry::hsl_render ||
        entry == Entry::quantization_render) {
      // Three inverting tables of 256 bytes, back to back: entry 0 holds 255, entry 10 holds 245,
      // entry 255 holds 0, and index 256 starts again at 255. The table step below picks number 1,
      // the middle one.
      call.tables.assign(256 * 3, 0);
      for (std::uint32_t index = 0; index < call.tables.size(); ++index) {
        call.tables[index] = static_cast<std::uint8_t>(255 - index % 256);
      }
      call.table_count = 3;
      call.steps.push_back(step(TAVELU_STEP_TABLE, 4, 0, 1, 1.0f));
    }
    if (entry == Entry::hsl_render || entry == Entry::quantization_render) {
      call.hsl = {HslAdjustment{30.0, 10.0, -5.0}};
      call.hsl_count = 1;
      call.steps.push_back(step(TAVELU_STEP_HSL, 5, 0, 0, 1.0f));
    }
    // Taken after the last push. A case that appends a step must set the count itself, or the new
    // step lies outside the program.
    call.step_count = static_cast<std::uint32_t>(call.steps.size());
    // The length counts pixels, 32, not the 128 bytes. The view covers the whole canvas, so
    // shifting it by one column already puts it outside.
    call.destination = view_of(target_.data(), kWidth * kHeight, kWidth, kHeight, kWidth);
    return call;
  }

  // Hands the call as it stands, counts included, to the table function of its entry. An empty
  // vector is turned into a null pointer explicitly, because data() of an empty vector may or may
  // not be null; this is how tables_null gets its null.
  std::uint32_t run(Call& call) {
    const Library& lib = library();
    const CompositeStep* steps = call.steps.empty() ? nullptr : call.steps.data();
    const CompositeLayer* layers = call.layers.empty() ? nullptr : call.layers.data();
    const MaskSource* masks = call.masks.empty() ? nullptr : call.masks.data();
    const std::uint8_t* tables = call.tables.empty() ? nullptr : call.tables.data();
    const HslAdjustment* hsl = call.hsl.empty() ? nullptr : call.hsl.data();
    switch (call.entry) {
      case Entry::render:
        return lib.compositor->render(steps, call.step_count, layers, call.layer_count, call.canvas_width,
                                      call.canvas_height, &call.destination);
      case Entry::render_masked:
        return lib.compositor->render_masked(steps, call.step_count, layers, call.layer_count, masks,
                                             call.mask_count, call.canvas_width, call.canvas_height,
                                             &call.destination);
      case Entry::curves_render:
        return lib.curves->curves_render(steps, call.step_count, layers, call.layer_count, masks, call.mask_count,
                                         tables, call.table_count, call.canvas_width, call.canvas_height,
                                         &call.destination);
      case Entry::levels_render:
        return lib.levels->levels_render(steps, call.step_count, layers, call.layer_count, masks, call.mask_count,
                                         tables, call.table_count, call.canvas_width, call.canvas_height,
                                         &call.destination);
      case Entry::hsl_render:
        return lib.hsl->hsl_render(steps, call.step_count, layers, call.layer_count, masks, call.mask_count, tables,
                                   call.table_count, hsl, call.hsl_count, call.canvas_width, call.canvas_height,
                                   &call.destination);
      case Entry::quantization_render:
        return lib.quantization->quantization_render(steps, call.step_count, layers, call.layer_count, masks,
                                                     call.mask_count, tables, call.table_count, hsl, call.hsl_count,
                                                     call.canvas_width, call.canvas_height, &call.destination);
    }
    // Reached only with a value outside the enum, as each enumerator returns from the switch.
    return TAVELU_FAILED;
  }

  std::vector<std::uint32_t> plane_a_;
  std::vector<std::uint32_t> plane_b_;
  std::vector<std::uint8_t> mask_plane_;
  GuardedBuffer target_;
};

// One way to spoil a valid call. Entry::render stands for all six entries here, unless the test
// lists the case as an exception; any other value means that entry alone. The guarded buffer is
// passed to spoil as well, so that a case can point an input at the destination.
struct RefusalCase {
  const char* name;
  Entry entry;
  std::function<void(Call&, GuardedBuffer&)> spoil;
};

const Entry kAllEntries[] = {Entry::render, Entry::render_masked, Entry::curves_render,
                             Entry::levels_render, Entry::hsl_render, Entry::quantization_render};

// The refusals below spoil these very calls, so they mean something only while the unspoiled ones
// succeed. The second check asks that some byte has changed, not which pixels come out.
TEST_F(Refusal, BaselinesSucceedAndFillTheDestination) {
  for (const Entry entry : kAllEntries) {
    target_.fill(kPattern);
    Call call = baseline(entry);
    EXPECT_EQ(run(call), TAVELU_OK) << static_cast<int>(entry);
    EXPECT_FALSE(target_.all(kPattern)) << static_cast<int>(entry);
  }
}

// Pads the program with output steps and then sets the count. For 65, the 3 steps of render gain
// 62 more and the 7 of quantization_render gain 58.
void more_steps(Call& call, std::uint32_t count) {
  while (call.steps.size() < count) call.steps.push_back(step(TAVELU_STEP_OUTPUT, 0));
  call.step_count = count;
}

TEST_F(Refusal, InvalidArgumentsLeaveTheDestinationUntouched) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A new case should break one rule and leave the rest of the call valid, or the refusal may come
  // from another check. Step indices follow baseline(): steps[2] is the blend, steps[4] applies
  // the mask, steps[5] is the table step and steps[6] the HSL step.
  const std::vector<RefusalCase> common = {
      {"steps_65", Entry::render, [](Call& c, GuardedBuffer&) { more_steps(c, 65); }},
      {"layers_17", Entry::render,
       [](Call& c, GuardedBuffer&) {
         while (c.layers.size() < 17) c.layers.push_back(c.layers[0]);
         // The added layers are copies of the valid first one, so their number is what is wrong.
         c.layer_count = 17;
       }},
      {"no_layers", Entry::render, [](Call& c, GuardedBuffer&) { c.layer_count = 0; }},
      {"canvas_width_0", Entry::render, [](Call& c, GuardedBuffer&) { c.canvas_width = 0; }},
      {"canvas_height_0", Entry::render, [](Call& c, GuardedBuffer&) { c.canvas_height = 0; }},
      {"canvas_width_4097", Entry::render, [](Call& c, GuardedBuffer&) { c.canvas_width = 4097; }},
      {"canvas_height_4097", Entry::render, [](Call& c, GuardedBuffer&) { c.canvas_height = 4097; }},
      {"stride_below_width", Entry::render, [](Call& c, GuardedBuffer&) { c.destination.stride = kWidth - 1; }},
      {"destination_past_canvas_right", Entry::render,
       [](Call& c, GuardedBuffer&) {
         // 1 + 8 = 9 goes past the canvas width of 8. The case destination_x_wraps tries the same
         // edge with x = 0xFFFFFFFF, where a 32-bit sum with the width wraps round to 7 and would
         // seem to fit.
         c.destination.x = 1;
       }},
      {"destination_past_canvas_bottom", Entry::render,
       [](Call& c, GuardedBuffer&) {
         // Row 3 is inside the canvas, but 3 + 2 = 5 is past its height of 4. The smaller height
         // needs fewer pixels than before, so the length is not what gets the call refused.
         c.destination.height = 2;
         c.destination.y = 3;
       }},
      {"destination_x_wraps", Entry::render, [](Call& c, GuardedBuffer&) { c.destination.x = 0xFFFFFFFFu; }},
      {"destination_len_short", Entry::render, [](Call& c, GuardedBuffer&) { c.destination.len -= 1; }},
      {"destination_width_0", Entry::render, [](Call& c, GuardedBuffer&) { c.destination.width = 0; }},
      {"destination_overlaps_layer_plane", Entry::render,
       [](Call& c, GuardedBuffer& target) { c.layers[1].pixels = target.words(); }},
      {"layer_null_pixels", Entry::render, [](Call& c, GuardedBuffer&) { c.layers[0].pixels = nullptr; }},
      {"layer_len_short", Entry::render, [](Call& c, GuardedBuffer&) { c.layers[0].len = kWidth * kHeight - 1; }},
      {"layer_opacity_256", Entry::render, [](Call& c, GuardedBuffer&) { c.layers[0].opacity = 256; }},
      {"layer_visible_2", Entry::render, [](Call& c, GuardedBuffer&) { c.layers[0].visible = 2; }},
      {"layer_blend_mode_26", Entry::render, [](Call& c, GuardedBuffer&) { c.layers[1].blend_mode = 26; }},
      {"step_reads_itself", Entry::render, [](Call& c, GuardedBuffer&) { c.steps[2].a = 2; }},
      {"step_value_nan", Entry::render, [nan](Call& c, GuardedBuffer&) { c.steps[0].value = nan; }},
      {"blend_opacity_above_1", Entry::render, [](Call& c, GuardedBuffer&) { c.steps[2].value = 1.5f; }},
      {"blend_mode_26", Entry::render, [](Call& c, GuardedBuffer&) { c.steps[2].c = 26; }},
      {"layer_step_index_out_of_range", Entry::render, [](Call& c, GuardedBuffer&) { c.steps[1].a = 2; }},
      {"transparent_with_field", Entry::render,
       [](Call& c, GuardedBuffer&) { c.steps.push_back(step(TAVELU_STEP_TRANSPARENT, 1)); c.step_count = 4; }},
      {"mask_kind_in_render", Entry::render,
       [](Call& c, GuardedBuffer&) { c.steps.push_back(step(TAVELU_STEP_MASK_SOURCE, 0)); c.step_count = 4; }},
      {"filter_kind_5", Entry::render,
       [](Call& c, GuardedBuffer&) { c.steps.push_back(step(TAVELU_STEP_FILTER, 2, 0, 5, 0.5f)); c.step_count = 4; }},
      {"masks_33", Entry::render_masked,
       [](Call& c, GuardedBuffer&) {
         while (c.masks.size() < 33) c.masks.push_back(c.masks[0]);
         // The 33 records are copies of the valid baseline mask; the count has to follow the
         // vector for the extra ones to be seen.
         c.mask_count = 33;
       }},
      {"mask_plane_with_fill", Entry::render_masked, [](Call& c, GuardedBuffer&) { c.masks[0].fill = 1; }},
      {"mask_stride_below_canvas", Entry::render_masked, [](Call& c, GuardedBuffer&) { c.masks[0].stride = kWidth - 1; }},
      {"mask_len_short", Entry::render_masked, [](Call& c, GuardedBuffer&) { c.masks[0].len -= 1; }},
      {"uniform_mask_fill_256", Entry::render_masked,
       [](Call& c, GuardedBuffer&) { c.masks[0] = MaskSource{nullptr, 0, 0, 256}; }},
      {"mask_plane_overlaps_destination", Entry::render_masked,
       [](Call& c, GuardedBuffer& target) { c.masks[0].data = target.data(); }},
      {"last_step_mask_source", Entry::render_masked,
       [](Call& c, GuardedBuffer&) { c.steps.push_back(step(TAVELU_STEP_MASK_SOURCE, 0)); c.step_count = 6; }},
      {"coverage_used_as_pixel", Entry::render_masked, [](Call& c, GuardedBuffer&) { c.steps[4].a = 3; }},
      {"pixel_used_as_coverage", Entry::render_masked, [](Call& c, GuardedBuffer&) { c.steps[4].b = 2; }},
      {"kind_14", Entry::render_masked, [](Call& c, GuardedBuffer&) { c.steps[4].kind = 14; }},
      {"table_step_in_render_masked", Entry::render_masked,
       [](Call& c, GuardedBuffer&) { c.steps.push_back(step(TAVELU_STEP_TABLE, 4, 0, 0, 1.0f)); c.step_count = 6; }},
      {"tables_65", Entry::curves_render,
       [](Call& c, GuardedBuffer&) {
         // The bytes grow together with the count, so the tables are long enough and their number
         // is what is refused.
         c.tables.resize(256 * 65);
         c.table_count = 65;
       }},
      {"tables_null", Entry::curves_render, [](Call& c, GuardedBuffer&) { c.tables.clear(); }},
      {"table_index_out_of_range", Entry::curves_render, [](Call& c, GuardedBuffer&) { c.steps[5].c = 3; }},
      {"table_value_not_1", Entry::curves_render, [](Call& c, GuardedBuffer&) { c.steps[5].value = 0.5f; }},
      {"channel_tables_past_end", Entry::curves_render,
       [](Call& c, GuardedBuffer&) { c.steps[5] = step(TAVELU_STEP_CHANNEL_TABLES, 4, 0, 1, 1.0f); }},
      {"channel_tables_in_levels_render", Entry::levels_render,
       [](Call& c, GuardedBuffer&) { c.steps[5] = step(TAVELU_STEP_CHANNEL_TABLES, 4, 0, 0, 1.0f); }},
      {"hsl_step_in_curves_render", Entry::curves_render,
       [](Call& c, GuardedBuffer&) { c.steps[5] = step(TAVELU_STEP_HSL, 4, 0, 0, 1.0f); }},
      {"threshold_in_hsl_render", Entry::hsl_render,
       [](Call& c, GuardedBuffer&) { c.steps[6] = step(TAVELU_STEP_THRESHOLD, 5, 0, 128, 1.0f); }},
      {"hsl_hue_180_5", Entry::hsl_render, [](Call& c, GuardedBuffer&) { c.hsl[0].hue = 180.5; }},
      {"hsl_saturation_100_1", Entry::hsl_render, [](Call& c, GuardedBuffer&) { c.hsl[0].saturation = 100.1; }},
      {"hsl_lightness_infinite", Entry::hsl_render,
       [](Call& c, GuardedBuffer&) { c.hsl[0].lightness = std::numeric_limits<double>::infinity(); }},
      {"hsl_records_65", Entry::hsl_render,
       [](Call& c, GuardedBuffer&) {
         // Keeps the baseline record in front and adds 64 records of zeros, so no single record is
         // out of range.
         c.hsl.resize(65, HslAdjustment{0, 0, 0});
         c.hsl_count = 65;
       }},
      {"hsl_index_out_of_range", Entry::hsl_render, [](Call& c, GuardedBuffer&) { c.steps[6].c = 1; }},
      {"posterize_1_level", Entry::quantization_render,
       [](Call& c, GuardedBuffer&) { c.steps[6] = step(TAVELU_STEP_POSTERIZE, 5, 0, 1, 1.0f); }},
      {"posterize_257_levels", Entry::quantization_render,
       [](Call& c, GuardedBuffer&) { c.steps[6] = step(TAVELU_STEP_POSTERIZE, 5, 0, 257, 1.0f); }},
      {"threshold_256", Entry::quantization_render,
       [](Call& c, GuardedBuffer&) { c.steps[6] = step(TAVELU_STEP_THRESHOLD, 5, 0, 256, 1.0f); }},
  };
  for (const RefusalCase& refusal : common) {
    std::vector<Entry> entries{refusal.entry};
    if (refusal.entry == Entry::render) {
      // The plain checks hold for every entry that runs a program.
      entries.assign(std::begin(kAllEntries), std::end(kAllEntries));
      // As a std::string, the name is compared by its characters; == on the raw pointers would
      // compare addresses.
      const std::string name = refusal.name;
      // These three append a step to the 3-step render program and set the count to 4. With a
      // longer baseline, a count of 4 would end the program before the appended step, and the case
      // would no longer test it.
      if (name == "mask_kind_in_render" || name == "transparent_with_field" || name == "filter_kind_5") {
        entries = {Entry::render};
      }
    }
    for (const Entry entry : entries) {
      SCOPED_TRACE(::testing::Message() << refusal.name << " entry " << static_cast<int>(entry));
      // A new baseline for each run keeps the changes of one case out of the next. The pattern is
      // laid down after spoil and right before the call, so a difference found afterwards comes
      // from the call itself.
      Call call = baseline(entry);
      refusal.spoil(call, target_);
      target_.fill(kPattern);
      EXPECT_EQ(run(call), TAVELU_FAILED);
      EXPECT_TRUE(target_.all(kPattern));
    }
  }
}

// This is the step that threshold_in_hsl_render expects to be refused, at the same position, so
// the refusal there depends on the entry and not on the step.
TEST_F(Refusal, ThresholdIsAcceptedByQuantizationRender) {
  Call call = baseline(Entry::quantization_render);
  // Replaces the HSL step; its record stays in the call although no step uses it any more.
  call.steps[6] = step(TAVELU_STEP_THRESHOLD, 5, 0, 128, 1.0f);
  EXPECT_EQ(run(call), TAVELU_OK);
}

// Counterpart of channel_tables_in_levels_render: the same program goes to another function of the
// levels table. Entry has no value for that function, so the arguments are written out here
// instead of going through run().
TEST_F(Refusal, LevelsChannelsRenderAcceptsWhatLevelsRenderRefuses) {
  Call call = baseline(Entry::levels_render);
  // A channel-tables step takes three tables in a row, starting at its c operand. From 0 it fits
  // the three of the baseline; channel_tables_past_end starts at 1 and would need a fourth.
  call.steps[5] = step(TAVELU_STEP_CHANNEL_TABLES, 4, 0, 0, 1.0f);
  const Library& lib = library();
  EXPECT_EQ(lib.levels->levels_channels_render(call.steps.data(), call.step_count, call.layers.data(),
                                               call.layer_count, call.masks.data(), call.mask_count,
                                               call.tables.data(), call.table_count, kWidth, kHeight,
                                               &call.destination),
            TAVELU_OK);
}

}  // namespace
}  // namespace tavelu::compositing::testing
