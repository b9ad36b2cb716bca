// The brush features a tool library must declare, the size and flags of the
// options record it gets, and the preparation of a contact through its
// normalize entry (a recording stand-in here; the painting library's own
// acceptance is checked in tests/plugins).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/contact/tool_options.h"

namespace tavelu::engine {
namespace {

// Puts brushes and target documents through the capability check, the record builder and the
// contact preparation, and compares the outcome with the message, size or flags expected. The word
// given to the table decides which features count as declared, so a case gets its meaning from the
// bits it leaves out. For contact preparation a Recorder takes the place of the tool state: its
// address travels through the binding to the normalize entry, which casts it back and keeps the
// bytes. Where one recorder serves several contacts, its answer, bytes and call count carry over,
// so the order of those steps matters.
ToolOptionsTableV1 table_with(uint64_t word) {
  ToolOptionsTableV1 table{};
  table.header = {1, 24};
  table.supported_flags = word;
  return table;
}

// Success becomes nullopt, so a case can hold either outcome in one optional and compare it with a
// single EXPECT_EQ. The code is checked with EXPECT because the ASSERT macros return void and
// cannot stand in a function that returns a value.
std::optional<std::string> message_of(const Result<void, ActionError>& result) {
  if (result.ok()) return std::nullopt;
  EXPECT_EQ(result.error().code, "tool_options_unsupported");
  return result.error().message;
}

// A null table and a table with word 0 are different cases: custom spacing is refused for the
// first and accepted for the second. When a brush uses several undeclared features, the message
// names the one whose check comes first.
TEST(ToolOptions, CapabilityCheckFeatureByFeature) {
  struct Case {
    const char* name;
    std::optional<uint64_t> word;  // none: the library has no tool-options table
    void (*change)(Parameters&);
    std::optional<std::string> message;
  };
  // Three words are 0x1FF with one bit cleared, so that a single feature is missing: less 0x80 it
  // is 0x17F for variation, less 0x40 it is 0x1BF for texture, and less 0x10 it is 0x1EF for tip
  // geometry.
  const Case cases[] = {
      {"defaults without a table", std::nullopt, [](Parameters&) {}, std::nullopt},
      {"spacing without a table", std::nullopt, [](Parameters& b) { b.spacing = 0.12f; },
       "Tool library does not support custom spacing or pressure opacity floor"},
      {"floor without a table", std::nullopt, [](Parameters& b) { b.minimum_opacity = 0.1f; },
       "Tool library does not support custom spacing or pressure opacity floor"},
      {"flow is checked before spacing", std::nullopt,
       [](Parameters& b) {
         b.spacing = 0.12f;
         b.flow = 0.9f;
       },
       "Tool library does not support Flow or stroke opacity"},
      {"stroke mode", 0, [](Parameters& b) { b.opacity_mode = OpacityMode::stroke; },
       "Tool library does not support Flow or stroke opacity"},
      {"symmetry before the curve", 0x100,
       [](Parameters& b) {
         // Moving the axis counts as symmetry even while the symmetry mode keeps its default. The
         // word 0x100 declares the curve but not symmetry, whose bit is 0x20.
         b.symmetry_y = 0.4f;
         b.pressure_curve = PressurePoints{10, 50, 90};
       },
       "Tool library does not support brush symmetry"},
      {"curve", 0x20, [](Parameters& b) { b.pressure_curve = PressurePoints{10, 50, 90}; },
       "Tool library does not support custom pressure curves"},
      {"seed alone is variation", 0x17F, [](Parameters& b) { b.variation.seed = 3; },
       "Tool library does not support brush variation or adaptive stabilization"},
      {"a NaN amount is variation", 0x17F,
       [](Parameters& b) { b.variation.color = std::numeric_limits<float>::quiet_NaN(); },
       "Tool library does not support brush variation or adaptive stabilization"},
      {"adaptive stabilizer", 0x17F, [](Parameters& b) { b.adaptive_stabilizer = true; },
       "Tool library does not support brush variation or adaptive stabilization"},
      {"texture scale", 0x1BF, [](Parameters& b) { b.texture_scale = 2; },
       "Tool library does not support bitmap tips or brush textures"},
      {"texture", 0x1BF, [](Parameters& b) { b.texture = BrushTexture::paper; },
       "Tool library does not support bitmap tips or brush textures"},
      {"square tip", 0x1EF, [](Parameters& b) { b.tip_shape = TipShape::square; },
       "Tool library does not support brush tip geometry"},
      {"tip angle", 0, [](Parameters& b) { b.tip_angle = 5.0f; }, "Tool library does not support brush tip geometry"},
      {"square tip declared, any spacing", 0x10,
       [](Parameters& b) {
         b.tip_shape = TipShape::square;
         b.spacing = 0.5f;
       },
       std::nullopt},
      {"word 0 with a table, any spacing", 0,
       [](Parameters& b) {
         // Spacing and the opacity floor have no bit of their own. Without a table they are
         // refused, while a table with word 0 is enough for them.
         b.spacing = 0.7f;
         b.minimum_opacity = 0.2f;
       },
       std::nullopt},
      {"everything declared", 0x1FF,
       [](Parameters& b) {
         b.opacity_mode = OpacityMode::stroke;
         b.symmetry = Symmetry::both;
         b.pressure_curve = PressurePoints{1, 2, 3};
         b.variation.scatter = 1;
         b.texture_depth = 0.5f;
         b.tip_roundness = 0.5f;
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    Parameters brush;
    c.change(brush);
    const ToolOptionsTableV1 table = table_with(c.word.value_or(0));
    EXPECT_EQ(message_of(check_tool_dll_capabilities(c.word ? &table : nullptr, brush)), c.message) << c.name;
  }
}

// The size follows the declared word up to 64 bytes, and past that also what the brush uses. A
// default brush under 0x1FF gives 80, since declaring tip geometry is enough for the extended
// record, although the same word declares a curve too. A curve set under 0x10F gives 176.
TEST(ToolOptions, RecordSizeAndFlags) {
  struct Case {
    const char* name;
    uint64_t word;
    void (*change)(Parameters&);
    bool mask_target;
    bool alpha_locked;
    uint32_t size;
    // Features in use for this contact, not those declared: 0xF with flow 0.5 gives 0, while
    // stroke mode gives 0x008.
    uint32_t flags;
  };
  // Flags add up. The last row paints a mask in stroke mode, so it expects 0x004 + 0x008 = 0x00C,
  // and its size stays 80 because neither needs room beyond the tip fields.
  const Case cases[] = {
      {"nothing declared", 0, [](Parameters&) {}, false, false, 16, 0},
      {"alpha lock declared", 0x1, [](Parameters&) {}, false, true, 20, 0x001},
      {"mask painting declared", 0x4, [](Parameters&) {}, true, false, 20, 0x004},
      {"selection clip declared", 0x7, [](Parameters&) {}, false, false, 56, 0},
      {"flow declared", 0xF, [](Parameters& b) { b.flow = 0.5f; }, false, false, 64, 0},
      {"stroke mode", 0xF, [](Parameters& b) { b.opacity_mode = OpacityMode::stroke; }, false, false, 64, 0x008},
      // Without tip geometry declared a square tip alone keeps the plain record.
      {"square tip only", 0xF, [](Parameters& b) { b.tip_shape = TipShape::square; }, false, false, 64, 0},
      {"tip geometry declared: always extended", 0x1FF, [](Parameters&) {}, false, false, 80, 0},
      {"square tip, extended", 0x1FF, [](Parameters& b) { b.tip_shape = TipShape::square; }, false, false, 80, 0x010},
      {"symmetry", 0x2F, [](Parameters& b) { b.symmetry_x = 0.3f; }, false, false, 96, 0x020},
      {"tip texture", 0x4F, [](Parameters& b) { b.texture_depth = 0.5f; }, false, false, 128, 0x040},
      {"variation", 0x8F, [](Parameters& b) { b.variation.size = 0.5f; }, false, false, 160, 0x080},
      {"a pressure curve alone", 0x10F, [](Parameters& b) { b.pressure_curve = PressurePoints{10, 20, 30}; }, false,
       false, 176, 0x100},
      {"mask target in stroke mode", 0x1FF, [](Parameters& b) { b.opacity_mode = OpacityMode::stroke; }, true, false,
       80, 0x00C},
  };
  for (const Case& c : cases) {
    Document document = fixtures::layered_document(1, 4, 4);
    document.layers.records[0].alpha_locked = c.alpha_locked;
    Parameters brush;
    c.change(brush);
    auto record = build_tool_options_record(table_with(c.word), document, brush, c.mask_target);
    ASSERT_TRUE(record.ok()) << c.name;
    EXPECT_EQ(record.value().size(), c.size) << c.name;
    EXPECT_EQ(record.value().bytes.base.flags, c.flags) << c.name;
    EXPECT_EQ(record.value().bytes.base.header.version, 1u) << c.name;
  }
}

TEST(ToolOptions, RecordFieldsCarryTheBrush) {
  Document document = fixtures::layered_document(1, 4, 2);
  document.selection.current =
      std::make_shared<const SelectionWire>(SelectionWire{std::vector<uint8_t>(8, 200), "", 4, 2});
  Parameters brush;
  brush.spacing = 0.25f;
  brush.minimum_opacity = 0.125f;
  brush.flow = 0.75f;
  brush.tip_roundness = 0.5f;
  brush.tip_angle = -30.0f;
  brush.symmetry = Symmetry::horizontal;
  brush.texture = BrushTexture::dots;
  brush.texture_scale = 3;
  brush.variation = BrushVariation{0.1f, 0.2f, 30.0f, 1.5f, 0.5f, 99};
  brush.background_color = "#102030";
  brush.pressure_curve = PressurePoints{20, 40, 80};
  auto built = build_tool_options_record(table_with(0x1FF), document, brush, false);
  ASSERT_TRUE(built.ok());
  const ToolOptionsExtended& r = built.value().bytes;
  EXPECT_EQ(r.base.header.size, 176u);
  // 0x100 + 0x80 + 0x40 + 0x20 + 0x10 for curve, variation, texture, symmetry and tip, plus 0x02
  // for the selection. The bit 0x08 stays clear although flow is 0.75, because the opacity mode
  // was left alone.
  EXPECT_EQ(r.base.flags, 0x1F2u);
  EXPECT_EQ(r.base.spacing, 0.25f);
  EXPECT_EQ(r.base.minimum_opacity, 0.125f);
  // The record points at the selection's own samples and holds no copy, so the selection must stay
  // alive for as long as the record is read.
  EXPECT_EQ(r.base.clip_mask.data, document.selection.current->coverage.data());
  EXPECT_EQ(r.base.clip_mask.len, 8u);
  EXPECT_EQ(r.base.clip_mask.stride, 4u);
  EXPECT_EQ(r.base.clip_mask.height, 2u);
  EXPECT_EQ(r.base.flow, 0.75f);
  EXPECT_EQ(r.tip_roundness, 0.5f);
  EXPECT_EQ(r.tip_angle, -30.0f);
  EXPECT_EQ(r.symmetry, TAVELU_SYMMETRY_HORIZONTAL);
  EXPECT_EQ(r.texture, TAVELU_TEXTURE_DOTS);
  EXPECT_EQ(r.texture_scale, 3u);
  EXPECT_EQ(r.variation_angle, 30.0f);
  EXPECT_EQ(r.variation_scatter, 1.5f);
  EXPECT_EQ(r.color_jitter_target, 0x102030u);
  EXPECT_EQ(r.variation_seed, 99u);
  EXPECT_EQ(r.pressure_curve[2], 80u);

  // Five digits instead of six. The brush is otherwise the one accepted above, and the code is
  // invalid_color because the library's features are not what fails.
  brush.background_color = "#10203";
  auto refused = build_tool_options_record(table_with(0x1FF), document, brush, false);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "invalid_color");
}

// A normalize entry that keeps the record it was given and answers `answer`.
struct Recorder {
  std::vector<uint8_t> record;
  uint32_t answer = 0;
  int calls = 0;
};
// The state must be the address of a Recorder, as every binding with this entry in these tests
// makes it; anything else would be read as the wrong type.
uint32_t recording_normalize(ToolState* state, const ToolOptions* options) {
  auto* recorder = reinterpret_cast<Recorder*>(state);
  const auto* bytes = reinterpret_cast<const uint8_t*>(options);
  // Copies as many bytes as the header announces, so the vector's length is also the size of the
  // record sent, and the bytes remain after the call.
  recorder->record.assign(bytes, bytes + options->header.size);
  ++recorder->calls;
  return recorder->answer;
}

TEST(ToolOptions, PreparingAContact) {
  Document document = fixtures::layered_document(1, 4, 4);
  Recorder recorder;
  ToolOptionsTableV1 table = table_with(0x1FF);
  table.normalize_options = recording_normalize;
  // No place for an installed record is given, so there is nothing to compare with and an
  // identical record is sent again. The refusal at the end relies on this: its record equals the
  // one before.
  const ToolOptionsBinding binding{&table, reinterpret_cast<ToolState*>(&recorder)};
  Parameters brush;
  brush.opacity_mode = OpacityMode::stroke;

  auto prepared = prepare_tool_contact(binding, document, brush, true, false);
  ASSERT_TRUE(prepared.ok());
  EXPECT_TRUE(prepared.value().stroke);
  EXPECT_EQ(recorder.record.size(), 80u);

  // Tools without brush options (picker, hand, zoom) send nothing.
  recorder.record.clear();
  auto none = prepare_tool_contact(binding, document, brush, false, false);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.value().stroke);
  EXPECT_TRUE(recorder.record.empty());

  // The selection is held for the contact.
  document.selection.current =
      std::make_shared<const SelectionWire>(SelectionWire{std::vector<uint8_t>(16, 9), "", 4, 4});
  auto held = prepare_tool_contact(binding, document, brush, true, false);
  ASSERT_TRUE(held.ok());
  // Compares shared pointers: the prepared contact shares ownership of the same selection, so its
  // samples remain valid if the document moves on to another one.
  EXPECT_EQ(held.value().selection, document.selection.current);

  recorder.answer = 1;
  auto rejected = prepare_tool_contact(binding, document, brush, true, false);
  ASSERT_FALSE(rejected.ok());
  EXPECT_EQ(rejected.error().code, "tool_options");
  EXPECT_EQ(rejected.error().message, "Tool rejected stroke options");
}

// An instance that holds a record of the same bytes is not given it again;
// any change of what the record carries is.
TEST(ToolOptions, AnUnchangedRecordIsNotSentAgain) {
  struct Case {
    const char* name;
    void (*change)(Document&, Parameters&);
  };
  const Case cases[] = {
      {"spacing", [](Document&, Parameters& brush) { brush.spacing = 0.2f; }},
      {"flow", [](Document&, Parameters& brush) { brush.flow = 0.5f; }},
      {"symmetry", [](Document&, Parameters& brush) { brush.symmetry = Symmetry::vertical; }},
      {"alpha lock", [](Document& document, Parameters&) { document.layers.records[0].alpha_locked = true; }},
      {"selection",
       [](Document& document, Parameters&) {
         document.selection.current =
             std::make_shared<const SelectionWire>(SelectionWire{std::vector<uint8_t>(16, 9), "", 4, 4});
       }},
  };
  ToolOptionsTableV1 table = table_with(0x1FF);
  table.normalize_options = recording_normalize;
  for (const Case& c : cases) {
    Document document = fixtures::layered_document(1, 4, 4);
    Parameters brush;
    Recorder recorder;
    // Empty means the instance holds no record, so the first contact has to send one. The
    // preparation updates it through the pointer in the binding.
    std::optional<InstalledToolOptions> installed;
    const ToolOptionsBinding binding{&table, reinterpret_cast<ToolState*>(&recorder), &installed};
    ASSERT_TRUE(prepare_tool_contact(binding, document, brush, true, false).ok()) << c.name;
    ASSERT_TRUE(prepare_tool_contact(binding, document, brush, true, false).ok()) << c.name;
    EXPECT_EQ(recorder.calls, 1) << c.name;
    c.change(document, brush);
    auto changed = prepare_tool_contact(binding, document, brush, true, false);
    ASSERT_TRUE(changed.ok()) << c.name;
    EXPECT_EQ(recorder.calls, 2) << c.name;
    // The selection is held for the contact whether or not the record was sent.
    ASSERT_TRUE(prepare_tool_contact(binding, document, brush, true, false).ok()) << c.name;
    EXPECT_EQ(recorder.calls, 2) << c.name;
    EXPECT_EQ(changed.value().selection, document.selection.current) << c.name;
  }

  // A refused record leaves the instance holding none, so the same record is sent again.
  Document document = fixtures::layered_document(1, 4, 4);
  Recorder recorder;
  std::optional<InstalledToolOptions> installed;
  const ToolOptionsBinding binding{&table, reinterpret_cast<ToolState*>(&recorder), &installed};
  ASSERT_TRUE(prepare_tool_contact(binding, document, Parameters{}, true, false).ok());
  Parameters refused;
  refused.spacing = 0.3f;
  recorder.answer = 1;
  EXPECT_FALSE(prepare_tool_contact(binding, document, refused, true, false).ok());
  EXPECT_FALSE(installed.has_value());
  recorder.answer = 0;
  EXPECT_TRUE(prepare_tool_contact(binding, document, Parameters{}, true, false).ok());
  // Accepted, refused, sent again. Had the first record still counted as held, the last contact
  // would have matched it and the count would have stopped at 2.
  EXPECT_EQ(recorder.calls, 3);
}

TEST(ToolOptions, TargetsTheLibraryMustSupport) {
  struct Case {
    const char* name;
    uint64_t word;
    bool selection, alpha_locked, mask_target;
    const char* message;
  };
  // The words clear one bit of 0x1FF: less 0x4 it is 0x1FB for mask painting, less 0x2 it is 0x1FD
  // for the selection, less 0x1 it is 0x1FE for alpha lock. The brush is left at its defaults, so
  // the target alone causes the refusal.
  const Case cases[] = {
      {"mask painting", 0x1FB, false, false, true, "Tool library does not support raster-mask painting"},
      {"selection clip", 0x1FD, true, false, false, "Tool library does not support selection-clipped painting"},
      {"alpha lock", 0x1FE, false, true, false, "Tool library does not support alpha-locked painting"},
      // Alpha lock is about layer pixels: a mask target does not need it.
      {"alpha lock with a mask target", 0x1FE, false, true, true, nullptr},
  };
  for (const Case& c : cases) {
    Document document = fixtures::layered_document(1, 4, 4);
    document.layers.records[0].alpha_locked = c.alpha_locked;
    if (c.selection) {
      document.selection.current =
          std::make_shared<const SelectionWire>(SelectionWire{std::vector<uint8_t>(16, 9), "", 4, 4});
    }
    Recorder recorder;
    ToolOptionsTableV1 table = table_with(c.word);
    table.normalize_options = recording_normalize;
    auto prepared = prepare_tool_contact({&table, reinterpret_cast<ToolState*>(&recorder)}, document, Parameters{},
                                         true, c.mask_target);
    if (c.message == nullptr) {
      EXPECT_TRUE(prepared.ok()) << c.name;
    } else {
      ASSERT_FALSE(prepared.ok()) << c.name;
      EXPECT_EQ(prepared.error().code, "tool_options_unsupported") << c.name;
      EXPECT_EQ(prepared.error().message, c.message) << c.name;
      // The target is checked before the normalize entry is called, so a refused contact sends the
      // tool nothing.
      EXPECT_TRUE(recorder.record.empty()) << c.name;
    }
  }
  // Without a table the targets cannot be painted either.
  Document locked = fixtures::layered_document(1, 4, 4);
  locked.layers.records[0].alpha_locked = true;
  // The default binding has no table. A default brush by itself passes without one, so this error
  // comes from the locked layer.
  EXPECT_EQ(prepare_tool_contact({}, locked, Parameters{}, true, false).error().message,
            "Tool library does not support alpha-locked painting");
}

}  // namespace
}  // namespace tavelu::engine
