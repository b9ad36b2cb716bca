// The refusals of the workflow graph, adjustment layer, group tree, raster
// mask and selection forms, with the texts they are specified by, in both
// carriers (positions: the reference table of fixtures/state).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/forms/group_tree.h"
#include "engine/forms/raster_masks.h"
#include "engine/forms/selection.h"
#include "engine/forms/workflow_graph.h"
#include "forms_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// The "ok" rows compare what is written back, not the input, so they also pin defaults and normal
// form. A node without parameters comes back with an empty object, while an explicit null stays
// null. Version 7 is read like version 1: this reader does not judge the number.
TEST(WorkflowGraphForm, Refusals) {
  const std::string empty = R"(ok {"version":1,"nodes":[],"edges":[]})";
  // Nodes and edges may also come as arrays in field order. Three elements are enough for a node,
  // because parameters has a default, but two leave out position, and the fault then names the
  // full count of 4. An integer is taken where f32 is expected and printed as 0.0; the reverse
  // does not hold, so 1.0 is refused as an id.
  expect_reads<WorkflowGraph>({
      {R"({"version":1,"nodes":[],"edges":[]})", empty},
      {R"({"version":7,"nodes":[],"edges":[]})", R"(ok {"version":7,"nodes":[],"edges":[]})"},
      {R"({"version":1,"nodes":[{"id":1,"type":"t","position":[0,0]}],"edges":[]})",
       R"(ok {"version":1,"nodes":[{"id":1,"type":"t","position":[0.0,0.0],"parameters":{}}],"edges":[]})"},
      {R"({"version":1,"nodes":[{"id":1,"type":"t","position":[0,0],"parameters":null}],"edges":[]})",
       R"(ok {"version":1,"nodes":[{"id":1,"type":"t","position":[0.0,0.0],"parameters":null}],"edges":[]})"},
      {R"({"version":1,"nodes":[[1,"t",[0,0]]],"edges":[]})",
       R"(ok {"version":1,"nodes":[{"id":1,"type":"t","position":[0.0,0.0],"parameters":{}}],"edges":[]})"},
      {R"({"version":1,"nodes":[[1,"t"]],"edges":[]})", "invalid length 2, expected struct Node with 4 elements"},
      {R"({"version":1,"nodes":[{"id":1,"type":"t","position":[0,0],"label":1}],"edges":[]})",
       "unknown field `label`, expected one of `id`, `type`, `position`, `parameters`"},
      {R"({"version":1,"nodes":[{"id":1,"type":"t","position":[null]}],"edges":[]})",
       "invalid type: null, expected f32"},
      {R"({"version":1,"nodes":[{"id":-1,"type":"t","position":[0,0]}],"edges":[]})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"version":1,"nodes":[{"id":1.0,"type":"t","position":[0,0]}],"edges":[]})",
       "invalid type: floating point `1.0`, expected u32"},
      {R"({"version":1,"nodes":[],"edges":[{"from":1,"to":2,"input":"in"}]})", "missing field `output`"},
      {R"({"version":1,"nodes":[],"edges":[[1,"out",2,"in"]]})",
       R"(ok {"version":1,"nodes":[],"edges":[{"from":1,"output":"out","to":2,"input":"in"}]})"},
      {R"({"version":1,"nodes":[],"edges":[{"from":1,"output":3,"to":2,"input":"in"}]})",
       "invalid type: integer `3`, expected a string"},
      {R"({"version":1,"nodes":[]})", "missing field `edges`"},
      {R"({"nodes":[],"edges":[]})", "missing field `version`"},
  });
}

// Covers the one record here with many optional members. Null or absence at the top level means
// "not given", whereas null deeper inside curves or levels is a type fault.
TEST(AdjustmentForm, Refusals) {
  // Left without its closing brace so that a row can append members. What is appended must begin
  // with a comma, or be empty for the plain adjustment.
  const std::string head = R"({"id":2,"name":"F","visible":true,"opacity":1,"node_type":"t","filter":"invert","amount":0)";
  // The adjustment above with more members, in a list.
  auto adj = [&](const std::string& members) { return "[" + head + members + "}]"; };
  // The answer for several different inputs: optional members that are absent or null are left out
  // on writing, and the integer amount 0 comes back as 0.0.
  const std::string plain = R"(ok [{"id":2,"name":"F","visible":true,"opacity":1,"node_type":"t","filter":"invert","amount":0.0}])";
  // This text takes the place of the usual type fault for level and curve endpoints: the fraction
  // 2.5, the string "3" and the curve input 10.5 give the same words.
  const std::string endpoint = "Levels endpoints require integral bytes from 0 to 255";
  // An empty target list is not the same as a null one: [] is written back, null disappears.
  // Repeated ids such as [3,3] are kept as given. In array form the first seven elements are
  // required and the other five may be missing, so seven read as the plain adjustment and six are
  // refused. Where both name and amount are missing, the fault names name, the earlier field. For
  // opacity, 300 is a value fault because it exceeds 255, but 1.0 is a type fault although its
  // value would fit.
  expect_reads<Adjustments>({
      {adj(""), plain},
      {adj(R"(,"levels":null)"), plain},
      {adj(R"(,"target_layer_ids":null)"), plain},
      {adj(R"(,"target_layer_ids":[])"),
       R"(ok [{"id":2,"name":"F","visible":true,"opacity":1,"node_type":"t","filter":"invert","amount":0.0,"target_layer_ids":[]}])"},
      {adj(R"(,"target_layer_ids":[3,3])"),
       R"(ok [{"id":2,"name":"F","visible":true,"opacity":1,"node_type":"t","filter":"invert","amount":0.0,"target_layer_ids":[3,3]}])"},
      {R"([{"id":2,"name":"F","visible":true,"opacity":1.0,"node_type":"t","filter":"invert","amount":0}])",
       "invalid type: floating point `1.0`, expected u8"},
      {R"([{"id":2,"name":"F","visible":true,"opacity":300,"node_type":"t","filter":"invert","amount":0}])",
       "invalid value: integer `300`, expected u8"},
      {R"([{"id":2,"name":"F","visible":true,"opacity":1,"node_type":"t","amount":0}])", "missing field `filter`"},
      {R"([{"id":2,"visible":true,"opacity":1,"node_type":"t","filter":"invert"}])", "missing field `name`"},
      {adj(R"(,"mask":1)"),
       "unknown field `mask`, expected one of `id`, `name`, `visible`, `opacity`, `node_type`, `filter`, `amount`, "
       "`levels`, `curves`, `hsl`, `quantization`, `target_layer_ids`"},
      {R"([[2,"F",true,1,"t","invert",0]])", plain},
      {R"([[2,"F",true,1,"t","invert"]])", "invalid length 6, expected struct Adjustment with 12 elements"},
      {R"([{"id":2,"name":"F","visible":true,"opacity":1,"node_type":"t","filter":"blur","amount":0}])",
       "unknown variant `blur`, expected one of `invert`, `grayscale`, `brightness`, `contrast`, `saturation`"},
      {R"([{"id":2,"name":"F","visible":true,"opacity":1,"node_type":"t","filter":"invert","amount":null}])",
       "invalid type: null, expected f32"},
      {adj(R"(,"levels":{"input_black":2.5})"), endpoint},
      {adj(R"(,"levels":{"input_black":"3"})"), endpoint},
      {adj(R"(,"curves":{"master":{"points":[{"input":10.5,"output":1}]}})"), endpoint},
      {adj(R"(,"curves":{"master":null})"), "invalid type: null, expected struct Curve"},
      {adj(R"(,"levels":{"channels":null})"), "invalid type: null, expected struct LevelsChannels"},
      {adj(R"(,"quantization":{"effect":"posterize"})"), "missing field `value`"},
      {adj(R"(,"quantization":{"effect":"Posterize","value":4})"),
       "unknown variant `Posterize`, expected `threshold` or `posterize`"},
      {adj(R"(,"quantization":{"effect":"posterize","value":-1})"), "invalid value: integer `-1`, expected u32"},
      {"null", "invalid type: null, expected a sequence"},
  });
  // Seven values and five nulls fill the 12 fields, and the final 1 is the thirteenth element.
  // This stands outside the table because expect_reads demands the same description from both
  // readers, and they word an overlong array differently.
  EXPECT_EQ(tree_outcome<Adjustments>(R"([[2,"F",true,1,"t","invert",0,null,null,null,null,null,1]])"),
            "invalid length 13, expected fewer elements in array");
}

// The whole tree is optional, so a bare null is a valid document and is written back as null. An
// empty object is not: it is a tree that lacks its version.
TEST(GroupTreeForm, Refusals) {
  // Already in the form the writer produces, with no compositing member, so the row that uses it
  // expects the same text back.
  const std::string group = R"({"id":7,"name":"G","visible":true,"opacity":255,"blend_mode":"normal","children":[]})";
  // Open inside the groups list. Rows add one group and then close the list and the object with
  // "]}".
  const std::string tree = R"({"version":2,"roots":[],"groups":[)";
  // A root item may be an object with its keys in either order, an array, or have its kind as a
  // one-key object holding null; all are written with kind first. Compositing "isolated" is the
  // default and is dropped on writing, while "pass_through" stays. Children comes last in a group
  // and is required, so an array of six fails even though it already holds compositing. The tree
  // itself needs only its first three elements. The version 4294967296 is one more than u32 can
  // hold.
  expect_reads<OptionalGroupTree>({
      {"null", "ok null"},
      {"{}", "missing field `version`"},
      {R"({"version":1,"roots":[],"groups":[]})", R"(ok {"version":1,"roots":[],"groups":[]})"},
      {R"({"version":1,"roots":[],"groups":[],"extra":1})",
       "unknown field `extra`, expected one of `version`, `roots`, `groups`, `adjustments`, `next_adjustment_id`"},
      {R"({"version":1,"roots":null,"groups":[]})", "invalid type: null, expected a sequence"},
      {R"({"version":1,"roots":[],"groups":[],"adjustments":null})", "invalid type: null, expected a sequence"},
      {R"({"version":4294967296,"roots":[],"groups":[]})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"version":1,"roots":[{"id":5,"kind":"group"},["group",5],{"kind":{"layer":null},"id":3}],"groups":[]})",
       R"(ok {"version":1,"roots":[{"kind":"group","id":5},{"kind":"group","id":5},{"kind":"layer","id":3}],"groups":[]})"},
      {R"({"version":1,"roots":[{"kind":"Layer","id":1}],"groups":[]})",
       "unknown variant `Layer`, expected one of `layer`, `group`, `adjustment`"},
      {R"({"version":1,"roots":[{"kind":"layer"}],"groups":[]})", "missing field `id`"},
      {R"({"version":1,"roots":[{}],"groups":[]})", "missing field `kind`"},
      {R"({"version":1,"roots":[{"kind":"layer","id":5,"x":1}],"groups":[]})", "unknown field `x`, expected `kind` or `id`"},
      {R"({"version":1,"roots":[["layer"]],"groups":[]})", "invalid length 1, expected struct GroupItem with 2 elements"},
      {tree + group + "]}", "ok " + tree + group + "]}"},
      {tree + R"({"id":7,"name":"G","visible":true,"opacity":256,"blend_mode":"normal","children":[]}]})",
       "invalid value: integer `256`, expected u8"},
      {tree + R"({"id":7,"name":"G","visible":true,"opacity":0.5,"blend_mode":"normal","children":[]}]})",
       "invalid type: floating point `0.5`, expected u8"},
      {tree + R"({"id":7,"name":"G","visible":true,"blend_mode":"normal","children":[]}]})", "missing field `opacity`"},
      {tree + R"({"id":7,"name":"G","visible":true,"opacity":1,"blend_mode":"normal","compositing":"isolated","children":[]}]})",
       "ok " + tree + R"({"id":7,"name":"G","visible":true,"opacity":1,"blend_mode":"normal","children":[]}]})"},
      {tree + R"({"id":7,"name":"G","visible":true,"opacity":1,"blend_mode":"normal","compositing":"pass_through","children":[]}]})",
       "ok " + tree + R"({"id":7,"name":"G","visible":true,"opacity":1,"blend_mode":"normal","compositing":"pass_through","children":[]}]})"},
      {tree + R"([7,"G",true,255,"normal","isolated"]]})", "invalid length 6, expected struct Group with 7 elements"},
      {tree + R"([7,"G",true,255]]})", "invalid length 4, expected struct Group with 7 elements"},
      {R"([2,[],[]])", R"(ok {"version":2,"roots":[],"groups":[]})"},
      {R"([2,[]])", "invalid length 2, expected struct GroupTree with 5 elements"},
  });
  // Compositing can be left out but not given as null, unlike the optional members of an
  // adjustment. Only the tree reader is asked, since on a value that is neither a string nor an
  // object the text reader reports a syntax fault instead.
  EXPECT_EQ(tree_outcome<OptionalGroupTree>(
                tree + R"({"id":7,"name":"G","visible":true,"opacity":1,"blend_mode":"normal","compositing":null,"children":[]}]})"),
            "invalid type: null, expected string or map");
  // The same split between readers applies to a number given as the kind of a root item.
  EXPECT_EQ(tree_outcome<OptionalGroupTree>(R"({"version":1,"roots":[{"kind":0,"id":1}],"groups":[]})"),
            "invalid type: integer `0`, expected string or map");
}

// Owners and paint targets are tagged by their kind, and their faults differ from those of plain
// records: array lengths leave out the tag, and an unknown member is answered with the fields of
// the chosen variant alone.
TEST(RasterMaskForm, Refusals) {
  // Open right after the owner key: a row supplies the owner, any further members of the item, and
  // the closing brackets.
  const std::string items = R"({"version":1,"items":[{"id":1,"owner":)";
  // Open right after the target key, so a row supplies the target and one closing brace.
  const std::string target = R"({"version":1,"items":[],"next_id":0,"target":)";
  // Also the answer for a "layer_pixels" target, which is the default and is not written.
  const std::string empty = R"(ok {"version":1,"items":[],"next_id":0})";
  // Since the tag is not counted, ["group"] has length 0 and ["group",1,2] has length 2 where one
  // element is expected. "layer_pixels" has no fields: as an object it ignores an extra id, but as
  // an array it refuses an extra element. Density is bounded by u8, so 256 is a value fault and
  // 255.5 a type fault.
  expect_reads<MaskState>({
      {R"({"version":1,"items":[],"next_id":0})", empty},
      {"[1,[],5]", R"(ok {"version":1,"items":[],"next_id":5})"},
      {R"({"next_id":1})", "missing field `version`"},
      {R"({"version":1,"items":[],"next_id":0,"count":1})",
       "unknown field `count`, expected one of `version`, `items`, `next_id`, `target`"},
      {"[1,[]]", "invalid length 2, expected struct MaskState with 4 elements"},
      {items + R"({"kind":"layer","id":5}}],"next_id":2})", "ok " + items + R"({"kind":"layer","id":5}}],"next_id":2})"},
      {items + R"({"kind":"layer","id":5},"density":256}],"next_id":2})", "invalid value: integer `256`, expected u8"},
      {items + R"({"kind":"layer","id":5},"density":255.5}],"next_id":2})",
       "invalid type: floating point `255.5`, expected u8"},
      {items + R"({"kind":"layer","id":5},"feather_radius_px":-1}],"next_id":2})",
       "invalid value: integer `-1`, expected u16"},
      {items + R"({"id":5,"kind":"group"}}],"next_id":2})", "ok " + items + R"({"kind":"group","id":5}}],"next_id":2})"},
      {items + R"({"kind":"layer"}}],"next_id":2})", "missing field `id`"},
      {items + R"({"kind":"layer","id":5,"x":1}}],"next_id":2})", "unknown field `x`, expected `id`"},
      {items + R"({"kind":"Layer","id":5}}],"next_id":2})",
       "unknown variant `Layer`, expected one of `layer`, `group`, `adjustment`"},
      {items + R"({"kind":0,"id":5}}],"next_id":2})", "invalid type: integer `0`, expected variant identifier"},
      {items + R"(["layer",5]}],"next_id":2})", "ok " + items + R"({"kind":"layer","id":5}}],"next_id":2})"},
      {items + R"(["group"]}],"next_id":2})", "invalid length 0, expected struct variant MaskOwner::Group with 1 element"},
      {items + R"(["group",1,2]}],"next_id":2})", "invalid length 2, expected 1 element in sequence"},
      {items + R"("layer"}],"next_id":2})", "invalid type: string \"layer\", expected internally tagged enum MaskOwner"},
      {target + R"({"kind":"layer_pixels","id":7}})", empty},
      {target + R"(["layer_pixels"]})", empty},
      {target + R"(["layer_pixels",1]})", "invalid length 1, expected 0 elements in sequence"},
      {target + R"(["mask",9]})", R"(ok {"version":1,"items":[],"next_id":0,"target":{"kind":"mask","id":9}})"},
      {target + R"(["mask"]})", "invalid length 0, expected struct variant PaintTarget::Mask with 1 element"},
      {target + R"({"kind":"mask"}})", "missing field `id`"},
      {target + R"("mask"})", "invalid type: string \"mask\", expected internally tagged enum PaintTarget"},
  });
  // A value tree cannot hold a key twice; text can.
  EXPECT_EQ(text_outcome<MaskState>(target + R"({"kind":"mask","kind":"mask","id":1}})"),
            "duplicate field `kind` at line 1 column 66");
}

// Reading a selection also decodes its plane, so faults come from three stages: the record's
// types, the limits on its metadata, and the hex and deflate payload.
TEST(SelectionForm, RefusalsAndDecoding) {
  // One text answers a zero width, a width of 4097 and an odd number of hex digits.
  const std::string metadata = "Invalid or oversized selection metadata";
  // Absent and null planes are both left out on writing, so several inputs end as an empty object.
  const std::string none = "ok {}";
  // The rows fix the order of the checks. An empty payload with a good size fails in
  // decompression, yet the same payload with width 0 or 4097 gets the metadata fault, so size is
  // checked first. Hex digits must be lower case: "A0" is refused just like "zz".
  expect_reads<SelectionState>({
      {"{}", none},
      {R"({"current":null,"previous":null})", none},
      {"[]", none},
      {"[null]", none},
      {R"({"x":null})", "unknown field `x`, expected `current` or `previous`"},
      {R"({"current":{"width":0,"height":3,"deflate_hex":""}})", metadata},
      {R"({"current":{"width":4097,"height":3,"deflate_hex":""}})", metadata},
      {R"({"current":{"width":4,"height":3,"deflate_hex":"abc"}})", metadata},
      {R"({"current":{"width":4,"height":3,"deflate_hex":"A0"}})", "Invalid selection encoding"},
      {R"({"current":{"width":4,"height":3,"deflate_hex":"zz"}})", "Invalid selection encoding"},
      {R"({"current":{"width":-1,"height":3,"deflate_hex":""}})", "invalid value: integer `-1`, expected usize"},
      {R"({"current":{"width":4.0,"height":3,"deflate_hex":""}})", "invalid type: floating point `4.0`, expected usize"},
      {R"({"current":[4,3]})", "invalid length 2, expected struct Wire with 3 elements"},
      {R"({"current":{"width":4,"height":3,"deflate_hex":"","x":1}})",
       "unknown field `x`, expected one of `width`, `height`, `deflate_hex`"},
      {R"({"current":{"width":4,"height":3,"deflate_hex":""}})", "deflate decompression error"},
      {R"({"current":{"width":4,"height":3,"deflate_hex":"ff00"}})", "deflate decompression error"},
  });
  // The selection has two fields, so the third null is one too many; it starts at column 12. The
  // text reader reports it as trailing characters, and the full message with its position is
  // compared here.
  EXPECT_EQ(text_outcome<SelectionState>("[null,null,null]"), "trailing characters at line 1 column 12");
  // Planes from the encoder read back, and too short, too long or trailed
  // streams are refused.
  const std::vector<std::uint8_t> plane{0, 255, 128, 0, 7, 9, 255, 255, 0, 0, 1, 2};
  // Width 4 by height 3 matches the 12 samples of the plane, one byte each.
  const SharedSelectionWire wire = encode_selection_wire(4, 3, plane).value();
  const std::string hex = wire->deflate_hex;
  // Only previous is given, which shows below that the two planes are read independently.
  auto read = read_text<SelectionState>(R"({"previous":{"width":4,"height":3,"deflate_hex":")" + hex + R"("}})");
  // Must stop the test on failure, because the lines below use the record that was read.
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_FALSE(read->current);
  EXPECT_EQ(read->previous->coverage, plane);
  // The record keeps the encoded text beside the decoded samples; the writing check at the end
  // relies on this.
  EXPECT_EQ(read->previous->deflate_hex, hex);
  // Encodes the samples as a plane one wide and as high as their count, then decodes them as 1 by
  // 12. The stream itself is sound, so any count other than 12 shows up purely as a length
  // mismatch. The tail is hex text added after the finished stream.
  auto payload = [](std::vector<std::uint8_t> samples, std::string tail = "") {
    std::string text = encode_selection_wire(1, static_cast<std::uint64_t>(samples.size()), samples).value()->deflate_hex + tail;
    auto decoded = decode_selection_wire(1, 12, std::move(text));
    return decoded.ok() ? std::string("ok") : decoded.error();
  };
  EXPECT_EQ(payload(plane), "ok");
  // One sample short and one too many get the same fault, so the decoder must notice output beyond
  // the expected 12 bytes and not merely stop there.
  EXPECT_EQ(payload(std::vector<std::uint8_t>(11, 3)), "Invalid selection payload length");
  EXPECT_EQ(payload(std::vector<std::uint8_t>(13, 3)), "Invalid selection payload length");
  // Here the samples are right, but one byte, 00, is left over after the end of the stream.
  EXPECT_EQ(payload(plane, "00"), "Invalid selection payload length");
  // The size is valid, the digit count is even and each digit is valid hex, so the length alone
  // causes the refusal: 262146 digits stand for 131073 bytes, one more than 128 KiB. The metadata
  // fault shows that this is caught before decompression.
  EXPECT_EQ(decode_selection_wire(4, 3, std::string(262146, '0')).error(), metadata);
  // Writing keeps the stored text: nothing is compressed again.
  SelectionState state;
  // Moves the plane to the other field, so the expected text must name current and leave out the
  // empty previous.
  state.current = read->previous;
  EXPECT_EQ(text_of(state), R"({"current":{"width":4,"height":3,"deflate_hex":")" + hex + R"("}})");
}

}  // namespace
}  // namespace tavelu::engine
