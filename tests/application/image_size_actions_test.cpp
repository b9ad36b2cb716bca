// Image size through the executor with the painting library this build
// made: every layer, raster mask and selection plane against a NumPy
// transcription of the three resampling methods, the document info kept,
// one undo step, and the refusals of a library that lacks a kernel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "application/geometry/geometry_session.h"
#include "engine/geometry/geometry_changes.h"
#include "geometry_fixture.h"
#include "reference_script.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::GeometrySession;
using testing::Noise;

// Writes the samples as raw bytes in memory order, with no header, so the reader must know the
// size and type from the job. The stream is a temporary that closes at the end of the statement,
// so the file is complete before the script starts. The allocator is a parameter so that vectors
// with a custom one are accepted too.
template <typename Sample, typename Allocator>
void write_plane(const fs::path& path, const std::vector<Sample, Allocator>& samples) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(Sample)));
}

template <typename Sample>
std::vector<Sample> read_plane(const fs::path& path, std::size_t count) {
  // The samples start at zero, so a short or missing file leaves zeros in the rest, and the vector
  // still has the count that the comparison expects.
  std::vector<Sample> samples(count);
  std::ifstream(path, std::ios::binary)
      .read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(count * sizeof(Sample)));
  return samples;
}

// Pixels of every kind: a quarter transparent with stray colour bits, a
// quarter opaque, the rest of any alpha.
void paint_noise(std::vector<std::uint32_t>& pixels, std::uint32_t seed) {
  Noise noise(seed);
  for (std::uint32_t& pixel : pixels) {
    const std::uint32_t bits = noise.next();
    // The top two bits choose the kind: 0 is transparent, 1 opaque, 2 and 3 any alpha. That alpha
    // comes from the eight bits just below, so the choice of kind does not skew it. For example
    // 0x80400000 gives kind 2 and alpha 1.
    const std::uint32_t kind = bits >> 30;
    const std::uint32_t alpha = kind == 0 ? 0u : kind == 1 ? 255u : (bits >> 22) & 0xFFu;
    // A second draw fills the colour bits, also under alpha 0, so a method that lets hidden colour
    // leak into its neighbours gives a different result.
    pixel = (alpha << 24) | (noise.next() & 0xFFFFFFu);
  }
}

struct ResizeCase {
  const char* method;
  std::uint64_t sw, sh, dw, dh;
};

TEST(ImageResizeReference, LayersMasksAndSelectionsMatchThePythonTranscription) {
  // The sizes cover shrinking one axis while enlarging the other (37x23 to 16x41), a source one
  // pixel wide, an exact halving (4x4 to 2x2) and a width that stays the same (40x30 to 40x7).
  const std::vector<ResizeCase> cases = {
      {"nearest", 37, 23, 16, 41}, {"nearest", 20, 20, 7, 9},   {"nearest", 3, 2, 2, 5},
      {"bilinear", 37, 23, 16, 41}, {"bilinear", 5, 4, 23, 17}, {"bilinear", 64, 48, 13, 11},
      {"bilinear", 1, 9, 5, 3},    {"area", 37, 23, 16, 41},    {"area", 64, 48, 13, 11},
      {"area", 4, 4, 2, 2},        {"area", 40, 30, 40, 7},     {"area", 3, 8, 2, 24},
  };
  const fs::path folder = make_temp_folder("tavelu-image-resize");
  ASSERT_FALSE(folder.empty());
  json::Value jobs = json::Value::array();
  struct Expected {
    std::vector<fs::path> outputs;
  };
  // The sessions outlive the first loop, because the resize runs only after the script has
  // produced the results of all cases.
  std::vector<std::unique_ptr<GeometrySession>> sessions;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const ResizeCase& c = cases[k];
    auto fixture = std::make_unique<GeometrySession>(c.sw, c.sh);
    fixture->grow_to(2);
    engine::Document& d = fixture->document();
    // Seeds 3k+1, 3k+2 and 3k+3 give each layer and mask its own noise: 1, 2, 3 for the first
    // case, 4, 5, 6 for the next.
    paint_noise(d.layers.rasters[0].pixels, static_cast<std::uint32_t>(3 * k + 1));
    paint_noise(d.layers.rasters[1].pixels, static_cast<std::uint32_t>(3 * k + 2));
    Noise noise(static_cast<std::uint32_t>(3 * k + 3));
    std::vector<std::uint8_t> mask(c.sw * c.sh);
    for (std::uint8_t& sample : mask) sample = static_cast<std::uint8_t>(noise.next() >> 24);
    fixture->add_mask(fixture->layer_ids()[0], mask);
    // The second layer's mask is uniform and gets no job for the script, since its expected result
    // is simply the same value.
    fixture->add_mask(fixture->layer_ids()[1], engine::MaskPlane::Uniform{77});
    d.selection.current = fixture->random_selection(static_cast<std::uint32_t>(100 + k));
    d.selection.previous = fixture->random_selection(static_cast<std::uint32_t>(200 + k));
    // The pixels above were written straight into the rasters and not through an action, so the
    // damage has to be marked by hand.
    engine::mark_document_fully_damaged(d);

    // Adds one job for the script and returns the path of its input, so the same call that lists a
    // plane also says where to write it. The first case's bottom layer goes to "0-layer0.in" and
    // is expected back in "0-layer0.out".
    const auto job = [&](const char* kind, const std::string& name) {
      const fs::path in = folder / (std::to_string(k) + "-" + name + ".in");
      jobs.push_back({{"method", c.method}, {"sw", c.sw}, {"sh", c.sh}, {"dw", c.dw}, {"dh", c.dh},
                      {"kind", kind}, {"in", in.string()},
                      {"out", (folder / (std::to_string(k) + "-" + name + ".out")).string()}});
      return in;
    };
    write_plane(job("rgba", "layer0"), d.layers.rasters[0].pixels);
    write_plane(job("rgba", "layer1"), d.layers.rasters[1].pixels);
    write_plane(job("a8", "mask"), mask);
    write_plane(job("a8", "current"), d.selection.current->coverage);
    write_plane(job("a8", "previous"), d.selection.previous->coverage);
    // Moving the pointer leaves the session itself where it is. The inputs are all on disk by now,
    // taken before the resize changes the document.
    sessions.push_back(std::move(fixture));
  }
  const fs::path jobs_file = folder / "jobs.json";
  std::ofstream(jobs_file) << json::to_text(jobs).value();
  // One run of the script handles all the jobs and answers with one line. Without that line the
  // outputs cannot be relied on, so the test stops here.
  const auto answers = tavelu::testing::reference_json_lines("tests/application/reference/image_resize.py " +
                                                             jobs_file.string());
  ASSERT_EQ(answers.size(), 1u) << "the NumPy reference did not run";

  for (std::size_t k = 0; k < cases.size(); ++k) {
    const ResizeCase& c = cases[k];
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
                 std::to_string(c.dw) + "x" + std::to_string(c.dh));
    GeometrySession& fixture = *sessions[k];
    // The lock is off because many cases change the two axes by different factors, and a locked
    // ratio could not reach the size asked for.
    fixture.ok("canvas.image_size", {{"width", c.dw}, {"height", c.dh}, {"lock_aspect", false}, {"method", c.method}});
    const engine::Document& d = fixture.document();
    // Fatal, because the planes below are read with a count taken from these sizes.
    ASSERT_EQ(d.width, c.dw);
    ASSERT_EQ(d.height, c.dh);
    const std::size_t count = c.dw * c.dh;
    const auto expected = [&](const std::string& name) { return folder / (std::to_string(k) + "-" + name + ".out"); };
    // The comparison is exact, sample by sample, so the painting library and the reference must
    // also round alike.
    EXPECT_EQ(d.layers.rasters[0].pixels, read_plane<std::uint32_t>(expected("layer0"), count));
    EXPECT_EQ(d.layers.rasters[1].pixels, read_plane<std::uint32_t>(expected("layer1"), count));
    EXPECT_EQ(fixture.mask_samples(0), read_plane<std::uint8_t>(expected("mask"), count));
    // A uniform mask stays one value.
    ASSERT_TRUE(d.masks.planes[1].is_uniform());
    // std::get throws if the plane holds another form, which is why the check for a uniform plane
    // just before is fatal.
    EXPECT_EQ(std::get<engine::MaskPlane::Uniform>(d.masks.planes[1].samples).value, 77);
    EXPECT_EQ(d.selection.current->coverage, read_plane<std::uint8_t>(expected("current"), count));
    EXPECT_EQ(d.selection.previous->coverage, read_plane<std::uint8_t>(expected("previous"), count));
  }
  fs::remove_all(folder);
}

TEST(ImageSize, TheAspectLockAndTheResolutionKept) {
  GeometrySession fixture(1000, 750);
  // Without lock_aspect in the arguments the ratio is kept: 333 * 750 / 1000 is 249.75, which
  // rounds to 250.
  const json::Value state = fixture.ok("canvas.image_size", {{"width", 333}});
  EXPECT_EQ(state["width"], 333);
  EXPECT_EQ(state["height"], 250);

  GeometrySession hundred(100, 100);
  hundred.ok("canvas.resolution", {{"resolution_ppi", 100}});
  hundred.ok("canvas.image_size", {{"width", 200}, {"method", "area"}});
  const json::Value info = hundred.ok("canvas.info");
  EXPECT_EQ(info["resolution_ppi"], 100);
  EXPECT_EQ(info["width"], 200);
  // The resolution stays at 100 pixels per inch, so the printed size grows with the pixels: 200 /
  // 100 * 25.4 mm = 50.8 mm.
  EXPECT_DOUBLE_EQ(info["width_mm"].get<double>(), 50.8);
}

TEST(ImageSize, OneUndoRestoresTheWholeDocument) {
  GeometrySession fixture(30, 20);
  fixture.furnish(testing::ContentBox{2, 2, 28, 18}, true);
  // A density stored in pixels per metre, about 72 per inch, gives the document info something
  // specific to lose. The whole info is compared after each resize.
  fixture.document().document_info.png_density =
      engine::StoredDensity{2835, 2835, engine::StoredDensity::Unit::kMeter};
  const std::string before = fixture.geometry_digest();
  // A copy, not a reference, so it still holds the old values after the document has been resized.
  const engine::DocumentInfo info = fixture.document().document_info;
  for (const char* method : {"nearest", "bilinear", "area"}) {
    SCOPED_TRACE(method);
    const std::uint64_t steps = fixture.undo_steps();
    fixture.ok("canvas.image_size", {{"width", 45}, {"height", 11}, {"lock_aspect", false}, {"method", method}});
    // Layers, masks, selections and size must go into a single step. With more than one, the
    // single undo below would bring back just part of the document.
    EXPECT_EQ(fixture.undo_steps(), steps + 1);
    EXPECT_EQ(fixture.document().document_info, info);
    // The previous selection is resized along with the current one; left at width 30 it would no
    // longer fit the canvas.
    EXPECT_EQ(fixture.document().selection.previous->width, 45u);
    const std::string after = fixture.geometry_digest();
    fixture.ok("history.undo");
    EXPECT_EQ(fixture.geometry_digest(), before);
    fixture.ok("history.redo");
    EXPECT_EQ(fixture.geometry_digest(), after);
    // Goes back to the starting document, so the next method is measured against the same digest
    // and does not resize an already resized canvas.
    fixture.ok("history.undo");
  }
}

TEST(ImageSize, AnEnlargedNoisySelectionOverflowsItsPackedForm) {
  GeometrySession fixture(300, 300);
  fixture.document().selection.current = fixture.random_selection(5);
  const std::string before = fixture.geometry_digest();
  // The locked ratio makes this 2400x2400, or 5,760,000 samples against 90,000 before. Noise
  // compresses poorly, so the packed selection passes its limit, and the digest shows that the
  // refusal left the document as it was.
  EXPECT_EQ(fixture.refusal("canvas.image_size", {{"width", 2400}}),
            (ActionError{"image_size", "Selection exceeds the compressed metadata limit"}));
  EXPECT_EQ(fixture.geometry_digest(), before);
}

// The engine's resize with the library's tables, some taken away.
TEST(ImageSize, ALibraryWithoutAKernelRefusesBeforeAnythingChanges) {
  GeometrySession fixture(40, 30);
  fixture.grow_to(2);
  const GeometryKernelsHold painting = geometry_kernels(fixture.session);
  ASSERT_TRUE(painting.kernels.resample != nullptr);
  engine::ImageResizePlan plan;
  plan.source_width = 40;
  plan.source_height = 30;
  plan.width = 20;
  plan.height = 15;
  plan.layer_count = 2;
  plan.info = fixture.document().document_info;
  plan.method = engine::ImageResampleMethod::area;

  // The tables are copied by value, so clearing a slot in a copy leaves the session's own table
  // intact. Each copy lacks one thing: the area capability, the A8 slot or the RGBA slot.
  ResampleTableV1 without_area = *painting.kernels.resample;
  without_area.capabilities = 0;
  ResampleTableV1 without_a8 = *painting.kernels.resample;
  without_a8.resample_a8 = nullptr;
  ResampleTableV1 without_rgba = *painting.kernels.resample;
  without_rgba.resample = nullptr;
  // Copies the kernels and swaps in the given table. The result keeps the pointer, so the local
  // tables above must live until the last case has run.
  const auto with = [&](const ResampleTableV1* table) {
    engine::GeometryKernels kernels = painting.kernels;
    kernels.resample = table;
    return kernels;
  };
  engine::GeometryKernels no_library;
  engine::GeometryKernels no_sampler = painting.kernels;
  no_sampler.a8_sampler = nullptr;
  struct Case {
    const char* name;
    engine::GeometryKernels kernels;
    engine::ImageResampleMethod method;
    bool selection;
    bool mask;
    std::string message;
  };
  // The order matters. A selection or mask, once added, stays in the fixture for later cases, so
  // the cases that need neither come first and the one with a mask comes last.
  const std::vector<Case> cases = {
      {"no library", no_library, engine::ImageResampleMethod::nearest, false, false, "Painting library is unavailable"},
      {"no resample table", with(nullptr), engine::ImageResampleMethod::nearest, false, false,
       "Painting library does not support image resampling"},
      {"no area", with(&without_area), engine::ImageResampleMethod::area, false, false,
       "Painting library does not support area resampling; rebuild matching plugins"},
      {"no RGBA slot", with(&without_rgba), engine::ImageResampleMethod::bilinear, false, false,
       "Painting library does not support image resampling"},
      {"no A8 slot with a selection", with(&without_a8), engine::ImageResampleMethod::bilinear, true, false,
       "Painting library does not support selection resample"},
      {"masks without the A8 sampler", no_sampler, engine::ImageResampleMethod::nearest, true, true,
       "Painting library does not support raw raster-mask geometry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.selection && !fixture.document().selection.current)
      fixture.document().selection.current = fixture.random_selection(1);
    if (c.mask) fixture.add_mask(fixture.layer_ids()[0], engine::MaskPlane::Uniform{255});
    plan.method = c.method;
    // The plan's mask count has to follow the document, which gains a mask in the last case.
    plan.raster_mask_count = fixture.document().masks.state.items.size();
    // Taken after the selection and mask are in place, so a difference below can come only from
    // the resize itself.
    const std::string before = fixture.geometry_digest();
    EXPECT_EQ(engine::resample_document(c.kernels, fixture.document(), plan).error(), c.message);
    EXPECT_EQ(fixture.geometry_digest(), before);
  }
  // Without raster masks nothing asks for the A8 sampler.
  GeometrySession plain(40, 30);
  plain.document().selection.current = plain.random_selection(2);
  const GeometryKernelsHold held = geometry_kernels(plain.session);
  engine::GeometryKernels kernels = held.kernels;
  kernels.a8_sampler = nullptr;
  plan.method = engine::ImageResampleMethod::bilinear;
  // The plan is reused from the first document, so the counts are set again to fit this one, which
  // has a single layer and no masks. The sizes still hold, as both start at 40x30.
  plan.layer_count = 1;
  plan.raster_mask_count = 0;
  EXPECT_TRUE(engine::resample_document(kernels, plain.document(), plan).ok());
  EXPECT_EQ(plain.document().width, 20u);
  engine::CanvasGeometryPlan turn;
  turn.reorients = true;
  turn.kernel_operation = TAVELU_GEOMETRY_ROTATE_CLOCKWISE;
  turn.width = 30;
  turn.height = 20;
  turn.info = plain.document().document_info;
  EXPECT_TRUE(engine::reorient_document(kernels, plain.document(), turn).ok());
  // Turning and reframing must also do without the A8 sampler when there are no masks. The reframe
  // moves the content by a negative offset on both axes and leaves a 10x10 canvas.
  EXPECT_TRUE(engine::reframe_document(kernels, plain.document(), 10, 10, -3, -4).ok());
  EXPECT_EQ(plain.document().width, 10u);
}

}  // namespace
}  // namespace tavelu::application
