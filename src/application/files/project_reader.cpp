/*
 * Reads a project front to back from one byte source: the header, the layers, then the metadata,
 * masks and replay as far as the version has them. Errors travel as IoError and become an
 * ActionError only in the two public functions. The order matters: the header sets the allowed
 * file size and the plane sizes, and the metadata must be installed before the mask section, which
 * is matched against its mask list. The replay bytes are handed back unparsed, and a document is
 * returned only when the whole read succeeds.
 */
#include "application/files/project_reader.h"

#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "application/files/project_format.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document_limits.h"
#include "engine/document/install_state.h"
#include "engine/forms/composition.h"
#include "engine/graph/validation.h"
#include "engine/masks/mask_invariants.h"
#include "engine/workflow/workflow_limits.h"
#include "platform/input_file.h"

namespace tavelu::application {

namespace {

// Layer words are read straight into the plane.
static_assert(std::endian::native == std::endian::little);

using engine::Document;

template <typename T>
using Read = Result<T, IoError>;

IoError invalid_project() { return IoError{std::string(kInvalidProjectMessage)}; }
IoError invalid_masks() { return IoError{std::string(kInvalidMaskPayloadMessage)}; }

// Inside the mask section a failed read is the mask payload error too.
template <typename T>
Read<T> in_mask_section(Read<T> read) {
  // The read's own error text is dropped here, so a file that ends inside the masks reports the
  // mask message and not the early end.
  if (!read.ok()) return fail(invalid_masks());
  return read;
}

template <typename Word>
Word little_endian(std::span<const std::uint8_t> bytes) {
  Word value = 0;
  // Goes from the highest byte down, shifting what it has by 8 bits: the two bytes 0x10, 0x02 give
  // 0x02 and then 0x0210.
  for (std::size_t k = sizeof(Word); k-- > 0;) value = static_cast<Word>(value << 8 | bytes[k]);
  return value;
}

// One reader serves the whole file, so each part starts where the one before it ended; nothing
// here seeks or goes back.
class ProjectInput {
 public:
  explicit ProjectInput(ByteSource& source) : reader_(source) {}

  Read<void> exact(std::span<std::uint8_t> out) { return reader_.read_exact(out); }

  template <typename Word>
  Read<Word> word() {
    std::array<std::uint8_t, sizeof(Word)> bytes{};
    TAVELU_TRY(reader_.read_exact(bytes));
    return little_endian<Word>(bytes);
  }

 private:
  BufferedReader reader_;
};

struct Header {
  unsigned version = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t layers = 0;
  std::uint32_t active = 0;
};

Read<Header> read_header(ProjectInput& in) {
  std::array<std::uint8_t, 8> magic{};
  TAVELU_TRY(in.exact(magic));
  Header header;
  header.version = project_version_of_magic(magic);
  if (header.version == 0) return fail(invalid_project());
  std::array<std::uint8_t, 16> fields{};
  TAVELU_TRY(in.exact(fields));
  const std::span<const std::uint8_t> bytes(fields);
  header.width = little_endian<std::uint32_t>(bytes.subspan(0, 4));
  header.height = little_endian<std::uint32_t>(bytes.subspan(4, 4));
  header.layers = little_endian<std::uint32_t>(bytes.subspan(8, 4));
  header.active = little_endian<std::uint32_t>(bytes.subspan(12, 4));
  // Runs before any plane is sized from these numbers. The active index is zero-based, so 3 layers
  // allow 0 to 2, and a layer count of 0 is refused whatever the index.
  if (!engine::check_canvas_geometry(header.width, header.height, header.layers).ok() ||
      header.active >= header.layers)
    return fail(invalid_project());
  return header;
}

// The blank document's one plane and graph give way to the file's.
Document empty_document(const Header& header) {
  Document document = engine::create_blank_document(header.width, header.height);
  document.layers.rasters.clear();
  document.layers.records = engine::fresh_layer_records(header.layers);
  // The next id follows the layer count: a file of 3 layers goes on with 4. For version 2 and
  // later the metadata is installed over this state.
  document.layers.next_layer_id = std::uint64_t{header.layers} + 1;
  document.layers.active = header.active;
  return document;
}

Read<void> read_layers(ProjectInput& in, const Header& header, Document& document) {
  // Widened before the multiplication, so the product is not cut to 32 bits.
  const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  document.layers.rasters.reserve(header.layers);
  for (std::uint32_t k = 0; k < header.layers; ++k) {
    std::array<std::uint8_t, 2> flags{};
    TAVELU_TRY(in.exact(flags));
    // Visible must be 0 or 1, while an opacity may be any byte value.
    if (flags[0] > 1) return fail(invalid_project());
    engine::Raster raster;
    // The plane has to have its full size before the read, which fills the vector's memory in
    // place, 4 bytes for each pixel.
    raster.pixels.resize(pixels);
    TAVELU_TRY(in.exact({reinterpret_cast<std::uint8_t*>(raster.pixels.data()), pixels * 4}));
    raster.visible = flags[0];
    raster.opacity = flags[1];
    document.layers.rasters.push_back(std::move(raster));
  }
  return {};
}

Read<engine::Composition> parse_project_composition(const std::string& text) {
  auto parsed = engine::read_text<engine::Composition>(text);
  if (!parsed.ok()) return fail(invalid_project());
  return std::move(parsed).value();
}

// What the metadata must be before it is installed; every failure is the
// project error.
bool metadata_fits(const engine::Composition& state, const Header& header) {
  // The planes were read by the header's layer count, so metadata with another number of layers
  // would leave records without planes or planes without records.
  if (state.layers.size() != header.layers) return false;
  if (!engine::validate_composition_metadata(state).ok()) return false;
  if (!engine::validate_layer_selection(state, header.active).ok()) return false;
  if (!engine::validate_selection_size(state.selection.current, state.selection.previous, header.width,
                                       header.height)
           .ok())
    return false;
  // The mask count comes from the metadata here, so the budget is checked before any mask plane is
  // allocated.
  if (!engine::check_mask_budget(header.width, header.height, state.raster_masks.items.size()).ok()) return false;
  // Version 4 exactly when masks are in use.
  if ((header.version == 4) == engine::is_empty_mask_state(state.raster_masks)) return false;
  if (!engine::validate_compositing_graph(state.graph, header.layers, {}).ok()) return false;
  return engine::validate_workflow_graph(state.workflow).ok();
}

// What a replay length of 0 stands for: no replay in a version 4 file, an
// empty replay in a version 3 file, which always carries one (the head
// check refuses it).
enum class NoReplayBytes : std::uint8_t { no_replay, empty_replay };

Read<std::optional<std::vector<std::uint8_t>>> read_replay(ProjectInput& in, std::uint64_t length,
                                                           NoReplayBytes none) {
  if (length == 0 && none == NoReplayBytes::no_replay) return std::optional<std::vector<std::uint8_t>>();
  // The callers compare the length with the replay limit and the file size first; this allocation
  // relies on that.
  std::vector<std::uint8_t> bytes(length);
  TAVELU_TRY(in.exact(bytes));
  return std::optional<std::vector<std::uint8_t>>(std::move(bytes));
}

// The version 4 tail: `remaining` bytes after the metadata. Every failure,
// a failed read among them, is the mask payload error.
Read<std::optional<std::vector<std::uint8_t>>> read_project_mask_section(ProjectInput& in, Document& document,
                                                                          std::uint64_t remaining) {
  // The metadata installed before this call says which masks to expect; the records must come in
  // the same order with the same ids.
  const std::vector<engine::MaskMetadata>& items = document.masks.state.items;
  auto count = in_mask_section(in.word<std::uint32_t>());
  if (!count.ok()) return fail(std::move(count).error());
  // The equal counts also keep items[i] in range in the loop below.
  if (*count > engine::kMaxRasterMasks || *count != items.size()) return fail(invalid_masks());

  // A raw record holds one sample byte for each pixel of the canvas, so this is the only length it
  // may have.
  const std::uint64_t pixels = document.width * document.height;
  std::vector<engine::MaskPlane> planes;
  planes.reserve(*count);
  // Bytes used so far, from the 4 of the count on. One uniform mask makes it 4 + 13 + 1 = 18, and
  // with a replay length of 0 the section must then be 18 + 8 = 26 bytes.
  std::uint64_t consumed = 4;
  for (std::uint32_t i = 0; i < *count; ++i) {
    std::array<std::uint8_t, kProjectMaskRecordHeadBytes> head{};
    TAVELU_TRY(in_mask_section(in.exact(head)));
    const std::span<const std::uint8_t> bytes(head);
    const auto id = little_endian<std::uint64_t>(bytes.subspan(0, 8));
    const std::uint8_t kind = bytes[8];
    const auto length = little_endian<std::uint32_t>(bytes.subspan(9, 4));
    if (id != items[i].id) return fail(invalid_masks());
    // A uniform record has a payload of exactly one byte. Any other kind fails both halves of the
    // test, so the branch below needs only to tell the two kinds apart.
    if (!(kind == kUniformMaskRecord && length == 1) && !(kind == kRawMaskRecord && length == pixels))
      return fail(invalid_masks());
    // The record and the replay length after it must fit.
    if (consumed + kProjectMaskRecordHeadBytes + length + 8 > remaining) return fail(invalid_masks());
    engine::MaskPlane plane;
    plane.id = id;
    if (kind == kUniformMaskRecord) {
      std::array<std::uint8_t, 1> fill{};
      TAVELU_TRY(in_mask_section(in.exact(fill)));
      plane.samples = engine::MaskPlane::Uniform{fill[0]};
    } else {
      engine::MaskPlane::Explicit samples(length);
      TAVELU_TRY(in_mask_section(in.exact(samples)));
      plane.samples = std::move(samples);
    }
    planes.push_back(std::move(plane));
    consumed += kProjectMaskRecordHeadBytes + length;
  }

  auto replay_length = in_mask_section(in.word<std::uint64_t>());
  if (!replay_length.ok()) return fail(std::move(replay_length).error());
  // The limit is tested first, which keeps the sum from overflowing on a huge length. The equality
  // then leaves no room for bytes after the replay.
  if (*replay_length > kMaxProjectReplayBytes || remaining != consumed + 8 + *replay_length)
    return fail(invalid_masks());
  auto replay = in_mask_section(read_replay(in, *replay_length, NoReplayBytes::no_replay));
  if (!replay.ok()) return fail(std::move(replay).error());

  // The planes go into the document only after the records and the replay have been read, so a
  // failure above leaves its masks as they were.
  document.masks.planes = std::move(planes);
  document.masks.storage_stamp = engine::take_mask_storage_stamp();
  return std::move(replay).value();
}

Read<OpenedDocument> read_project(ByteSource& source, std::uint64_t size) {
  ProjectInput in(source);
  auto header = read_header(in);
  if (!header.ok()) return fail(std::move(header).error());
  const std::uint64_t layer_bytes = project_layer_bytes(header->width, header->height, header->layers);
  const ProjectSizeRange range = project_size_range(header->version, layer_bytes);
  // For version 1 both ends of the range are equal, which makes this its exact size check; the
  // later versions are checked again once their block lengths are known.
  if (size < range.smallest || size > range.largest) return fail(invalid_project());

  OpenedDocument opened{empty_document(*header), std::nullopt};
  // A reference into the result, so what is filled in below is what gets returned.
  Document& document = opened.document;
  TAVELU_TRY(read_layers(in, *header, document));
  // Nothing of the blank document's one-layer graph stays; the metadata
  // brings the project's.
  document.compositing.graph = engine::Graph{};
  document.compositing.installed.compiled_graph.clear();

  if (header->version >= 2) {
    auto length = in.word<std::uint32_t>();
    if (!length.ok()) return fail(std::move(length).error());
    // Checked before the text is allocated, since the length is still an unproven number from the
    // file.
    if (*length > kMaxProjectMetadataBytes) return fail(invalid_project());
    // The 28 is the 24 byte header and the 4 byte length field: 52 layer bytes and 100 bytes of
    // text make a file of 180 bytes.
    if (header->version == 2 && size != layer_bytes + *length + 28) return fail(invalid_project());
    std::string text(*length, '\0');
    TAVELU_TRY(in.exact({reinterpret_cast<std::uint8_t*>(text.data()), text.size()}));
    auto state = parse_project_composition(text);
    if (!state.ok()) return fail(std::move(state).error());
    // The state is checked against the header while it is still separate from the document, as the
    // install takes it over by move.
    if (!metadata_fits(*state, *header)) return fail(invalid_project());
    engine::install_document_state(document, std::move(state).value());

    if (header->version == 3) {
      auto replay_length = in.word<std::uint64_t>();
      if (!replay_length.ok()) return fail(std::move(replay_length).error());
      // The 36 adds the 8 bytes of the replay length to the 28 of header and metadata length. The
      // limit comes first, so the sum cannot overflow.
      if (*replay_length > kMaxProjectReplayBytes || size != layer_bytes + *length + *replay_length + 36)
        return fail(invalid_project());
      auto replay = read_replay(in, *replay_length, NoReplayBytes::empty_replay);
      if (!replay.ok()) return fail(std::move(replay).error());
      opened.saved_replay = std::move(replay).value();
    } else if (header->version == 4) {
      // A file that grew while it was read.
      if (size < layer_bytes + *length + 28) return fail(invalid_project());
      auto replay = read_project_mask_section(in, document, size - layer_bytes - *length - 28);
      if (!replay.ok()) return fail(std::move(replay).error());
      opened.saved_replay = std::move(replay).value();
    }
  }
  // Runs for each version, after the planes and the metadata are both in place.
  if (!engine::validate_mask_state(document).ok()) return fail(invalid_project());
  document.modified = false;
  return opened;
}

}  // namespace

Result<OpenedDocument> read_native_project(ByteSource& source, std::uint64_t size) {
  auto read = read_project(source, size);
  if (!read.ok()) return fail(action_error_from_io_error(std::move(read).error()));
  return std::move(read).value();
}

Result<OpenedDocument> read_native_project(const std::filesystem::path& path) {
  auto file = platform::InputFile::open(path);
  if (!file.ok()) return fail(action_error_from_io_error(std::move(file).error()));
  // The size is asked of the open file, and before the file is moved into the source.
  auto size = file->size();
  if (!size.ok()) return fail(action_error_from_io_error(std::move(size).error()));
  FileByteSource source(std::move(file).value());
  return read_native_project(source, *size);
}

}  // namespace tavelu::application
