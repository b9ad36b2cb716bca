// The small document-state records: the cases their forms are specified by,
// written out with the expected texts, in both carriers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/base64.h"
#include "engine/forms/brush_parameters.h"
#include "engine/forms/document_info.h"
#include "engine/forms/layer_metadata.h"
#include "engine/forms/stored_transform.h"
#include "engine/forms/view.h"
#include "forms_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// ---- Document info ------------------------------------------------------------

TEST(DocumentInfoForm, Writes) {
  // A default record is compared in both carriers: the tree sorts its keys, so initial_background
  // comes first, while the text keeps the declaration order and starts with resolution_ppi.
  // Members at their resting state, a false resolution_explicit and an absent png_density, are
  // left out of both.
  DocumentInfo info;
  EXPECT_EQ(value_text_of(info), R"({"initial_background":"transparent","resolution_ppi":72})");
  EXPECT_EQ(text_of(info), R"({"resolution_ppi":72,"initial_background":"transparent"})");
  info.resolution_ppi = 300;
  EXPECT_EQ(text_of(info), R"({"resolution_ppi":300,"initial_background":"transparent"})");
  info.resolution_explicit = true;
  EXPECT_EQ(text_of(info), R"({"resolution_ppi":300,"resolution_explicit":true,"initial_background":"transparent"})");
  // The colour is packed with alpha in the top byte. Writing drops that FF and prints the low 24
  // bits in upper case, so 0xFF12AB0F becomes #12AB0F.
  info.initial_background = 0xFF12AB0F;
  info.png_density = StoredDensity{2835, 2835, StoredDensity::Unit::kMeter};
  EXPECT_EQ(text_of(info), R"({"resolution_ppi":300,"resolution_explicit":true,)"
                           R"("png_density":{"xppu":2835,"yppu":2835,"unit":"meter"},"initial_background":"#12AB0F"})");
  EXPECT_EQ(value_text_of(info), R"({"initial_background":"#12AB0F","png_density":{"unit":"meter","xppu":2835,)"
                                 R"("yppu":2835},"resolution_explicit":true,"resolution_ppi":300})");
}

TEST(DocumentInfoForm, Reads) {
  const std::string background = "Background must be transparent or #RRGGBB";
  const std::string resolution = "Resolution must be between 1 and 2400 pixels per inch";
  const std::string axes = "PNG density axes must be between 0 and 2147483647";
  const std::string plain = R"(ok {"resolution_ppi":72,"initial_background":"transparent"})";
  // Expected answers are either a fault without its position or "ok" followed by the record
  // written out again, so a good case also shows normalisation: lower-case digits come back upper
  // case and an explicit false or null disappears. Arrays are taken by position, with defaults for
  // what is absent. The number type is checked before the range: -1 and 4294967296 fail as u32,
  // while 0 and 2401 are valid u32 values that fail the 1 to 2400 rule. Unknown keys are refused.
  expect_reads<DocumentInfo>({
      {"{}", plain},
      {"[]", plain},
      {"[300, true]", R"(ok {"resolution_ppi":300,"resolution_explicit":true,"initial_background":"transparent"})"},
      {"null", "invalid type: null, expected struct Stored"},
      {R"({"resolution_explicit":false})", plain},
      {R"({"initial_background":"#ff8000"})", R"(ok {"resolution_ppi":72,"initial_background":"#FF8000"})"},
      {R"({"initial_background":"#aBcDeF"})", R"(ok {"resolution_ppi":72,"initial_background":"#ABCDEF"})"},
      {R"({"initial_background":"#FF800"})", background},
      {R"({"initial_background":"FF8000"})", background},
      {R"({"initial_background":"#GG8000"})", background},
      {R"({"initial_background":" transparent"})", background},
      {R"({"initial_background":"Transparent"})", background},
      {R"({"initial_background":null})", "invalid type: null, expected a string"},
      {R"({"resolution_ppi":2400})", R"(ok {"resolution_ppi":2400,"initial_background":"transparent"})"},
      {R"({"resolution_ppi":0})", resolution},
      {R"({"resolution_ppi":2401})", resolution},
      {R"({"resolution_ppi":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"resolution_ppi":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"png_density":null})", plain},
      {R"({"png_density":{"xppu":2147483648,"yppu":1,"unit":"meter"}})", axes},
      {R"({"png_density":{"xppu":1,"yppu":1}})", "missing field `unit`"},
      {R"({"png_density":[1,2]})", "invalid length 2, expected struct StoredDensity with 3 elements"},
      {R"({"png_density":{"xppu":1,"yppu":1,"unit":"centimeter"}})",
       "unknown variant `centimeter`, expected `unspecified` or `meter`"},
      {R"({"dpi":72})",
       "unknown field `dpi`, expected one of `resolution_ppi`, `resolution_explicit`, `png_density`, `initial_background`"},
  });
  // One element too many: the tree counts it, the text finds it trailing.
  EXPECT_EQ(tree_outcome<DocumentInfo>(R"([72,false,null,"#000000",1])"), "invalid length 5, expected fewer elements in array");
  // Column 26 is the surplus 1 itself: the fourth element's closing quote is at column 24 and the
  // comma after it at column 25.
  EXPECT_EQ(text_outcome<DocumentInfo>(R"([72,false,null,"#000000",1])"), "trailing characters at line 1 column 26");
  // In text the check of the whole record waits for its end; a value check
  // is positioned where the record stops reading.
  EXPECT_EQ(text_outcome<DocumentInfo>(R"({"initial_background":"#GG8000" , "dpi":1})"),
            "Background must be transparent or #RRGGBB at line 1 column 32");
  // A repeated key is refused even when both values agree. Column 37 is the closing quote of the
  // second key, so the fault is raised before the second value is read.
  EXPECT_EQ(text_outcome<DocumentInfo>(R"({"resolution_ppi":72,"resolution_ppi":72})"),
            "duplicate field `resolution_ppi` at line 1 column 37");
}

TEST(DocumentInfoForm, ParsesBackgrounds) {
  // Transparent is the all-zero value, and a #RRGGBB colour gets alpha FF on top of its digits:
  // #ff8000 gives 0xFFFF8000. The alpha byte is what keeps a colour apart from transparent,
  // whatever its digits are.
  EXPECT_EQ(parse_initial_background("transparent").value(), 0u);
  EXPECT_EQ(parse_initial_background("#ff8000").value(), 0xFFFF8000u);
  EXPECT_EQ(parse_initial_background("#FF8000").value(), 0xFFFF8000u);
  // Parsing is exact: five or seven digits, a missing hash, a non-hex digit, a leading space and a
  // capital T each give the same message, with no trimming or case folding of the word
  // transparent.
  for (const char* text : {"#FF800", "FF8000", "#GG8000", " transparent", "Transparent", "#FF80000", ""})
    EXPECT_EQ(parse_initial_background(text).error(), "Background must be transparent or #RRGGBB") << text;
  EXPECT_EQ(initial_background_text(0xFFFF8000u), "#FF8000");
  EXPECT_EQ(initial_background_text(0), "transparent");
}

// ---- Stored transform and owner scope --------------------------------------------

std::string stored(const std::string& rest) { return R"({"matrix":[1,0,0,0,1,0],)" + rest + "}"; }
// Builds a transform whose target is owners, so a case has to spell out only its scope. The helper
// above supplies the identity matrix and the closing brace; scope must therefore be one complete
// JSON value.
std::string owners(const std::string& scope) { return stored(R"("target":"owners","method":"nearest","owners":)" + scope); }

TEST(StoredTransformForm, WritesTheDenominatorOnlyWhenNotAffine) {
  // The default matrix is the affine identity, two rows of three numbers. Target and method are
  // written even at their defaults, unlike the denominator and the owners.
  StoredTransform transform;
  EXPECT_EQ(text_of(transform), R"({"matrix":[1.0,0.0,0.0,0.0,1.0,0.0],"target":"layer","method":"nearest"})");
  // Negative zero equals zero by value but not by bits, so this row must still count as the affine
  // (0, 0, 1). A bitwise comparison would write a denominator here.
  transform.denominator = {-0.0, 0.0, 1.0};
  EXPECT_EQ(text_of(transform), R"({"matrix":[1.0,0.0,0.0,0.0,1.0,0.0],"target":"layer","method":"nearest"})");
  // Only the last entry differs from (0, 0, 1), and that is enough for the denominator to be
  // written: the row is kept as given and not divided through by 2.
  transform.denominator = {0.0, 0.0, 2.0};
  transform.method = StoredTransform::Method::kBilinear;
  EXPECT_EQ(text_of(transform), R"({"matrix":[1.0,0.0,0.0,0.0,1.0,0.0],"denominator":[0.0,0.0,2.0],)"
                                R"("target":"layer","method":"bilinear"})");
  StoredTransform scoped;
  scoped.target = StoredTransform::Target::kOwners;
  StoredOwnerScope scope;
  // The ids sit in fixed arrays beside a count, and only the first layer_count or mask_count
  // entries are written: two layers give [3,4] and one mask gives [9]. Setting an id without
  // raising its count would lose it from the output.
  scope.layer_ids[0] = 3;
  scope.layer_ids[1] = 4;
  scope.layer_count = 2;
  scope.mask_ids[0] = 9;
  scope.mask_count = 1;
  scoped.owners = scope;
  EXPECT_EQ(value_text_of(scoped), R"({"matrix":[1.0,0.0,0.0,0.0,1.0,0.0],"method":"nearest",)"
                                   R"("owners":{"layer_ids":[3,4],"mask_ids":[9],"version":1},"target":"owners"})");
  // The scoped record must survive its own text form and compare equal member by member, with the
  // scope and its counts included.
  auto back = read_text<StoredTransform>(text_of(scoped));
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(*back, scoped);
  // An absent transform is written as an explicit null, which the reader below accepts as absent
  // again.
  EXPECT_EQ(text_of(OptionalStoredTransform{}), "null");
}

TEST(StoredTransformForm, Reads) {
  // Each message stands for one stage of checking, so the cases show which check speaks when a
  // record breaks a rule. The same matrix entry of 300 is reported as an affine fault without a
  // denominator and as a projective one with it.
  const std::string affine = "Combined transform exceeds affine limits";
  const std::string projective = "Invalid or unsupported projective matrix";
  const std::string needs_scope = "Owner transforms require a captured affine scope";
  // This text covers every fault inside an id list: a zero, a duplicate, an id beyond 32 bits such
  // as 4294967296, or a seventeenth entry. The shape message below is for lists that are valid
  // alone but do not fit together, such as two empty lists or a lone mask without its owner layer.
  const std::string ids = "Invalid or oversized captured owner IDs";
  const std::string shape = "Invalid captured raster/mask transform scope";
  const std::string plain = R"(ok {"matrix":[1.0,0.0,0.0,0.0,1.0,0.0],"target":"layer","method":"nearest"})";
  // Sixteen distinct ids are the most a list may hold. The seventeen built from them differ by one
  // valid, unique id, so only the length can be at fault.
  const std::string sixteen = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
  const std::string seventeen = sixteen + ",17";
  // The matrix 1,2,0,2,4,0 is refused because its linear part has determinant 1*4 - 2*2 = 0. For
  // arrays, the length in a fault is the index of the first required element that is missing, not
  // the size of the array: a lone matrix reports 2, because the optional denominator at index 1 is
  // passed over and target at index 2 is the first one needed. An owners target combined with a
  // projective denominator is refused as lacking an affine scope.
  expect_reads<OptionalStoredTransform>({
      {"null", "ok null"},
      {stored(R"("target":"layer","method":"nearest")"), plain},
      {R"({"matrix":[1,0,0,0,1],"target":"layer","method":"nearest"})", "invalid length 5, expected an array of length 6"},
      {stored(R"("denominator":[0,1],"target":"layer","method":"nearest")"),
       "invalid length 2, expected an array of length 3"},
      {stored(R"("target":"layer","method":"bicubic")"), "unknown variant `bicubic`, expected `nearest` or `bilinear`"},
      {stored(R"("target":"owners","method":"nearest")"), needs_scope},
      {stored(R"("target":"layer","method":"nearest","owners":{"version":1,"layer_ids":[3],"mask_ids":[]})"),
       "Legacy transform targets cannot carry an owner scope"},
      {stored(R"("denominator":[0,0.5,1],"target":"owners","method":"nearest","owners":{"version":1,"layer_ids":[3],"mask_ids":[]})"),
       needs_scope},
      {R"({"matrix":[300,0,0,0,1,0],"target":"layer","method":"nearest"})", affine},
      {R"({"matrix":[300,0,0,0,1,0],"denominator":[0,0.5,1],"target":"layer","method":"nearest"})", projective},
      {R"({"matrix":[300,0,0,0,1,0],"denominator":[0,0,2],"target":"layer","method":"nearest"})", projective},
      {R"({"matrix":[1,2,0,2,4,0],"target":"layer","method":"nearest"})", affine},
      {owners(R"({"version":2,"layer_ids":[3],"mask_ids":[]})"), "Unsupported owner transform scope version"},
      {owners(R"({"version":1,"layer_ids":[)" + sixteen + R"(],"mask_ids":[]})"),
       R"(ok {"matrix":[1.0,0.0,0.0,0.0,1.0,0.0],"target":"owners","method":"nearest","owners":{"version":1,"layer_ids":[)" +
           sixteen + R"(],"mask_ids":[]}})"},
      {owners(R"({"version":1,"layer_ids":[)" + seventeen + R"(],"mask_ids":[]})"), ids},
      {owners(R"({"version":1,"layer_ids":[0],"mask_ids":[]})"), ids},
      {owners(R"({"version":1,"layer_ids":[4294967296],"mask_ids":[]})"), ids},
      {owners(R"({"version":1,"layer_ids":[2,2],"mask_ids":[]})"), ids},
      // The id list is read before the version is checked.
      {owners(R"({"version":2,"layer_ids":[2,2],"mask_ids":[]})"), ids},
      {owners(R"({"version":1,"layer_ids":[],"mask_ids":[]})"), shape},
      {owners(R"({"version":1,"layer_ids":[],"mask_ids":[5],"mask_owner_layer_id":4})"),
       R"(ok {"matrix":[1.0,0.0,0.0,0.0,1.0,0.0],"target":"owners","method":"nearest","owners":{"version":1,"layer_ids":[],"mask_ids":[5],"mask_owner_layer_id":4}})"},
      {owners(R"({"version":1,"layer_ids":[],"mask_ids":[5]})"), shape},
      {owners(R"({"version":1,"layer_ids":[],"mask_ids":[5,6],"mask_owner_layer_id":4})"), shape},
      {owners(R"({"version":1,"layer_ids":[1,2],"mask_ids":[3,4,5]})"), shape},
      {owners(R"({"version":1,"layer_ids":null,"mask_ids":[]})"),
       "invalid type: null, expected at most sixteen unique positive stable IDs"},
      {owners(R"({"layer_ids":[1],"mask_ids":[]})"), "missing field `version`"},
      {owners("[1,[1]]"), "invalid length 2, expected struct StoredOwnerScope with 4 elements"},
      {"[[1,0,0,0,1,0]]", "invalid length 2, expected struct Stored with 5 elements"},
      {"[]", "invalid length 0, expected struct Stored with 5 elements"},
      {R"({"target":"layer"})", "missing field `matrix`"},
      {R"({"matrix":[1,0,0,0,1,0],"method":"nearest"})", "missing field `target`"},
  });
  // The owner-id fault is positioned where its list stops reading.
  EXPECT_EQ(text_outcome<OptionalStoredTransform>(owners(R"({"version":1,"layer_ids":[0 ] ,"mask_ids":[]})")),
            "Invalid or oversized captured owner IDs at line 1 column 99");
}

// ---- Brush parameters ------------------------------------------------------------

const std::string required_parameters =
    R"("radius":6,"opacity":1,"hardness":0.85,"color":"#333743","background_color":"#FFFFFF","stabilizer":0.35,)"
    R"("pressure_size":true,"pressure_opacity":false,"pressure_gamma":1,"minimum_radius":0.08)";
// What the writer gives for the required members above: whole floats gain a decimal point, so 6
// becomes 6.0, and no optional member appears, since each is at its default. Many tests below
// compare against this exact text.
const std::string default_parameters_text =
    R"({"radius":6.0,"opacity":1.0,"hardness":0.85,"color":"#333743","background_color":"#FFFFFF","stabilizer":0.35,)"
    R"("pressure_size":true,"pressure_opacity":false,"pressure_gamma":1.0,"minimum_radius":0.08})";

// Puts the members under test after a full set of required ones, so that a fault comes from those
// members and not from a missing field.
std::string with(const std::string& members) { return "{" + required_parameters + "," + members + "}"; }
// Reduces a read to "ok" or to its message without the position, so the expected texts do not
// depend on how long the required members are.
std::string read_with(const std::string& members) {
  auto read = read_text<Parameters>(with(members));
  return read.ok() ? "ok" : description(read.error().message());
}

// A tip is 64 by 64 alpha bytes, 4096 in all. That is 1365 groups of three and one byte over, so
// the Base64 text has 1366 * 4 = 5464 characters and ends in two padding signs. With first_byte
// zero the image is blank, which the reader refuses.
std::string tip_text(std::uint8_t first_byte) {
  std::vector<std::uint8_t> bytes(4096, 0);
  bytes[0] = first_byte;
  return encode_base64(bytes);
}

TEST(BrushParametersForm, DefaultsInBothCarriers) {
  const Parameters defaults = default_brush_parameters();
  // The tree holds numbers as doubles, so a float appears with its widened digits: 0.85 becomes
  // 0.8500000238418579. The text carrier writes the shortest digits that give the same float back,
  // hence 0.85 there.
  EXPECT_EQ(value_text_of(defaults),
            R"({"background_color":"#FFFFFF","color":"#333743","hardness":0.8500000238418579,)"
            R"("minimum_radius":0.07999999821186066,"opacity":1.0,"pressure_gamma":1.0,"pressure_opacity":false,)"
            R"("pressure_size":true,"radius":6.0,"stabilizer":0.3499999940395355})");
  EXPECT_EQ(text_of(defaults), default_parameters_text);
  auto back = read_value<Parameters>(write_value(defaults).value());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, defaults);
  json::Value tree = write_value(defaults).value();
  // Members are removed one at a time to show which gap is named. With radius and opacity both
  // gone the message still says radius, the first in declaration order, although opacity sorts
  // before it in the tree.
  tree.erase("radius");
  EXPECT_EQ(read_value<Parameters>(tree).error().message(), "missing field `radius`");
  tree.erase("opacity");
  EXPECT_EQ(read_value<Parameters>(tree).error().message(), "missing field `radius`");
  // Every required field alone gives the defaults of the rest.
  EXPECT_EQ(text_outcome<Parameters>("{" + required_parameters + "}"), "ok " + default_parameters_text);
}

TEST(BrushParametersForm, FloatsAndOmissions) {
  Parameters p;
  p.spacing = 0.01f;
  // The expected text is the default one with its closing brace cut off and the changed member
  // added. Optional members appear only when they differ from their default, and spacing comes
  // after all the required ones.
  EXPECT_EQ(text_of(p), default_parameters_text.substr(0, default_parameters_text.size() - 1) + R"(,"spacing":0.01})");
  // In the tree, 0.01 is written as the plain decimal and not as the widened float, which would
  // begin 0.00999. The 0.2 below shows the ordinary widening, so this value must not be taken as
  // the general rule.
  EXPECT_NE(value_text_of(p).find(R"("spacing":0.01,)"), std::string::npos);
  EXPECT_EQ(read_text<Parameters>(text_of(p)).value().spacing, 0.01f);
  p.spacing = 0.2f;
  EXPECT_NE(value_text_of(p).find(R"("spacing":0.20000000298023224)"), std::string::npos);
  // JSON has no NaN, so it is written as null. It also differs from the default, so the member is
  // not left out.
  p.spacing = NAN;
  EXPECT_NE(text_of(p).find(R"("spacing":null)"), std::string::npos);
  Parameters angle;
  // Omission compares by value: negative zero equals the default angle of zero and is dropped, so
  // its sign does not survive a write.
  angle.tip_angle = -0.0f;
  EXPECT_EQ(text_of(angle), default_parameters_text);
  Parameters nan_radius;
  // A required float that is not finite can be written but not read back: null is refused where an
  // f32 is expected. Callers cannot count on a round trip for such a record.
  nan_radius.radius = NAN;
  EXPECT_EQ(text_of(nan_radius).substr(0, 14), R"({"radius":null)");
  EXPECT_EQ(read_text<Parameters>(text_of(nan_radius)).error().description, "invalid type: null, expected f32");
}

TEST(BrushParametersForm, FieldChecks) {
  const std::string scale = "Texture scale must be an integer from 1 to 8";
  const std::string seed = "Variation seed must be an unsigned 32-bit integer";
  const std::string points = "Pressure points must be whole percentages from 0 to 100";
  const std::string curve = "an empty array or three nondecreasing pressure percentages from 0 to 100";
  const std::string tip = "Tip bitmap requires a nonblank 64 × 64 A8 image in canonical Base64";
  // The last group of the text is two letters and two padding signs. Its second letter holds two
  // data bits and four unused ones, and changing A to B sets an unused bit. The decoded bytes stay
  // the same, so only a canonical-form check can refuse this text.
  std::string changed_bits = tip_text(1);
  changed_bits[changed_bits.size() - 3] = 'B';
  // The pressure cases fix the order of checks. Each point is tested as it is read, so
  // [10,50,300,40] reports the 300 and not the length. The length comes next, so [30,20,10,5]
  // reports four elements and not the falling values; only a list of three gets the order check.
  // Scale and seed accept a whole number written as a float, such as 2.0 or 7.0. Unknown members
  // are skipped at the top level but refused inside variation.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("texture_scale":2.0)", "ok"},
      {R"("texture_scale":8)", "ok"},
      {R"("texture_scale":2.5)", scale},
      {R"("texture_scale":0)", scale},
      {R"("texture_scale":9)", scale},
      {R"("texture_scale":"2")", R"(invalid type: string "2", expected f64)"},
      {R"("pressure_curve":[])", "ok"},
      {R"("pressure_curve":[10,50,90])", "ok"},
      {R"("pressure_curve":[40,40,40])", "ok"},
      {R"("pressure_curve":[50,40,90])", "Pressure points must not decrease"},
      {R"("pressure_curve":[10,50])", "invalid length 2, expected " + curve},
      {R"("pressure_curve":[10,50,90,95])", "invalid length 4, expected " + curve},
      {R"("pressure_curve":[10,50.5,90])", points},
      {R"("pressure_curve":[10,50,101])", points},
      {R"("pressure_curve":[-1,20,30])", points},
      {R"("pressure_curve":null)", "invalid type: null, expected " + curve},
      {R"("pressure_curve":[10,50,300,40])", points},
      {R"("pressure_curve":[30,20,10,5])", "invalid length 4, expected " + curve},
      {R"("pressure_curve":[30,20,10])", "Pressure points must not decrease"},
      {R"("tip_bitmap":"")", "ok"},
      {R"("tip_bitmap":")" + tip_text(0) + "\"", tip},
      {R"("tip_bitmap":")" + tip_text(1) + "\"", "ok"},
      {R"("tip_bitmap":")" + changed_bits + "\"", tip},
      {R"("tip_bitmap":"AAAA")", tip},
      {R"("tip_bitmap":null)", "invalid type: null, expected a string"},
      {R"("variation":{"seed":4294967295})", "ok"},
      {R"("variation":{"seed":7.0})", "ok"},
      {R"("variation":{"seed":4294967296})", seed},
      {R"("variation":{"seed":-1})", seed},
      {R"("variation":{"seed":1.5})", seed},
      {R"("variation":{"jitter":1})",
       "unknown field `jitter`, expected one of `size`, `opacity`, `angle`, `scatter`, `color`, `seed`"},
      {R"("opacity_mode":{"stroke":null})", "ok"},
      {R"("opacity_mode":"Stroke")", "unknown variant `Stroke`, expected `dab` or `stroke`"},
      {R"("tip_shape":"oval")", "unknown variant `oval`, expected `round` or `square`"},
      {R"("texture":"wood")", "unknown variant `wood`, expected one of `none`, `paper`, `canvas`, `dots`"},
      {R"("symmetry":"radial")", "unknown variant `radial`, expected one of `off`, `vertical`, `horizontal`, `both`"},
      {R"("jitter":[1,{"deep":[[]]}])", "ok"},
  };
  for (const auto& [members, expected] : cases) EXPECT_EQ(read_with(members), expected) << members;
  // Zero variation, given either way, is left out again.
  for (const char* zero : {R"("variation":[])", R"("variation":{})"})
    EXPECT_EQ(text_outcome<Parameters>(with(zero)), "ok " + default_parameters_text) << zero;
  // A tip reads back and writes its text unchanged.
  auto tip_read = read_text<Parameters>(with(R"("tip_bitmap":")" + tip_text(1) + "\""));
  // Both assertions must stop the test here, since the lines below go through the result and then
  // through its tip.
  ASSERT_TRUE(tip_read.ok());
  ASSERT_TRUE(tip_read->tip_bitmap);
  EXPECT_EQ(tip_read->tip_bitmap->alpha[0], 1);
  // The tip is searched for as encoded text, so the writer must give back the very characters that
  // were read.
  EXPECT_NE(text_of(*tip_read).find(tip_text(1)), std::string::npos);
  // Keys come in the tree's sorted order: the curve's fault is met first.
  EXPECT_EQ(tree_outcome<Parameters>(with(R"("texture_scale":9,"pressure_curve":[5])")),
            "invalid length 1, expected " + curve);
}

TEST(BrushParametersForm, PositionalForm) {
  // Nine required elements, up to pressure_gamma. The next position belongs to the optional
  // pressure curve, with the required minimum_radius after it, so an array cannot reach that
  // radius without a placeholder such as [].
  const std::string head = R"([6,1,0.85,"#333743","#FFFFFF",0.35,true,false,1)";
  EXPECT_EQ(tree_outcome<Parameters>(head + ",[],0.08]"), "ok " + default_parameters_text);
  // Nine elements are reported as length 10. The absent curve at index 9 takes its default, and
  // the first required element missing is minimum_radius at index 10. With eight elements,
  // pressure_gamma at index 8 is already missing, so the figure is 8.
  EXPECT_EQ(tree_outcome<Parameters>(head + "]"), "invalid length 10, expected struct Parameters with 27 elements");
  EXPECT_EQ(tree_outcome<Parameters>(R"([6,1,0.85,"#333743","#FFFFFF",0.35,true,false])"),
            "invalid length 8, expected struct Parameters with 27 elements");
  // Nineteen elements follow the nine of the head, which makes 28, one more than the 27 members,
  // so the surplus is what gets reported.
  EXPECT_EQ(tree_outcome<Parameters>(head + R"(,[],0.08,0.11,0,1,"dab","round",1,0,"","none",1,1,[],false,"off",0.5,0.5,1])"),
            "invalid length 28, expected fewer elements in array");
}

TEST(BrushParametersForm, PresetText) {
  PresetParameters preset = default_brush_parameters();
  // The preset form has no color or background_color. It writes spacing, minimum_opacity, flow and
  // opacity_mode even at their defaults, where the full form leaves them out, so neither text can
  // stand in for the other.
  const std::string base =
      R"({"radius":6.0,"opacity":1.0,"hardness":0.85,"stabilizer":0.35,"pressure_size":true,"pressure_opacity":false,)"
      R"("pressure_gamma":1.0,)";
  EXPECT_EQ(text_of(preset), base + R"("minimum_radius":0.08,"spacing":0.11,"minimum_opacity":0.0,"flow":1.0,"opacity_mode":"dab"})");
  // The curve is written between pressure_gamma and minimum_radius, its declared place, and not at
  // the end with the other optional members.
  preset.pressure_curve = PressurePoints{20, 50, 80};
  preset.opacity_mode = OpacityMode::stroke;
  preset.tip_shape = TipShape::square;
  preset.texture = BrushTexture::paper;
  preset.texture_scale = 3;
  EXPECT_EQ(text_of(preset), base + R"("pressure_curve":[20,50,80],"minimum_radius":0.08,"spacing":0.11,)"
                                    R"("minimum_opacity":0.0,"flow":1.0,"opacity_mode":"stroke","tip_shape":"square",)"
                                    R"("texture":"paper","texture_scale":3})");
  PresetParameters seeded = default_brush_parameters();
  // A nonzero seed alone makes the variation count as set, and it is then written whole, with its
  // five zero amounts.
  seeded.variation.seed = 7;
  EXPECT_EQ(text_of(seeded), base + R"("minimum_radius":0.08,"spacing":0.11,"minimum_opacity":0.0,"flow":1.0,)"
                                    R"("opacity_mode":"dab","variation":{"size":0.0,"opacity":0.0,"angle":0.0,)"
                                    R"("scatter":0.0,"color":0.0,"seed":7}})");
  seeded.spacing = 0.01f;
  EXPECT_NE(text_of(seeded).find(R"("spacing":0.01,)"), std::string::npos);
}

TEST(BrushParametersForm, TipBitmapDecoding) {
  EXPECT_FALSE(decode_tip_bitmap("").value());
  auto tip = decode_tip_bitmap(tip_text(7));
  ASSERT_TRUE(tip.ok());
  EXPECT_EQ((*tip)->alpha[0], 7);
  EXPECT_EQ((*tip)->encoded, tip_text(7));
  // Copies share one tip.
  Parameters a;
  // The tip is held through a shared pointer, so copying the parameters does not copy 4096 bytes.
  // Comparing addresses proves the sharing; equal contents would not. A change made through one
  // copy would show in the other.
  a.tip_bitmap = *tip;
  const Parameters b = a;
  EXPECT_EQ(a.tip_bitmap.get(), b.tip_bitmap.get());
  // The refused texts are a blank image, one that is a group short, one with four characters after
  // its padding, and one of the right length without padding. That last one decodes to 1366 * 3 =
  // 4098 bytes instead of 4096.
  for (std::string text : {tip_text(0), tip_text(1).substr(4), tip_text(1) + "AAAA", std::string(5464, 'A')}) {
    EXPECT_FALSE(decode_tip_bitmap(text).ok()) << text.size();
  }
}

// ---- View and tool -----------------------------------------------------------------

TEST(ViewForm, WritesAndReads) {
  // The braces follow declaration order: zoom, pan_x, pan_y, fit, mirror_x, mirror_y. The four
  // leading members are written even when zero, the mirrors only when true.
  View view{1.0f, 0.0f, 0.0f, true, false, false};
  EXPECT_EQ(value_text_of(view), R"({"fit":true,"pan_x":0.0,"pan_y":0.0,"zoom":1.0})");
  view.mirror_y = true;
  EXPECT_EQ(value_text_of(view), R"({"fit":true,"mirror_y":true,"pan_x":0.0,"pan_y":0.0,"zoom":1.0})");
  EXPECT_EQ(text_of(view), R"({"zoom":1.0,"pan_x":0.0,"pan_y":0.0,"fit":true,"mirror_y":true})");
  // Unlike the document info, a view skips unknown members such as scale. The first four members
  // are required, and of several missing ones the first declared is named. An array may stop after
  // fit, leaving both mirrors false.
  expect_reads<View>({
      {R"({"zoom":2,"pan_x":0,"pan_y":0,"fit":false,"mirror_x":true,"scale":"any"})",
       R"(ok {"zoom":2.0,"pan_x":0.0,"pan_y":0.0,"fit":false,"mirror_x":true})"},
      {R"({"zoom":1,"pan_x":0,"pan_y":0})", "missing field `fit`"},
      {R"({"pan_x":0})", "missing field `zoom`"},
      {"[1.5, 10, -4, true]", R"(ok {"zoom":1.5,"pan_x":10.0,"pan_y":-4.0,"fit":true})"},
      {"[1.5, 10, -4]", "invalid length 3, expected struct View with 6 elements"},
      {R"({"zoom":1,"pan_x":0,"pan_y":0,"fit":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"zoom":null,"pan_x":0,"pan_y":0,"fit":true})", "invalid type: null, expected f32"},
  });
  EXPECT_EQ(tree_outcome<View>("[1,0,0,true,false,false,false]"), "invalid length 7, expected fewer elements in array");
  // Column 25 is where the seventh element starts: the text reader has its six members and expects
  // the closing bracket there.
  EXPECT_EQ(text_outcome<View>("[1,0,0,true,false,false,false]"), "trailing characters at line 1 column 25");
  // Infinity is written as null, like NaN, and the table above shows that a null zoom is refused
  // on reading.
  View infinite{INFINITY, 0.0f, 0.0f, true, false, false};
  EXPECT_EQ(text_of(infinite), R"({"zoom":null,"pan_x":0.0,"pan_y":0.0,"fit":true})");
}

TEST(ToolKindForm, Names) {
  // A name may come as a plain string or as an object with the name as its one key and null as its
  // value. Both are written back as the string. Matching is case-sensitive.
  expect_reads<ToolKind>({
      {R"("picker")", R"(ok "picker")"},
      {R"({"picker":null})", R"(ok "picker")"},
      {R"("Picker")", "unknown variant `Picker`, expected one of `brush`, `eraser`, `picker`, `hand`, `zoom`"},
  });
  EXPECT_EQ(tree_outcome<ToolKind>(R"({"picker":1})"), "invalid type: integer `1`, expected unit");
  EXPECT_EQ(text_of(ToolKind::zoom), R"("zoom")");
}

// ---- Layer metadata ------------------------------------------------------------------

TEST(LayerMetadataForm, WritesAndReads) {
  LayerRecord layer;
  layer.id = 4;
  layer.name = "a\t\x01";
  EXPECT_EQ(text_of(LayerMetadataList{layer}), R"([{"id":4,"name":"a\t\u0001"}])");
  layer.pixel_locked = true;
  layer.color_label = ColorLabel::kGray;
  // The initialiser takes the ids first and the version second, while the written form puts
  // version first.
  layer.links = LayerLinks{{4, 5}, 1};
  EXPECT_EQ(text_of(layer), R"({"id":4,"name":"a\t\u0001","pixel_locked":true,"color_label":"gray",)"
                            R"("links":{"version":1,"layer_ids":[4,5]}})");
  const std::string labels = "one of `none`, `red`, `orange`, `yellow`, `green`, `blue`, `violet`, `gray`";
  // A null links member means no links, and a color_label of none is the default, so both vanish
  // on writing. Layers and their links may also be arrays by position, and unknown members are
  // refused at both levels.
  expect_reads<LayerMetadataList>({
      {R"([{"id":1,"name":"Ink"}])", R"(ok [{"id":1,"name":"Ink"}])"},
      {R"([{"id":1,"name":"a","color_label":"none"}])", R"(ok [{"id":1,"name":"a"}])"},
      {R"([{"id":1,"name":"a","color_label":{"red":null}}])", R"(ok [{"id":1,"name":"a","color_label":"red"}])"},
      {R"([{"id":1,"name":"a","color_label":"Red"}])", "unknown variant `Red`, expected " + labels},
      {R"([{"id":1,"name":"a","color_label":"grey"}])", "unknown variant `grey`, expected " + labels},
      {R"([{"id":1,"name":"a","links":null}])", R"(ok [{"id":1,"name":"a"}])"},
      {R"([{"id":1,"name":"a","links":[1,[4,5]]}])", R"(ok [{"id":1,"name":"a","links":{"version":1,"layer_ids":[4,5]}}])"},
      {R"([{"id":1,"name":"a","hidden":true}])",
       "unknown field `hidden`, expected one of `id`, `name`, `alpha_locked`, `pixel_locked`, `position_locked`, "
       "`color_label`, `links`"},
      {R"([[3,"Ink"]])", R"(ok [{"id":3,"name":"Ink"}])"},
      {"[[3]]", "invalid length 1, expected struct LayerMetadata with 7 elements"},
      {"null", "invalid type: null, expected a sequence"},
      {"{}", "invalid type: map, expected a sequence"},
      {R"([{"id":-1,"name":"a"}])", "invalid value: integer `-1`, expected u64"},
      {R"([{"id":1,"name":"a","alpha_locked":null}])", "invalid type: null, expected a boolean"},
      {R"([{"id":1,"name":"a","links":[1]}])", "invalid length 1, expected struct LayerLinks with 2 elements"},
      {R"([{"id":1,"name":"a","links":{"version":4294967296,"layer_ids":[]}}])",
       "invalid value: integer `4294967296`, expected u32"},
      {R"([{"id":1,"name":"a","links":{"version":1,"layer_ids":[2],"x":0}}])",
       "unknown field `x`, expected `version` or `layer_ids`"},
      {R"([{"id":1}])", "missing field `name`"},
  });
  EXPECT_EQ(tree_outcome<LayerMetadataList>(R"([[1,"a",false,false,false,"none",null,1]])"),
            "invalid length 8, expected fewer elements in array");
  EXPECT_EQ(tree_outcome<LayerMetadataList>(R"([{"id":1,"name":"a","links":[1,[4],3]}])"),
            "invalid length 3, expected fewer elements in array");
  // A name that is not a string or a one-key object: the tree names it, the
  // text refuses it as no value an enumeration can hold.
  EXPECT_EQ(tree_outcome<LayerMetadataList>(R"([{"id":1,"name":"a","color_label":null}])"),
            "invalid type: null, expected string or map");
  // Column 35 is the first letter of null, right after the colon, so the text reader gives up
  // before it has read any of the value.
  EXPECT_EQ(text_outcome<LayerMetadataList>(R"([{"id":1,"name":"a","color_label":null}])"),
            "expected value at line 1 column 35");
  // A number outside the named labels is written as none, so the output stays within the names the
  // reader knows.
  EXPECT_EQ(text_of(static_cast<ColorLabel>(9)), R"("none")");
}

// ---- What every reader shares ----------------------------------------------------------

// A value that a record skips is read without the nesting allowance, however
// deep; the allowance still holds for what the record reads.
TEST(StateForms, SkippedMembersNestWithoutLimit) {
  // A million brackets each way is far more than a skip using one stack frame per level could be
  // expected to survive, so skipping has to keep track of depth without recursion.
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  EXPECT_EQ(text_outcome<Parameters>(with(R"("deep":)" + deep)), "ok " + default_parameters_text);
  // The deep member stands between known ones, so the reader must leave the skipped value at
  // exactly the right place to find pan_x next.
  EXPECT_EQ(text_outcome<View>(R"({"zoom":1,"other":)" + deep + R"(,"pan_x":0,"pan_y":0,"fit":true})"),
            R"(ok {"zoom":1.0,"pan_x":0.0,"pan_y":0.0,"fit":true})");
  // One opening bracket is removed, so the value ends a bracket early. The closing one left over
  // stands where the record expects a comma or its own end.
  EXPECT_EQ(description(text_outcome<Parameters>(with(R"("deep":)" + deep.substr(1)))), "expected `,` or `}`");
  // Two hundred lists are opened and none is closed. The fault must be the end of the input and
  // not a complaint about depth, which shows that the allowance is not applied to skipped values.
  const std::string too_deep = R"({"zoom":1,"pan_x":0,"pan_y":0,"fit":true,"x":)" + std::string(200, '[');
  EXPECT_EQ(description(text_outcome<View>(too_deep)), "EOF while parsing a list");
}

}  // namespace
}  // namespace tavelu::engine
