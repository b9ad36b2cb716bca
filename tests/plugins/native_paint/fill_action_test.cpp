// layer.fill, layer.gradient and layer.fill_color through invoke: argument
// and state checks, the choice of the host's edit call, and the direct fill
// rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_host.h"

namespace tavelu::native_paint::testing {
namespace {

// A non-empty error means the call must be refused. The colour rows tell three refusals apart: a
// value that is absent or not a string is "Missing color", a string without the leading # gets the
// format message, and a # followed by a wrong digit count or a non-hex digit is "Invalid color".
TEST(FillArguments, ColorsAndOpacity) {
  struct Case {
    const char* input;
    // Pixels are 0xAARRGGBB while the input puts alpha last, so the alpha byte moves to the top.
    // It is also scaled by opacity: "#ff000080" at 0.5 gives 128 x 0.5 = 64, hence 0x40FF0000.
    // Rows that expect an error leave this at 0 and it is not checked.
    std::uint32_t pixel;  // a transparent pixel after the colour fill
    const char* error;
  };
  const std::vector<Case> cases = {
      {R"({"color":"#ff000080","opacity":0.5})", 0x40FF0000, ""},
      {R"({"color":"#FF0000"})", 0xFFFF0000, ""},
      {R"({"color":"#aBcDeF","opacity":1})", 0xFFABCDEF, ""},
      {R"({"color":"#102030","opacity":0})", 0, ""},
      {R"({"color":"#FF0000FF","opacity":0.5})", 0x80FF0000, ""},  // 127.5 rounds away from zero
      {R"({"color":"ff0000"})", 0, "Color must be #RRGGBB or #RRGGBBAA"},
      {R"({"color":""})", 0, "Color must be #RRGGBB or #RRGGBBAA"},
      {R"({"color":"#ff00"})", 0, "Invalid color"},
      {R"({"color":"#ff00zz"})", 0, "Invalid color"},
      {R"({"color":"#ff0000800"})", 0, "Invalid color"},
      {R"({"color":16711680})", 0, "Missing color"},
      {"{}", 0, "Missing color"},
      {R"({"color":"#FF0000","opacity":1.5})", 0, "Invalid opacity"},
      {R"({"color":"#FF0000","opacity":-0.1})", 0, "Invalid opacity"},
      {R"({"color":"#FF0000","opacity":"1"})", 0, "Invalid opacity"},
      {R"({"color":"#FF0000","sample_layer_id":2})", 0, "Choose one fill reference source"},
  };
  for (const Case& c : cases) {
    // Each case gets a new host, so neither pixels nor recorded edits carry over from the row
    // before.
    TestHost host(2, 1);
    SCOPED_TRACE(c.input);
    const Reply reply = host.call("fill_color", c.input);
    EXPECT_EQ(reply.error(), c.error);
    // An empty error string marks a row that must succeed.
    if (*c.error == 0) {
      // The reply is compared as text, so the key order, height before width, is part of what is
      // checked.
      EXPECT_EQ(reply.text, R"({"height":1,"width":2})");
      // Index 1 is the second pixel of the 2 x 1 layer, so a fill that stopped after the first
      // pixel would fail here.
      EXPECT_EQ(host.pixels[1], c.pixel);
    } else {
      // A refused argument must be caught before the host receives an edit call.
      EXPECT_TRUE(host.edits.empty());
    }
  }
}

// The canvas is 4 x 3, so x 4 and y 3 are the first coordinates past the edge. A seed with a
// fraction, a negative seed and a missing one all get the same message.
TEST(FillArguments, FloodFillChecksInOrder) {
  struct Case {
    const char* input;
    const char* error;
  };
  // Wrongly typed values are not treated alike. A string tolerance, a string contiguous and a
  // fractional expand pass without error, whereas close_gap, follow_ends and behind refuse a wrong
  // type. close_gap is strictest: 1.0 and an explicit null both fail. 4294967296 is 2^32, one more
  // than an unsigned 32-bit layer ID can hold.
  const std::vector<Case> cases = {
      {R"({"x":4,"y":0,"color":"#FF0000"})", "Fill seed outside canvas"},
      {R"({"x":1.5,"y":0,"color":"#FF0000"})", "Fill seed outside canvas"},
      {R"({"x":-1,"y":0,"color":"#FF0000"})", "Fill seed outside canvas"},
      {R"({"y":0,"color":"#FF0000"})", "Fill seed outside canvas"},
      {R"({"x":0,"y":3,"color":"#FF0000"})", "Fill seed outside canvas"},
      {R"({"x":0,"y":0,"tolerance":256,"color":"#FF0000"})", "Invalid fill tolerance"},
      {R"({"x":0,"y":0,"tolerance":-5,"color":"#FF0000"})", ""},
      {R"({"x":0,"y":0,"tolerance":"10","color":"#FF0000"})", ""},
      {R"({"x":0,"y":0,"expand":33,"color":"#FF0000"})", "Fill edge controls must be within 32 pixels"},
      {R"({"x":0,"y":0,"expand":-33,"color":"#FF0000"})", "Fill edge controls must be within 32 pixels"},
      {R"({"x":0,"y":0,"feather":33,"color":"#FF0000"})", "Fill edge controls must be within 32 pixels"},
      {R"({"x":0,"y":0,"expand":40.5,"feather":-3,"color":"#FF0000"})", ""},  // neither counts
      {R"({"x":0,"y":0,"close_gap":9,"color":"#FF0000"})", "Close Gaps must be an integer from 0 to 8 pixels"},
      {R"({"x":0,"y":0,"close_gap":1.0,"color":"#FF0000"})", "Close Gaps must be an integer from 0 to 8 pixels"},
      {R"({"x":0,"y":0,"close_gap":null,"color":"#FF0000"})", "Close Gaps must be an integer from 0 to 8 pixels"},
      {R"({"x":0,"y":0,"close_gap":2,"contiguous":false,"color":"#FF0000"})", "Close Gaps requires contiguous fill"},
      {R"({"x":0,"y":0,"close_gap":2,"contiguous":"no","color":"#FF0000"})", ""},
      {R"({"x":0,"y":0,"follow_ends":1,"color":"#FF0000"})", "Follow Line Ends must be a boolean"},
      {R"({"x":0,"y":0,"follow_ends":true,"color":"#FF0000"})",
       "Follow Line Ends requires a positive Close Gaps distance"},
      {R"({"x":0,"y":0,"behind":"yes","color":"#FF0000"})", "Fill Behind must be a boolean"},
      {R"({"x":0,"y":0,"color":"red"})", "Color must be #RRGGBB or #RRGGBBAA"},
      {R"({"x":0,"y":0,"color":"#FF0000","sample_merged":true,"sample_layer_id":7})", "Choose one fill reference source"},
      {R"({"x":0,"y":0,"color":"#FF0000","sample_layer_id":0})", "Invalid reference layer ID"},
      {R"({"x":0,"y":0,"color":"#FF0000","sample_layer_id":2.5})", "Invalid reference layer ID"},
      {R"({"x":0,"y":0,"color":"#FF0000","sample_layer_id":4294967296})", "Invalid reference layer ID"},
  };
  for (const Case& c : cases) {
    TestHost host(4, 3);
    SCOPED_TRACE(c.input);
    EXPECT_EQ(host.call("fill", c.input).error(), c.error);
  }
}

// The geometry rows carry no colours, yet they report the geometry fault, which shows that
// endpoints, kind and spread are checked before the colours. Adding colours to those rows would
// lose that evidence.
TEST(FillArguments, GradientChecksInOrder) {
  struct Case {
    const char* input;
    const char* error;
  };
  const std::string colors = R"("start_color":"#000000","end_color":"#FFFFFF")";
  // Endpoints need not be equal to count as the same point: 1 and 1.0005 are only 0.0005 apart and
  // are refused. An unknown kind or spread string is an error, but a value that is not a string
  // gets past that check, so the row with kind 5 and spread [1] goes on to fail on its missing
  // colour.
  const std::vector<Case> cases = {
      {R"({"y0":0,"x1":4,"y1":0})", "Invalid x0"},
      {R"({"x0":-4096.5,"y0":0,"x1":4,"y1":0})", "Invalid x0"},
      {R"({"x0":0,"y0":8192.5,"x1":4,"y1":0})", "Invalid y0"},
      {R"({"x0":0,"y0":0,"x1":"4","y1":0})", "Invalid x1"},
      {R"({"x0":0,"y0":0,"x1":4})", "Invalid y1"},
      {R"({"x0":1,"y0":1,"x1":1,"y1":1})", "Gradient endpoints must differ"},
      {R"({"x0":1,"y0":1,"x1":1.0005,"y1":1})", "Gradient endpoints must differ"},
      {R"({"x0":0,"y0":0,"x1":4,"y1":0,"kind":"conic"})", "Invalid gradient kind"},
      {R"({"x0":0,"y0":0,"x1":4,"y1":0,"spread":"mirror"})", "Invalid gradient spread"},
      {R"({"x0":0,"y0":0,"x1":4,"y1":0,"kind":5,"spread":[1]})", "Missing color"},
      {R"({"x0":0,"y0":0,"x1":4,"y1":0,"start_color":"#000000"})", "Missing color"},
  };
  for (const Case& c : cases) {
    TestHost host(4, 1);
    SCOPED_TRACE(c.input);
    EXPECT_EQ(host.call("gradient", c.input).error(), c.error);
    EXPECT_TRUE(host.edits.empty());
  }
  // With colours supplied, the same non-string kind must lead to a completed gradient, not just to
  // a later error.
  TestHost host(4, 1);
  const Reply reply = host.call("gradient", R"({"x0":0,"y0":0,"x1":4,"y1":0,"kind":5,)" + colors + "}");
  EXPECT_EQ(reply.text, R"({"height":1,"width":4})");
  // A gradient refuses sample_layer_id even when it is the only source named, as fill_color does.
  // The flood fill accepts it.
  EXPECT_EQ(host.call("gradient", R"({"x0":0,"y0":0,"x1":4,"y1":0,"sample_layer_id":1,)" + colors + "}").error(),
            "Choose one fill reference source");
}

// The first three rows each drop one key, and an active_layer of -1 is reported just like an
// absent one. The later rows look up the layer's record: only a boolean true in alpha_locked locks
// it, so "yes" does not.
TEST(FillArguments, TheCanvasStateIsReadInOrder) {
  struct Case {
    const char* state;
    const char* error;
  };
  const std::vector<Case> cases = {
      {R"({"height":2,"active_layer":0})", "Missing canvas width"},
      {R"({"width":2,"active_layer":0})", "Missing canvas height"},
      {R"({"width":2,"height":2})", "Missing active layer"},
      {R"({"width":2,"height":2,"active_layer":-1})", "Missing active layer"},
      {R"({"width":2,"height":2,"active_layer":0})", ""},
      {R"({"width":2,"height":2,"active_layer":5,"layers":[]})", ""},  // no record: not locked
      {R"({"width":2,"height":2,"active_layer":0,"layers":[{"alpha_locked":true}]})",
       "Unlock layer transparency before filling behind existing paint."},
      {R"({"width":2,"height":2,"active_layer":0,"layers":[{"alpha_locked":"yes"}]})", ""},
  };
  for (const Case& c : cases) {
    TestHost host(2, 2);
    // The sizes given in these states match the 2 x 2 host, so only the key that a row drops or
    // alters can cause its error.
    host.state = Json::parse(c.state);
    SCOPED_TRACE(c.state);
    // The call uses behind because an alpha lock refuses that mode, which makes the lock visible
    // as an error. An ordinary fill on a locked layer succeeds and would hide the difference.
    EXPECT_EQ(host.call("fill", R"({"x":0,"y":0,"color":"#FF0000","behind":true})").error(), c.error);
  }
}

// The rows sit on both sides of each threshold in the host table's size: a selection is refused at
// 39 and works at 40, sample_merged is refused at 40 and works at 48, and a reference layer is
// refused at 48 and works at 56. A plain fill needs none of these and works at 32.
TEST(FillArguments, TheHostTableDecidesWhatAFillCanAsk) {
  struct Case {
    std::uint32_t size;
    bool selection;
    const char* extra;
    const char* error;
    // The edit calls the host must have recorded, in order. An empty list means the refusal came
    // before any call. The last row has both an error and an edit, because there the host itself
    // turns the call down.
    std::vector<EditKind> edits;
  };
  const std::vector<Case> cases = {
      {32, false, "", "", {EditKind::fill}},
      {32, true, "", "Host does not provide selection-aware fill input", {}},
      {39, true, "", "Host does not provide selection-aware fill input", {}},
      {40, true, "", "", {EditKind::fill}},
      {40, false, R"(,"sample_merged":true)", "Sample Merged requires a composite edit host", {}},
      {48, false, R"(,"sample_merged":true)", "", {EditKind::composite}},
      {48, false, R"(,"sample_layer_id":7)", "Line art sampling requires a reference layer host", {}},
      {56, false, R"(,"sample_layer_id":7)", "", {EditKind::reference}},
      {56, false, R"(,"sample_layer_id":7.0,"sample_merged":false)", "", {EditKind::reference}},
      {56, false, R"(,"sample_layer_id":8)", "Pixel edit rejected by host", {EditKind::reference}},
  };
  for (const Case& c : cases) {
    TestHost host(3, 2);
    host.table_size = c.size;
    // One mask byte for each of the 3 x 2 pixels.
    if (c.selection) host.selection = std::vector<std::uint8_t>(6, 255);
    // Layer 7 is the only reference registered, so the row asking for layer 8 reaches the host and
    // is rejected there.
    host.references[7] = std::vector<std::uint32_t>(6, 0xFF000000);
    SCOPED_TRACE(std::to_string(c.size) + c.extra);
    // The extra text starts with its own comma and goes in before the closing brace, so an empty
    // one still leaves valid JSON.
    const Reply reply = host.call("fill", std::string(R"({"x":0,"y":0,"color":"#FF0000")") + c.extra + "}");
    EXPECT_EQ(reply.error(), c.error);
    std::vector<EditKind> kinds;
    for (const EditCall& edit : host.edits) {
      kinds.push_back(edit.kind);
      // The requested region is the whole layer, not just the area around the seed.
      EXPECT_EQ(edit.region.x, 0u);
      EXPECT_EQ(edit.region.width, 3u);
      EXPECT_EQ(edit.region.height, 2u);
    }
    EXPECT_EQ(kinds, c.edits);
  }
  // A large enough table is not sufficient, as the entry itself can be absent. That case has its
  // own message, different from the one for a table that is too small.
  TestHost host(3, 2);
  host.composite_slot = false;
  EXPECT_EQ(host.call("fill", R"({"x":0,"y":0,"color":"#FF0000","sample_merged":true})").error(),
            "Composite edit unavailable");
  // The composite entry is still off here, yet the error names the reference entry, so each source
  // depends only on its own entry.
  host.reference_slot = false;
  EXPECT_EQ(host.call("fill", R"({"x":0,"y":0,"color":"#FF0000","sample_layer_id":3})").error(),
            "Reference layer edit unavailable");
}

TEST(FillArguments, SelectionSnapshotsAreChecked) {
  // The views below point into this buffer without owning it, so it must outlive the loop and must
  // not be resized.
  std::vector<std::uint8_t> plane(64, 255);
  struct Case {
    std::int32_t status;
    MaskView view;
    const char* error;
  };
  // The view's numbers are length, width, height and stride. For the 4 x 3 canvas a tight plane
  // needs 4 x 3 = 12 bytes, so 11 fails; a stride of 8 fits in 64 bytes, a stride of 3 is narrower
  // than a row, and 5000 runs past the storage. A null pointer is accepted only when everything
  // else is zero too, which means no selection. A non-zero status fails whatever the view holds.
  const std::vector<Case> cases = {
      {1, MaskView{}, "Selection snapshot unavailable"},
      {0, MaskView{}, ""},
      {0, MaskView{plane.data(), 12, 4, 3, 4, 0}, ""},
      {0, MaskView{plane.data(), 64, 4, 3, 8, 0}, ""},
      {0, MaskView{plane.data(), 12, 3, 3, 4, 0}, "Invalid selection snapshot dimensions or storage"},
      {0, MaskView{plane.data(), 12, 4, 4, 4, 0}, "Invalid selection snapshot dimensions or storage"},
      {0, MaskView{plane.data(), 11, 4, 3, 4, 0}, "Invalid selection snapshot dimensions or storage"},
      {0, MaskView{plane.data(), 12, 4, 3, 3, 0}, "Invalid selection snapshot dimensions or storage"},
      {0, MaskView{plane.data(), 64, 4, 3, 5000, 0}, "Invalid selection snapshot dimensions or storage"},
      {0, MaskView{nullptr, 12, 0, 0, 0, 0}, "Invalid empty selection snapshot"},
      {0, MaskView{nullptr, 0, 4, 3, 4, 0}, "Invalid empty selection snapshot"},
  };
  for (const Case& c : cases) {
    TestHost host(4, 3);
    host.selection_status = c.status;
    host.selection_view = c.view;
    // The rows have no names, so the numbers identify them. The status is not printed, so the
    // first two rows give the same trace.
    SCOPED_TRACE(std::to_string(c.view.len) + " " + std::to_string(c.view.width) + "x" +
                 std::to_string(c.view.height) + "/" + std::to_string(c.view.stride));
    EXPECT_EQ(host.call("fill", R"({"x":0,"y":0,"color":"#FF0000"})").error(), c.error);
  }
}

// The direct fill rules on small layers: what a flood fill leaves.
TEST(DirectFill, Rules) {
  constexpr std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, clear = 0;
  struct Case {
    const char* name;
    std::vector<std::uint32_t> before;  // 3 x 3
    bool alpha_locked;
    const char* input;
    std::vector<std::uint32_t> after;
  };
  // Pixels run row by row, so index 3 lies directly below index 0. In the tolerance 12 row, the
  // seed 0x10 accepts up to 0x1C (28 - 16 = 12) and stops at 0x20. Neighbours there differ by as
  // little as 4, so comparing with the neighbour instead of the seed would let the fill creep on.
  // In the partial behind row, alpha 128 leaves 255 - 128 = 127 for the red underneath, giving
  // 0xFF7F0000.
  const std::vector<Case> cases = {
      {"an opaque colour over transparency is the colour",
       {clear, clear, clear, clear, clear, clear, clear, clear, clear}, false,
       R"({"x":1,"y":1,"color":"#FF0000"})", std::vector<std::uint32_t>(9, red)},
      {"alpha 128 over alpha 0 keeps the colour's channels",
       {clear, clear, clear, clear, clear, clear, clear, clear, clear}, false,
       R"({"x":0,"y":0,"color":"#FF000080"})", std::vector<std::uint32_t>(9, 0x80FF0000)},
      {"tolerance 0 joins transparent pixels of any colour",
       {0x00123456, 0x00FFFFFF, blue, 0x00000001, blue, clear, blue, clear, 0x00ABCDEF}, false,
       R"({"x":0,"y":0,"color":"#FF0000"})", {red, red, blue, red, blue, clear, blue, clear, 0x00ABCDEF}},
      {"corners keep contiguous regions apart", {clear, blue, clear, blue, clear, blue, clear, blue, clear}, false,
       R"({"x":0,"y":0,"color":"#FF0000"})", {red, blue, clear, blue, clear, blue, clear, blue, clear}},
      {"a global fill joins them", {clear, blue, clear, blue, clear, blue, clear, blue, clear}, false,
       R"({"x":0,"y":0,"color":"#FF0000","contiguous":false})", {red, blue, red, blue, red, blue, red, blue, red}},
      {"colour alpha 0 changes nothing", {clear, clear, clear, clear, clear, clear, clear, clear, clear}, false,
       R"({"x":0,"y":0,"color":"#FF0000","opacity":0})", std::vector<std::uint32_t>(9, clear)},
      {"behind leaves opaque pixels and fills transparent ones",
       {blue, clear, clear, clear, clear, clear, clear, clear, blue}, false,
       R"({"x":1,"y":0,"color":"#FF0000","behind":true})", {blue, red, red, red, red, red, red, red, blue}},
      {"behind goes under partial transparency", {0x80000000, 0x80000000, blue, blue, blue, blue, blue, blue, blue},
       false, R"({"x":0,"y":0,"color":"#FF0000","behind":true})",
       {0xFF7F0000, 0xFF7F0000, blue, blue, blue, blue, blue, blue, blue}},
      {"alpha locked keeps every alpha and every transparent pixel",
       {0x80000000, 0x80000000, 0x00000000, 0x80000000, blue, blue, blue, blue, blue}, true,
       R"({"x":0,"y":0,"color":"#FF0000","tolerance":255})",
       {0x80FF0000, 0x80FF0000, 0x00000000, 0x80FF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}},
      {"tolerance compares premultiplied channels",
       {0xFF101010, 0xFF141414, 0xFF181818, 0xFF1C1C1C, 0xFF202020, 0xFF242424, 0xFF282828, 0xFF2C2C2C, 0xFF303030},
       false, R"({"x":0,"y":0,"color":"#FF0000","tolerance":12})",
       {red, red, red, red, 0xFF202020, 0xFF242424, 0xFF282828, 0xFF2C2C2C, 0xFF303030}},
      {"refilling with the seed's own colour changes nothing", std::vector<std::uint32_t>(9, red), false,
       R"({"x":2,"y":2,"color":"#FF0000"})", std::vector<std::uint32_t>(9, red)},
      {"a translucent fill over its own result stops at pixels it painted",
       std::vector<std::uint32_t>(9, clear), false, R"({"x":0,"y":0,"color":"#00000001","tolerance":255})",
       std::vector<std::uint32_t>(9, 0x01000000)},
  };
  for (const Case& c : cases) {
    TestHost host(3, 3);
    host.pixels = c.before;
    host.alpha_locked = c.alpha_locked;
    const Reply reply = host.call("fill", c.input);
    // The reply gives the layer size even for rows where no pixel changes, so it cannot be used to
    // tell whether anything was painted.
    EXPECT_EQ(reply.text, R"({"height":3,"width":3})") << c.name;
    EXPECT_EQ(host.pixels, c.after) << c.name;
  }
}

// Filling behind has to raise the alpha of transparent pixels, which an alpha lock forbids, so the
// two cannot be combined. The refusal must come before any edit reaches the host.
TEST(DirectFill, BehindOnAnAlphaLockedLayerIsRefused) {
  TestHost host(2, 2);
  host.alpha_locked = true;
  EXPECT_EQ(host.call("fill", R"({"x":0,"y":0,"color":"#FF0000","behind":true})").error(),
            "Unlock layer transparency before filling behind existing paint.");
  EXPECT_TRUE(host.edits.empty());
}

TEST(ColorFill, NormalAndAlphaLocked) {
  TestHost host(3, 1);
  // One pixel each of alpha 0, 128 and 255. The first takes the fill's own channels and alpha, and
  // the last stays opaque with red 255 x 128 / 255 = 128, or 0x80.
  host.pixels = {0, 0x80FFFFFF, 0xFF000000};
  ASSERT_EQ(host.call("fill_color", R"({"color":"#FF000080"})").status, 0);
  // The middle pixel: A' = 128 + (127 x 128 + 127) / 255 = 192, green (127 x 128 x 255 + 192 x 127) / (192 x 255) = 85.
  EXPECT_EQ(host.pixels, (std::vector<std::uint32_t>{0x80FF0000, 0xC0FF5555, 0xFF800000}));
  TestHost locked(3, 1);
  locked.alpha_locked = true;
  // The first pixel is transparent but has non-zero channels, so the test can see that a locked
  // fill leaves even those hidden channels alone.
  locked.pixels = {0x00ABCDEF, 0x80FFFFFF, 0xFF000000};
  ASSERT_EQ(locked.call("fill_color", R"({"color":"#FF000080"})").status, 0);
  // Under the lock, the fill's alpha only mixes the channels and the pixel's alpha stays as it
  // was. In the middle pixel, green goes from 255 to 255 x 127 / 255 = 127, or 0x7F, while alpha
  // remains 0x80 instead of rising to 0xC0 as it does without the lock.
  EXPECT_EQ(locked.pixels, (std::vector<std::uint32_t>{0x00ABCDEF, 0x80FF7F7F, 0xFF800000}));
}

}  // namespace
}  // namespace tavelu::native_paint::testing
