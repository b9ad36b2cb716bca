// The native project file: files built byte by byte in Python for every
// version and refusal, the header limits before any plane is allocated,
// what the writer puts in a file (read back by the Python reader and by
// ours), and where it writes: the temporary file, its rename, and what a
// save may replace.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "application/files/byte_source.h"
#include "application/files/open_file.h"
#include "application/files/project_format.h"
#include "application/files/project_reader.h"
#include "application/files/project_replay_head.h"
#include "application/files/project_writer.h"
#include "common/base64.h"
#include "common/sha256.h"
#include "engine/composition/derivation.h"
#include "engine/document/install_state.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/validation.h"
#include "engine/replay/journal_constants.h"
#include "platform/journal_file.h"
#include "reference_script.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;

// A failed decode is recorded with EXPECT and an empty vector comes back, since ASSERT would need
// a function returning void. The caller's comparison then goes on with no bytes, so one bad text
// can show up as two failures.
std::vector<std::uint8_t> base64_bytes(const nlohmann::json& text) {
  auto bytes = decode_canonical_base64(text.get<std::string>(), std::size_t{1} << 30);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(std::vector<std::uint8_t>{});
}

// Copies the words in the machine's own byte order: on a little-endian machine 0x80020005 becomes
// 05 00 02 80. The pixel comparisons and the digests matched against Python's both rest on that
// order.
std::vector<std::uint8_t> word_bytes(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

// The high half of each byte comes first and leading zeros stay, so 0x0f gives "0f" and the text
// is always twice as long as the input.
std::string hex(std::span<const std::uint8_t> digest) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t byte : digest) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 15]);
  }
  return out;
}

// A file that cannot be opened gives an empty vector, just as an empty file does. Tests that
// compare two readings therefore depend on at least one of the files being known to have content.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file or cuts an existing one to nothing first. The stream is a temporary, so it is
// flushed and closed before the next statement reads the path. A failed write is not reported
// here.
void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets its own fixture object and folder, so the fixed names used below, such as a.tvl,
// cannot meet between tests. Whatever a test does to the folder must leave it removable for
// TearDown.
class ProjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-project");
    // A fatal failure here skips the test body. With an empty folder_ the paths built below would
    // be relative and land in the working directory.
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The Python reading of a file this program wrote.
  nlohmann::json python_reading(const fs::path& file) const {
    // The script gets the chain's initial value from the program's own constant as an argument.
    // The command is one string joined with spaces.
    const auto lines = testing::reference_json_lines("tests/application/files/project_files.py read " +
                                                     file.string() + " " + hex(engine::replay::kChainInitialValue));
    // Anything but exactly one line of output becomes a null json, which callers check before they
    // index it.
    return lines.size() == 1 ? lines[0] : nlohmann::json();
  }

  fs::path folder_;
};

// ---- reading -------------------------------------------------------------------

TEST_F(ProjectFiles, ReferenceFilesOpenOrRefuseWithTheirMessage) {
  // The script writes its files into the folder and prints one json line per case. A case carries
  // either the expected code and message, or the layers, masks, active index and replay flag of a
  // file that opens.
  const auto cases = testing::reference_json_lines("tests/application/files/project_files.py cases " +
                                                   (folder_ / "cases").string());
  // Without this, a script that printed nothing would leave the loop with no cases and the test
  // would pass.
  ASSERT_FALSE(cases.empty()) << "the case generator did not run";
  for (const nlohmann::json& test : cases) {
    SCOPED_TRACE(test["name"].get<std::string>());
    auto opened = open_image_or_project_file(test["file"].get<std::string>());
    if (test.contains("message")) {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error().code, test["code"].get<std::string>());
      EXPECT_EQ(opened.error().message, test["message"].get<std::string>());
      // A refused file has no document, so the checks below apply just to cases that open.
      continue;
    }
    ASSERT_TRUE(opened.ok()) << opened.error().code << ": " << opened.error().message;
    const engine::Document& document = opened->document;
    const nlohmann::json& layers = test["opens"];
    ASSERT_EQ(document.layers.rasters.size(), layers.size());
    for (std::size_t k = 0; k < layers.size(); ++k) {
      const engine::Raster& raster = document.layers.rasters[k];
      EXPECT_EQ(raster.visible, layers[k]["visible"].get<int>()) << "layer " << k;
      EXPECT_EQ(raster.opacity, layers[k]["opacity"].get<int>()) << "layer " << k;
      EXPECT_EQ(raster.blend_mode, 0u);
      // Comparing inside EXPECT_TRUE keeps the pixel bytes out of the failure text; the message
      // names the layer instead.
      EXPECT_TRUE(word_bytes(raster.pixels) == base64_bytes(layers[k]["pixels"])) << "pixels of layer " << k;
      EXPECT_EQ(document.layers.records[k].id, k + 1);
    }
    EXPECT_EQ(document.layers.active, test["active"].get<std::uint64_t>());
    EXPECT_FALSE(document.modified);
    const nlohmann::json& masks = test["masks"];
    ASSERT_EQ(document.masks.planes.size(), masks.size());
    for (std::size_t k = 0; k < masks.size(); ++k) {
      const engine::MaskPlane& plane = document.masks.planes[k];
      EXPECT_EQ(plane.id, masks[k]["id"].get<std::uint64_t>());
      // A case with a fill must come back as a Uniform, and one without as explicit samples, so
      // the form the reader chooses is checked along with the values.
      if (masks[k].contains("fill")) {
        EXPECT_EQ(plane.samples, engine::MaskPlane::Samples(engine::MaskPlane::Uniform{masks[k]["fill"].get<std::uint8_t>()}));
      } else {
        EXPECT_EQ(plane.samples, engine::MaskPlane::Samples(base64_bytes(masks[k]["samples"])));
      }
    }
    EXPECT_EQ(opened->saved_replay.has_value(), test["replay"].get<bool>());
  }
}

TEST_F(ProjectFiles, AVersionOneReferenceFileHasTheBlankDefaults) {
  const auto cases = testing::reference_json_lines("tests/application/files/project_files.py cases " +
                                                   (folder_ / "cases").string());
  ASSERT_FALSE(cases.empty());
  // Version 1 is expected to yield the defaults checked below: two layers take ids 1 and 2, the
  // next free id is 3, and the graph is empty and disabled. The cases are generated again because
  // every test has a new folder.
  auto opened = read_native_project(folder_ / "cases" / "v1.tvl");
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  const engine::Document& document = opened->document;
  EXPECT_EQ(document.layers.records, engine::fresh_layer_records(2));
  EXPECT_EQ(document.layers.next_layer_id, 3u);
  EXPECT_TRUE(document.compositing.graph.nodes.empty());
  EXPECT_FALSE(document.compositing.graph.enabled);
  EXPECT_EQ(document.document_info, engine::DocumentInfo{});
  EXPECT_FALSE(opened->saved_replay.has_value());
}

// A source that claims more bytes than it holds: a header the reader takes
// goes on to its first layer and meets the end of the input there.
TEST(ProjectHeader, LimitsAreCheckedBeforeAnyPlaneIsRead) {
  struct Case {
    std::uint32_t width, height, layers, active;
    bool accepted;
  };
  // The rows sit on both sides of each limit. 4096 x 1024 x 16 and 4096 x 4096 x 4 are both
  // 67,108,864 pixels and pass, while 4096 x 1025 x 16 is 67,174,400 and does not. Sixteen layers
  // pass and 17 or none fail; the active index must be below the layer count, so 2 of 2 fails; a
  // side of 0 or 4097 fails.
  const std::vector<Case> cases = {
      {4096, 1024, 16, 15, true}, {4096, 1025, 16, 0, false}, {4096, 4096, 4, 0, true},
      {4096, 4096, 5, 0, false},  {1, 1, 16, 0, true},          {1, 1, 17, 0, false},
      {1, 1, 0, 0, false},        {1, 1, 2, 2, false},          {0, 1, 1, 0, false},
      {1, 4097, 1, 0, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height) + "x" + std::to_string(test.layers));
    std::vector<std::uint8_t> bytes{'T', 'A', 'V', 'E', 'L', 'U', '0', '1'};
    // Each field goes in lowest byte first: 4096 becomes 00 10 00 00. With the eight bytes of the
    // signature the source holds 24 bytes and no layer data.
    for (const std::uint32_t field : {test.width, test.height, test.layers, test.active})
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(field >> (8 * k)));
    MemoryByteSource source(bytes);
    // The claimed size is the one that fits the header, so the size itself gives the reader no
    // reason to refuse and the outcome turns on the header's fields.
    const std::uint64_t size = project_size_range(1, project_layer_bytes(test.width, test.height, test.layers)).smallest;
    const auto read = read_native_project(source, size);
    ASSERT_FALSE(read.ok());
    // Both kinds of case fail, so the message is what tells them apart: running out of input means
    // the header was accepted, the other text means it was refused before any layer was read.
    EXPECT_EQ(read.error().message, test.accepted ? "failed to fill whole buffer" : "Invalid or oversized Tavelu project");
  }
}

TEST(ProjectHeader, SizeRangesOfEachVersion) {
  // Sixteen layers of 4096 x 1024 at four bytes a pixel, plus two bytes a layer: 16 x 16,777,218 =
  // 268,435,488.
  const std::uint64_t q = 16 * (4096 * 1024 * 4 + 2);
  EXPECT_EQ(project_size_range(1, q).smallest, 24 + q);
  EXPECT_EQ(project_size_range(1, q).largest, 24 + q);
  EXPECT_EQ(project_size_range(2, q).largest, q + 1048604);
  EXPECT_EQ(project_size_range(3, q).smallest, 36 + q);
  // Above the layers this is 36 + 2^20 + 2^30: the smallest version 3 file grown by the largest
  // metadata and the largest replay. The writer's refusal test below steps just past both limits.
  EXPECT_EQ(project_size_range(3, q).largest, q + 1074790436);
  EXPECT_EQ(project_size_range(4, q).smallest, 40 + q);
  EXPECT_EQ(project_size_range(4, q).largest, q + 1141899720);
}

// ---- writing -------------------------------------------------------------------

// n layers of distinct pixels on the linked default graph, as the layer
// actions leave them.
engine::Document layered_document(std::uint64_t width, std::uint64_t height, std::uint64_t layers) {
  // Pixel p of layer k is 0x80000000 with k from bit 16 and p below it, so pixel 5 of layer 2 is
  // 0x80020005. Past 65,536 pixels p runs into the bits of k and values repeat, but the layers
  // still differ from their first pixel on, so swapped layers are noticed.
  engine::Document document = engine::create_blank_document(width, height);
  // The rasters of the blank document go first, so that rasters, records and graph modes all count
  // exactly the requested layers.
  document.layers.rasters.clear();
  for (std::uint64_t k = 0; k < layers; ++k) {
    engine::Raster raster;
    raster.pixels.resize(width * height);
    for (std::uint64_t p = 0; p < raster.pixels.size(); ++p)
      raster.pixels[p] = static_cast<std::uint32_t>(0x80000000u | (k << 16) | p);
    document.layers.rasters.push_back(std::move(raster));
  }
  document.layers.records = engine::fresh_layer_records(layers);
  document.layers.next_layer_id = layers + 1;
  const std::vector<std::uint32_t> modes(layers, 0);
  document.compositing.graph = engine::default_linked_graph(modes);
  // Comes last because the state is derived from the layers and the graph set above.
  EXPECT_TRUE(engine::refresh_composition_state(document).ok());
  return document;
}

// Mask `id` of layer id; a layer has at most one.
void add_mask(engine::Document& document, std::uint64_t id, engine::MaskPlane::Samples samples) {
  // The same id serves as mask id and owner id, so it must be that of an existing layer, from 1 up
  // to the layer count, for the document to be writable.
  engine::MaskMetadata item;
  item.id = id;
  item.owner = {engine::MaskOwnerKind::kLayer, id};
  document.masks.state.items.push_back(item);
  // Set from the latest mask alone, so masks must be added in rising id order for the next id to
  // stay above all of them.
  document.masks.state.next_id = id + 1;
  // The metadata item and its plane are pushed together and so share an index. The writer refuses
  // a document where the two lists name different masks.
  document.masks.planes.push_back(engine::MaskPlane{std::move(samples), id, 0});
}

std::string layer_digest(const engine::Raster& raster) {
  const std::vector<std::uint8_t> bytes = word_bytes(raster.pixels);
  return hex(sha256(bytes));
}

TEST_F(ProjectFiles, TheWriterFollowsTheLayoutOfTheReferenceReader) {
  struct Case {
    const char* name;
    std::function<void(engine::Document&)> prepare;
    unsigned version;
    // Per mask record: its kind and, for kind 0, its fill.
    std::vector<std::pair<int, int>> masks;
  };
  const std::uint64_t w = 70, h = 3;
  // The version expected follows from the mask state: 3 while it is untouched, 4 as soon as there
  // is a mask. The last case has no mask left but a moved next id, and that alone must still give
  // version 4, or the id would be lost on saving.
  const std::vector<Case> cases = {
      {"plain", [](engine::Document&) {}, 3, {}},
      {"hidden and transparent layers",
       [](engine::Document& d) {
         d.layers.rasters[1].visible = 0;
         d.layers.rasters[2].opacity = 0;
         d.layers.active = 2;
       },
       3,
       {}},
      {"masks all 37, varied and uniform",
       [&](engine::Document& d) {
         // Explicit samples that are all 37 are expected as kind 0 with fill 37, the same record a
         // Uniform gets. In the second mask one sample of 210 differs, which is enough for kind 1;
         // its -1 is a filler that is never compared.
         add_mask(d, 1, engine::MaskPlane::Explicit(w * h, 37));
         engine::MaskPlane::Explicit varied(w * h, 0);
         varied[5] = 9;
         add_mask(d, 2, std::move(varied));
         add_mask(d, 3, engine::MaskPlane::Uniform{200});
       },
       4,
       {{0, 37}, {1, -1}, {0, 200}}},
      {"masks deleted, allocator kept", [](engine::Document& d) { d.masks.state.next_id = 5; }, 4, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine::Document document = layered_document(w, h, 3);
    test.prepare(document);
    // Set so that the check after the save can see the writer clear it.
    document.modified = true;
    const std::vector<std::uint8_t> replay = {'r', 'e', 'p', 'l', 'a', 'y'};
    // All cases save to the same path, so from the second one on the save also replaces an earlier
    // project.
    const fs::path target = folder_ / "a.tvl";
    auto written = write_native_project(document, target, replay);
    ASSERT_TRUE(written.ok()) << written.error().text;
    EXPECT_FALSE(document.modified);
    EXPECT_FALSE(fs::exists(folder_ / "a.tvl.tmp"));

    // Bytes as the Python reader sees them.
    const nlohmann::json python = python_reading(target);
    ASSERT_FALSE(python.is_null()) << "the Python reader failed";
    EXPECT_EQ(python["version"], test.version);
    EXPECT_TRUE(python["size_ok"].get<bool>());
    EXPECT_EQ(python["width"], w);
    EXPECT_EQ(python["active"], document.layers.active);
    ASSERT_EQ(python["layers"].size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(python["layers"][k]["visible"], document.layers.rasters[k].visible);
      EXPECT_EQ(python["layers"][k]["opacity"], document.layers.rasters[k].opacity);
      EXPECT_EQ(python["layers"][k]["sha256"], layer_digest(document.layers.rasters[k]));
    }
    EXPECT_EQ(python["metadata"].contains("raster_masks"), test.version == 4);
    EXPECT_EQ(python["metadata"]["layers"].size(), 3u);
    EXPECT_EQ(python["replay_length"], replay.size());
    if (test.version == 4) {
      ASSERT_EQ(python["masks"].size(), test.masks.size());
      for (std::size_t k = 0; k < test.masks.size(); ++k) {
        EXPECT_EQ(python["masks"][k]["id"], document.masks.planes[k].id);
        EXPECT_EQ(python["masks"][k]["kind"], test.masks[k].first);
        if (test.masks[k].first == 0) {
          EXPECT_EQ(python["masks"][k]["fill"], test.masks[k].second);
        }
      }
    }

    // And as ours reads them: the same planes, masks and state.
    auto read = read_native_project(target);
    ASSERT_TRUE(read.ok()) << read.error().message;
    const engine::Document& back = read->document;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(back.layers.rasters[k], document.layers.rasters[k]);
    EXPECT_EQ(back.layers.active, document.layers.active);
    EXPECT_EQ(back.masks.state, document.masks.state);
    ASSERT_EQ(back.masks.planes.size(), document.masks.planes.size());
    for (std::size_t k = 0; k < back.masks.planes.size(); ++k) {
      const auto& original = document.masks.planes[k].samples;
      const auto& reread = back.masks.planes[k].samples;
      // The mask of all 37 went in as explicit samples and returns as Uniform{37}. Kind 0 masks
      // are therefore compared with the expected fill, not with the original plane.
      if (test.masks[k].first == 0) {
        EXPECT_EQ(reread, engine::MaskPlane::Samples(engine::MaskPlane::Uniform{static_cast<std::uint8_t>(test.masks[k].second)}));
      } else {
        EXPECT_EQ(reread, original);
      }
    }
    ASSERT_TRUE(read->saved_replay.has_value());
    EXPECT_EQ(*read->saved_replay, replay);
  }
}

TEST_F(ProjectFiles, TheWriterRefusesBeforeTouchingAnything) {
  struct Case {
    const char* name;
    std::function<void(engine::Document&)> prepare;
    std::uint64_t replay_bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"mask of a missing owner",
       [](engine::Document& d) {
         add_mask(d, 1, engine::MaskPlane::Uniform{1});
         // The single layer has id 1, so owner 9 matches none.
         d.masks.state.items[0].owner.id = 9;
       },
       0, "Raster mask owner does not exist"},
      {"mask without its plane",
       [](engine::Document& d) {
         add_mask(d, 1, engine::MaskPlane::Uniform{1});
         d.masks.planes.clear();
       },
       0, "Raster mask metadata and raw plane identities differ"},
      {"oversized replay", [](engine::Document&) {}, (std::uint64_t{1} << 30) + 1,
       "Project replay exceeds the supported limit"},
      {"oversized metadata",
       [](engine::Document& d) { d.layers.records[0].name = std::string(std::size_t{1} << 20, 'n'); }, 0,
       "Project metadata exceeds the supported limit"},
  };
  // Stands in the target's place so that each refusal can be shown to leave it byte for byte as it
  // was.
  write_bytes(folder_ / "a.tvl", "TAVELU03 earlier");
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine::Document document = layered_document(4, 4, 1);
    test.prepare(document);
    document.modified = true;
    // Reserved, never touched: the length alone is refused.
    void* reserved = test.replay_bytes > 0 ? ::mmap(nullptr, test.replay_bytes, PROT_READ,
                                                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                                           : nullptr;
    // Cases without a replay leave the pointer null, which passes here because MAP_FAILED is a
    // different value. A null pointer with length 0 then makes a valid empty span.
    ASSERT_NE(reserved, MAP_FAILED);
    const std::span<const std::uint8_t> replay(static_cast<const std::uint8_t*>(reserved), test.replay_bytes);
    auto written = write_native_project(document, folder_ / "a.tvl", replay);
    // Unmapped before the assertions, since a failing ASSERT returns at once and would leave the
    // range reserved.
    if (reserved != nullptr) ::munmap(reserved, test.replay_bytes);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().text, test.message);
    EXPECT_TRUE(document.modified);
    EXPECT_EQ(file_bytes(folder_ / "a.tvl"), (std::vector<std::uint8_t>{'T', 'A', 'V', 'E', 'L', 'U', '0', '3', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_FALSE(fs::exists(folder_ / "a.tvl.tmp"));
  }
}

// A replay taken from a live journal as the file is written: only the
// journal's first bytes, then the rest, at the file's end whatever crosses
// the writer's buffers; a journal too short for it fails the save.
TEST_F(ProjectFiles, AJournalsBytesAreCopiedIntoTheFileAsItIsWritten) {
  // 9 MiB and 37 bytes, 9,437,221 in all, so the length is no round multiple of a power-of-two
  // buffer.
  std::vector<std::uint8_t> journal_bytes((std::size_t{9} << 20) + 37);
  std::uint32_t seed = 11;
  // The multiplication wraps modulo 2^32 and the top byte is kept. The fixed seed gives the same
  // bytes on every run, and their varied pattern lets a block copied twice or to the wrong place
  // show up.
  for (std::uint8_t& byte : journal_bytes) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  auto journal = platform::JournalFile::create_new(folder_ / "journal");
  ASSERT_TRUE(journal.ok());
  ASSERT_TRUE(journal->write_all_at(0, journal_bytes).ok());
  const std::vector<std::uint8_t> tail = {'t', 'a', 'i', 'l'};
  // Five bytes short of the journal, so a writer that copied the journal to its end would fail the
  // comparison.
  const std::uint64_t taken = journal_bytes.size() - 5;

  struct Case {
    const char* name;
    bool masks;
    std::uint64_t prefix;
  };
  const std::vector<Case> cases = {
      {"version 3, the journal's first bytes", false, taken},
      {"version 4, the journal's first bytes", true, taken},
      {"version 3, nothing of the journal", false, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine::Document document = layered_document(1200, 1000, 3);
    if (test.masks) add_mask(document, 1, engine::MaskPlane::Explicit(1200 * 1000, 9));
    ASSERT_TRUE(write_native_project(document, folder_ / "a.tvl", ProjectReplay(*journal, test.prefix, tail)).ok());
    // The expected replay is the prefix followed by the tail: 9,437,216 + 4 bytes in the first two
    // cases, and just the four bytes of the tail when the prefix is 0.
    std::vector<std::uint8_t> replay(journal_bytes.begin(), journal_bytes.begin() + static_cast<std::ptrdiff_t>(test.prefix));
    replay.insert(replay.end(), tail.begin(), tail.end());

    const std::vector<std::uint8_t> file = file_bytes(folder_ / "a.tvl");
    // Must hold before the next line steps back from the end of the file by the replay's length.
    ASSERT_GE(file.size(), replay.size());
    EXPECT_TRUE(std::equal(replay.begin(), replay.end(), file.end() - static_cast<std::ptrdiff_t>(replay.size())));
    const nlohmann::json python = python_reading(folder_ / "a.tvl");
    ASSERT_FALSE(python.is_null()) << "the Python reader failed";
    EXPECT_EQ(python["version"], test.masks ? 4 : 3);
    EXPECT_TRUE(python["size_ok"].get<bool>());
    EXPECT_EQ(python["replay_length"], replay.size());
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_EQ(python["layers"][k]["sha256"], layer_digest(document.layers.rasters[k]));

    // The same bytes as the replay given whole.
    ASSERT_TRUE(write_native_project(document, folder_ / "b.tvl", replay).ok());
    EXPECT_TRUE(file_bytes(folder_ / "b.tvl") == file);
  }

  // What the last case of the loop left at the target; the failing save below must not change it.
  const std::vector<std::uint8_t> saved = file_bytes(folder_ / "a.tvl");
  engine::Document document = layered_document(4, 4, 1);
  document.modified = true;
  // Asks for one byte more than the journal holds. The save fails with the reader's end-of-input
  // message, and the document stays marked as modified.
  auto written = write_native_project(document, folder_ / "a.tvl", ProjectReplay(*journal, journal_bytes.size() + 1, tail));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().text, "failed to fill whole buffer");
  EXPECT_TRUE(document.modified);
  EXPECT_TRUE(file_bytes(folder_ / "a.tvl") == saved);
  EXPECT_FALSE(fs::exists(folder_ / "a.tvl.tmp"));
}

// A save started before its replay is known: dropped, or finished with a
// replay that is refused, it leaves the target as it was and no temporary
// file; finished, it is the file written in one step.
TEST_F(ProjectFiles, AStartedSaveEndsAsTheOneStepWriteOrLeavesNothing) {
  write_bytes(folder_ / "a.tvl", "TAVELU03 earlier");
  const std::vector<std::uint8_t> earlier = file_bytes(folder_ / "a.tvl");
  const std::vector<std::uint8_t> replay = {'r', 'e', 'p'};
  {
    // The document is declared before the started save, so it is destroyed after it and outlives
    // any work still using it. Leaving the block without finishing is what drops the save.
    engine::Document document = layered_document(300, 200, 2);
    StartedProjectSave started = start_native_project(document, folder_ / "a.tvl");
  }
  EXPECT_TRUE(file_bytes(folder_ / "a.tvl") == earlier);
  EXPECT_FALSE(fs::exists(folder_ / "a.tvl.tmp"));

  engine::Document document = layered_document(300, 200, 2);
  document.modified = true;
  void* reserved = ::mmap(nullptr, (std::size_t{1} << 30) + 1, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(reserved, MAP_FAILED);
  // Starting succeeds from the test's point of view and the refusal arrives at the finish, where
  // the replay's length is first known. The document must then still count as modified.
  auto refused = finish_native_project(
      start_native_project(document, folder_ / "a.tvl"),
      std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(reserved), (std::size_t{1} << 30) + 1));
  ::munmap(reserved, (std::size_t{1} << 30) + 1);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text, "Project replay exceeds the supported limit");
  EXPECT_TRUE(document.modified);
  EXPECT_TRUE(file_bytes(folder_ / "a.tvl") == earlier);
  EXPECT_FALSE(fs::exists(folder_ / "a.tvl.tmp"));

  // The same document and target are used again, so a refused save must leave nothing that blocks
  // the next one.
  ASSERT_TRUE(finish_native_project(start_native_project(document, folder_ / "a.tvl"), replay).ok());
  EXPECT_FALSE(document.modified);
  ASSERT_TRUE(write_native_project(document, folder_ / "b.tvl", replay).ok());
  EXPECT_TRUE(file_bytes(folder_ / "a.tvl") == file_bytes(folder_ / "b.tvl"));
  EXPECT_FALSE(fs::exists(folder_ / "a.tvl.tmp"));
}

TEST(ProjectTemporary, ReplacesTheExtensionOrAddsOne) {
  // The last extension alone is replaced, so a.b.tvl keeps its "a.b". drawing.tvl, drawing.png and
  // drawing share one temporary name, which means saves to such neighbours in one folder use the
  // same temporary file.
  EXPECT_EQ(project_temporary_path("/x/drawing.tvl"), fs::path("/x/drawing.tvl.tmp"));
  EXPECT_EQ(project_temporary_path("/x/drawing.png"), fs::path("/x/drawing.tvl.tmp"));
  EXPECT_EQ(project_temporary_path("/x/drawing"), fs::path("/x/drawing.tvl.tmp"));
  EXPECT_EQ(project_temporary_path("a.b.tvl"), fs::path("a.b.tvl.tmp"));
}

TEST_F(ProjectFiles, TheTemporaryFileIsMadeNewAndNeverWrittenThrough) {
  engine::Document document = layered_document(4, 4, 1);
  // A stale temporary file from an interrupted save goes.
  write_bytes(folder_ / "drawing.tvl.tmp", "stale");
  // The target has no extension, yet its temporary name is drawing.tvl.tmp, so this save meets the
  // stale file written above.
  ASSERT_TRUE(write_native_project(document, folder_ / "drawing", {}).ok());
  EXPECT_FALSE(fs::exists(folder_ / "drawing.tvl.tmp"));
  EXPECT_TRUE(read_native_project(folder_ / "drawing").ok());

  // A link at the temporary name is removed, not followed.
  write_bytes(folder_ / "victim", "keep me");
  fs::create_symlink(folder_ / "victim", folder_ / "drawing.tvl.tmp");
  ASSERT_TRUE(write_native_project(document, folder_ / "drawing.tvl", {}).ok());
  // Had the writer opened the link instead of removing it, the project's bytes would have ended up
  // in this file.
  EXPECT_EQ(file_bytes(folder_ / "victim"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_FALSE(fs::is_symlink(folder_ / "drawing.tvl.tmp"));
  EXPECT_TRUE(read_native_project(folder_ / "drawing.tvl").ok());

  // Something at that name that is not a file stops the save.
  const std::vector<std::uint8_t> saved = file_bytes(folder_ / "drawing.tvl");
  fs::create_directory(folder_ / "drawing.tvl.tmp");
  document.modified = true;
  auto blocked = write_native_project(document, folder_ / "drawing.tvl", {});
  ASSERT_FALSE(blocked.ok());
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(file_bytes(folder_ / "drawing.tvl"), saved);

  // A folder that cannot be written keeps its project.
  fs::remove(folder_ / "drawing.tvl.tmp");
  // Root is not held back by permission bits, so the save would succeed there and the check would
  // mean nothing.
  if (::geteuid() != 0) {
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(write_native_project(document, folder_ / "drawing.tvl", {}).ok());
    // Restored before anything else, since TearDown has to delete the folder's entries.
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(file_bytes(folder_ / "drawing.tvl"), saved);
  }
}

TEST_F(ProjectFiles, ASaveReplacesOnlyAProjectOrNothing) {
  // The eight signature bytes are enough for the target check; the rest of the file need not be a
  // readable project.
  write_bytes(folder_ / "earlier.tvl", "TAVELU04");
  write_bytes(folder_ / "empty", "");
  write_bytes(folder_ / "photo.png", "\x89PNG\r\n\x1a\n");
  write_bytes(folder_ / "notes.tvl", "notes");
  fs::create_directory(folder_ / "folder.tvl");
  fs::create_symlink(folder_ / "earlier.tvl", folder_ / "link.tvl");
  ::mkfifo((folder_ / "pipe.tvl").c_str(), 0600);
  struct Case {
    const char* name;
    std::string message;  // empty when replaced
  };
  // Content decides, not the extension: notes.tvl is refused while the empty file without one is
  // accepted. The link is refused although it points to a project. The pipe has no writer, so the
  // check must refuse it without a blocking open for reading, which would hang the test.
  const std::vector<Case> cases = {
      {"missing.tvl", ""},
      {"earlier.tvl", ""},
      {"empty", ""},
      {"photo.png", "A project save replaces only an existing project file"},
      {"notes.tvl", "A project save replaces only an existing project file"},
      {"folder.tvl", "Project path is not a regular file"},
      {"link.tvl", "Project path is not a regular file"},
      {"pipe.tvl", "Project path is not a regular file"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto checked = check_project_save_target(folder_ / test.name);
    EXPECT_EQ(checked.ok(), test.message.empty());
    if (!checked.ok()) {
      EXPECT_EQ(checked.error().text, test.message);
    }
  }
}

// ---- the embedded replay ------------------------------------------------------

TEST_F(ProjectFiles, WithoutAReplayTheHeadCheckFindsNone) {
  // A file without a replay is not an error: the check succeeds, with no recorder and no damage
  // reported, and callers have to expect that null recorder.
  OpenedDocument opened{layered_document(2, 2, 1), std::nullopt};
  auto none = verify_saved_replay_head(opened);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none->recorder, nullptr);
  EXPECT_FALSE(none->damage.has_value());
}

}  // namespace
}  // namespace tavelu::application
