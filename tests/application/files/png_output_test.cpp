// The PNG output operations through the executor: export with its digest,
// density, journal context and refusals; the plan, previews and snapshots;
// the desktop's export dialog request.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "application/session/dispatcher.h"
#include "application/session_fixture.h"
#include "common/base64.h"
#include "common/hex_digest.h"
#include "png_reading.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::error_of;
using testing::failed_first;
using testing::SessionFixture;

// Hashes the file as it stands on disk with OpenSSL, apart from the digest the export answers. A
// file that cannot be opened reads as empty and gives the digest of no bytes, which then fails the
// comparison.
std::string file_sha256(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(stream)), {});
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return hex_digest_string(digest);
}

class PngOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-output");
    ASSERT_FALSE(folder_.empty());
    for (auto [id, operation] : {std::pair{"canvas.export", Operation::export_},
                                 {"canvas.export.plan", Operation::export_plan},
                                 {"canvas.export.preview", Operation::export_preview},
                                 {"canvas.snapshot", Operation::render},
                                 {"canvas.export.open", Operation::export_dialog}})
      fixture_.registry.add_builtin(id, operation);
    // Some paint: a stroke of the scripted tool and a half-transparent corner.
    ASSERT_TRUE(fixture_.run("canvas.stroke", json::Value{{"points", {{{"x", 3}, {"y", 3}}, {{"x", 40}, {"y", 20}}}}})
                    .ok());
    // Written straight into the layer, not through an operation. display.composite is another
    // buffer, so finding this word at composite()[0] after an export shows that the composite was
    // rebuilt from the layer. Alpha 0x80 would also reveal a lost or premultiplied transparency,
    // which opaque paint would not.
    fixture_.session.document.layers.rasters[0].pixels[0] = 0x80FF0000u;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // For operations that must succeed: it hands back only the "result" member of the answer, and a
  // refusal is recorded as a test failure and gives a null value. Tests that expect a refusal call
  // fixture_.run themselves.
  json::Value run(const std::string& id, json::Value args = json::Value::object()) {
    auto result = fixture_.run(id, std::move(args));
    EXPECT_TRUE(result.ok()) << error_of(result).code << ": " << error_of(result).message;
    return result.ok() ? result.value()["result"] : json::Value();
  }
  const std::vector<std::uint32_t>& composite() { return fixture_.session.document.display.composite; }

  SessionFixture fixture_{48, 30};
  fs::path folder_;
};

TEST_F(PngOutput, ExportWritesTheCompositeAndAnswersItsDigest) {
  const fs::path target = folder_ / "art.png";
  const json::Value result = run("canvas.export", json::Value{{"path", target.string()}});
  EXPECT_EQ(result["path"], target.string());
  EXPECT_EQ(result["sha256"], file_sha256(target));
  EXPECT_EQ(result["width"], 48);
  EXPECT_EQ(result["height"], 30);
  EXPECT_EQ(result["source_width"], 48);
  // No width or height was asked for, so the output keeps the source's size; the method is still
  // answered, with its default.
  EXPECT_EQ(result["identity"], true);
  EXPECT_EQ(result["method"], "area");
  EXPECT_EQ(result["estimated_output_bytes"], 48 * 30 * 4);
  const nlohmann::json read = testing::read_png_file(target);
  EXPECT_TRUE(testing::decodes_to(read, composite()));
  EXPECT_EQ(composite()[0], 0x80FF0000u);
  EXPECT_TRUE(read["phys"].is_null());
  // The export's journal context went to the journal hook with the action.
  EXPECT_FALSE(fixture_.session.journal_context.has_value());
  // The target has to be the only entry, so a temporary file left beside it fails the test.
  std::vector<std::string> in_folder;
  for (const auto& entry : fs::directory_iterator(folder_)) in_folder.push_back(entry.path().filename().string());
  EXPECT_EQ(in_folder, std::vector<std::string>{"art.png"});
}

TEST_F(PngOutput, TheExportLeavesItsContextForTheJournal) {
  const fs::path target = folder_ / "art.png";
  ASSERT_TRUE(run("canvas.resolution", json::Value{{"resolution_ppi", 300}}).is_object());
  // Calling the dispatcher directly skips what fixture_.run does around the operation, where the
  // context is passed on and cleared, as the test before shows. The method differs from the
  // default, so a context that recorded the default would be noticed.
  const auto answered = dispatch_builtin_operation(fixture_.session, Operation::export_,
                                                   json::Value{{"path", target.string()}, {"method", "nearest"}});
  ASSERT_TRUE(answered.ok()) << answered.error().message;
  ASSERT_TRUE(fixture_.session.journal_context.has_value());
  const json::Value& context = (*fixture_.session.journal_context)["export"];
  EXPECT_EQ(context["path"], target.string());
  EXPECT_EQ(context["sha256"], file_sha256(target));
  EXPECT_EQ(context["width"], 48);
  EXPECT_EQ(context["height"], 30);
  EXPECT_EQ(context["method"], "nearest");
  EXPECT_EQ(context["document_info"]["resolution_ppi"], 300);
}

TEST_F(PngOutput, DensityFollowsTheDocumentInfo) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> resolution;
    std::optional<engine::StoredDensity> stored;
    nlohmann::json phys;
  };
  // The value per metre is ppi / 0.0254, rounded to the nearest: 72 gives 2834.6 and so 2835, 300
  // gives 11811.02 and so 11811, 1 gives 39.4 and so 39. An explicit 72 gets a chunk while the
  // default 72 gets none, so the explicit mark decides, not the number. A stored density comes out
  // as it went in, unit included.
  const std::vector<Case> cases = {
      {"default 72", std::nullopt, std::nullopt, nullptr},
      {"explicit 72", 72, std::nullopt, {2835, 2835, 1}},
      {"300", 300, std::nullopt, {11811, 11811, 1}},
      {"1", 1, std::nullopt, {39, 39, 1}},
      {"stored", std::nullopt, engine::StoredDensity{3000, 4000, engine::StoredDensity::Unit::kUnspecified},
       {3000, 4000, 0}},
  };
  int file = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine::DocumentInfo& info = fixture_.session.document.document_info;
    // The cases share one session; this reset keeps the resolution or density of one case out of
    // the next.
    info = engine::DocumentInfo{};
    if (test.resolution) {
      info.resolution_ppi = *test.resolution;
      info.resolution_explicit = true;
    }
    info.png_density = test.stored;
    const fs::path target = folder_ / ("out" + std::to_string(file++) + ".png");
    run("canvas.export", json::Value{{"path", target.string()}});
    EXPECT_EQ(testing::read_png_file(target)["phys"], test.phys);
    // The previews carry the same density.
    const json::Value preview = run("canvas.export.preview");
    const auto bytes = decode_canonical_base64(preview["data"].get<std::string>(), std::size_t{1} << 30);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(testing::read_png_bytes(*bytes, folder_ / "preview.png")["phys"], test.phys);
  }
}

TEST_F(PngOutput, PreviewAndSnapshotAreTheSameData) {
  const json::Value preview = run("canvas.export.preview");
  const json::Value snapshot = run("canvas.snapshot");
  // The base64 text is compared too, so two encodings of the same picture have to give the same
  // bytes.
  EXPECT_EQ(preview, snapshot);
  EXPECT_EQ(preview["mimeType"], "image/png");
  const auto bytes = decode_canonical_base64(preview["data"].get<std::string>(), std::size_t{1} << 30);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(testing::decodes_to(testing::read_png_bytes(*bytes, folder_ / "preview.png"), composite()));
  EXPECT_FALSE(preview.contains("path"));
}

TEST_F(PngOutput, RefusalsOfExport) {
  const fs::path project = folder_ / "drawing.dat";
  // The name is .dat and no such file is on disk, so the session's path alone causes the first
  // refusal.
  fixture_.session.file_path = project;
  EXPECT_EQ(error_of(fixture_.run("canvas.export", json::Value{{"path", project.string()}})),
            (ActionError{"project_overwrite", failed_first("PNG export cannot replace a native project")}));
  EXPECT_EQ(error_of(fixture_.run("canvas.export", json::Value{{"path", (folder_ / "x.png.").string()}})).code,
            "invalid_export_path");
  EXPECT_EQ(error_of(fixture_.run("canvas.export", json::Value{{"path", (folder_ / "x.tvl").string()}})).code,
            "project_overwrite");
  // Dispatched directly, the error comes bare, without the wording failed_first adds for the calls
  // made through fixture_.run. A path of the wrong type is answered like a missing one.
  EXPECT_EQ(dispatch_builtin_operation(fixture_.session, Operation::export_, json::Value{{"path", 7}}).error(),
            (ActionError{"invalid_arguments", "Missing path"}));
  // Another size needs the painting library's resampling; this session's scripted one has none.
  EXPECT_EQ(error_of(fixture_.run("canvas.export", json::Value{{"path", (folder_ / "a.png").string()},
                                                               {"width", 10}})),
            (ActionError{"export_resample", failed_first("Painting library does not support image resampling")}));

  // During a contact the export waits; its plan does not.
  ASSERT_TRUE(fixture_.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 2}, {"y", 2}}).ok());
  EXPECT_EQ(error_of(fixture_.run("canvas.export", json::Value{{"path", (folder_ / "b.png").string()}})),
            (ActionError{"stroke_active", failed_first("Finish the current contact before exporting")}));
  const json::Value plan = run("canvas.export.plan");
  EXPECT_EQ(plan["estimated_output_bytes"], 48 * 30 * 4);
  EXPECT_EQ(plan["revision"], fixture_.session.revision);
  // No refusal above may leave a file behind, finished or temporary, and the plan must not write
  // one either.
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(PngOutput, TheDialogIsTheDesktopsAndQueued) {
  EXPECT_EQ(error_of(fixture_.run("canvas.export.open")),
            (ActionError{"ui_unavailable", failed_first("Export options require the desktop")}));
  fixture_.session.client_name = desktop_client;
  // 127 entries leave one free place in a queue of 128, so the request is accepted as the last one
  // that fits.
  for (int i = 0; i < 127; ++i) ASSERT_TRUE(fixture_.session.presentation.push(json::Value{{"id", i}}).ok());
  const json::Value parameters{{"method", "bilinear"}};
  const json::Value queued = run("canvas.export.open", json::Value{{"parameters", parameters}});
  EXPECT_EQ(queued["queued"], true);
  EXPECT_EQ(queued["plan"]["method"], "bilinear");
  EXPECT_EQ(fixture_.session.presentation.size(), 128u);
  // take_all empties the queue, which the 128 pushes below rely on. The request stands last,
  // behind the earlier entries, and carries the caller's parameters unchanged, while the plan went
  // into the answer only.
  EXPECT_EQ(fixture_.session.presentation.take_all().back(),
            (json::Value{{"id", "canvas.export.open"}, {"value", parameters}}));
  // With the last place taken, the same request is refused, even for the desktop client.
  for (int i = 0; i < 128; ++i) ASSERT_TRUE(fixture_.session.presentation.push(json::Value{{"id", i}}).ok());
  EXPECT_EQ(error_of(fixture_.run("canvas.export.open")).code, "presentation_queue_full");
}

}  // namespace
}  // namespace tavelu::application
