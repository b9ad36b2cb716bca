// Brush contacts painted by the built painting library through the engine's
// admission, options record and leases, on a layer and on a raster mask, in
// dab and stroke opacity modes: undo gives every plane back byte for byte,
// redo gives the painted planes.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "common/hex_digest.h"
#include "engine/composition_fixtures.h"
#include "engine/composition/derivation.h"
#include "engine/contact/contact_leases.h"
#include "engine/contact/paint_admission.h"
#include "engine/contact/tool_options.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "plugins/built_library.h"

namespace tavelu::plugins {
namespace {

using testing::built_library;

// Every layer plane and every mask's samples (a uniform plane counts as its
// bytes), so a plane made writable for painting still digests the same.
std::string planes_digest(const engine::Document& document) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  for (const engine::Raster& raster : document.layers.rasters) {
    EVP_DigestUpdate(context, raster.pixels.data(), raster.pixels.size() * sizeof(uint32_t));
  }
  for (const engine::MaskPlane& plane : document.masks.planes) {
    // The id goes into the digest too, so equal samples under a different mask give a different
    // result.
    EVP_DigestUpdate(context, &plane.id, sizeof plane.id);
    if (const auto* samples = std::get_if<engine::MaskPlane::Explicit>(&plane.samples)) {
      EVP_DigestUpdate(context, samples->data(), samples->size());
    } else {
      // For the 150 x 100 document a uniform 200 is hashed as 15000 bytes of 200, the same input
      // as an explicit plane holding that value everywhere.
      const uint8_t value = std::get<engine::MaskPlane::Uniform>(plane.samples).value;
      const std::vector<uint8_t> expanded(document.pixel_count(), value);
      EVP_DigestUpdate(context, expanded.data(), expanded.size());
    }
  }
  std::array<uint8_t, 32> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest.data(), &length);
  EVP_MD_CTX_free(context);
  return hex_digest_string(digest);
}

// The host callbacks of the tool table, over the engine's leases.
engine::LeaseContact* contact_of(void* user) { return static_cast<engine::LeaseContact*>(user); }
// The user pointer is the contact that host_table() stored as user_data. This callback and the
// three after it pass the engine's status back unchanged.
uint32_t lease_pixels(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data) {
  return engine::lease_layer_pixels(contact_of(user), region, visit, data);
}
uint32_t lease_pixel_origins(void* user, const EditRegion* region, ToolOriginLeaseVisit visit, void* data) {
  return engine::lease_layer_origins(contact_of(user), region, visit, data);
}
uint32_t lease_mask(void* user, const EditRegion* region, ToolLeaseVisit visit, void* data) {
  return engine::lease_mask_region(contact_of(user), region, visit, data);
}
uint32_t lease_mask_origins(void* user, const EditRegion* region, ToolOriginLeaseVisit visit, void* data) {
  return engine::lease_mask_origins(contact_of(user), region, visit, data);
}
// Writes no colour and returns 1 for any position.
uint32_t no_colour(void*, float, float, uint32_t*) { return 1; }

// Laid out as the painting session lays it out for one event.
ToolHostTable host_table(engine::LeaseContact& contact) {
  // Zeroed first, so entries not set below stay null.
  ToolHostTable table{};
  const bool a8 = contact.target == engine::ContactTarget::raster_mask;
  table.header.version = 1;
  // Origins take precedence over the target kind when the size is chosen. A mask contact in stroke
  // mode gets the origin size, the A8 flag and both mask leases; in dab mode it gets the A8 size,
  // no flag and the plain mask lease alone.
  table.header.size = contact.origins ? TAVELU_TOOL_HOST_SIZE_ORIGIN : a8 ? TAVELU_TOOL_HOST_SIZE_A8
                                                                          : TAVELU_TOOL_HOST_SIZE_RGBA;
  // The table borrows the contact, which must outlive the events it is used for.
  table.user_data = &contact;
  table.lease_target_pixels = lease_pixels;
  table.sample_contact_color = no_colour;
  table.lease_target_mask = a8 ? lease_mask : nullptr;
  table.origin_flags = contact.origins ? (a8 ? TAVELU_ORIGIN_A8 : TAVELU_ORIGIN_RGBA) : 0;
  table.origin_tile_side = TAVELU_ORIGIN_TILE_SIDE;
  table.lease_target_pixels_with_origin = contact.origins && !a8 ? lease_pixel_origins : nullptr;
  table.lease_target_mask_with_origin = contact.origins && a8 ? lease_mask_origins : nullptr;
  return table;
}

struct Case {
  const char* name;
  engine::OpacityMode mode;
  bool on_mask;
  bool alpha_locked;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ContactWithThePaintingLibrary : public ::testing::TestWithParam<Case> {};

TEST_P(ContactWithThePaintingLibrary, UndoRestoresEveryPlaneAndRedoRepaints) {
  const Case& c = GetParam();
  auto painting = built_library("tavelu_painting_tools.so", "painting");
  auto compositing = built_library("tavelu_compositing.so", "compositing");
  ASSERT_TRUE(painting && compositing);
  ASSERT_TRUE(painting->tables().tools && painting->tables().tool_options);
  // Both references lead into tables reached through painting, which stays in scope until the test
  // ends.
  const ToolTableV1& tools = *painting->tables().tools;
  const ToolOptionsTableV1& options = *painting->tables().tool_options;

  // Two layers over three tile columns and two tile rows; the top one
  // partly transparent, and masked for the mask cases.
  engine::Document document = engine::fixtures::layered_document(2, 150, 100);
  document.compositing.backend = std::make_shared<NativeAdjustmentBackend>(compositing);
  for (uint64_t i = 0; i < document.pixel_count(); ++i) {
    // The OR forces alpha to 255 whatever the product leaves in the top byte.
    document.layers.rasters[0].pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    // Three pixels of every seven are transparent, the others have alpha 0xC0. The index stays
    // below 15000 and so never reaches the alpha byte. Transparent pixels still carry a colour,
    // which the digest covers as well.
    document.layers.rasters[1].pixels[i] = (i % 7 < 3 ? 0x00000000u : 0xC0000000u) | static_cast<uint32_t>(i);
  }
  document.layers.active = 1;
  document.layers.records[1].alpha_locked = c.alpha_locked;
  uint64_t mask_id = 0;
  if (c.on_mask) {
    mask_id = engine::fixtures::add_mask(document, engine::MaskOwner{engine::MaskOwnerKind::kLayer, 2}, 200);
    document.masks.state.target = engine::PaintTarget::mask(mask_id);
  }
  ASSERT_TRUE(engine::refresh_composition_state(document).ok());
  // Taken after the mask is added and the state refreshed, as undo has to lead back to this point
  // and not to the bare fixture.
  const std::string before = planes_digest(document);

  engine::LeaseContact contact;
  contact.document = &document;
  contact.writable = true;
  // The two targets are opened differently. A mask is admitted by the engine, and the contact must
  // carry the identity from that admission; for a layer the pending edit is begun directly. Both
  // end in the same commit further down.
  if (c.on_mask) {
    auto admitted = engine::select_mask_paint_target(document, mask_id);
    ASSERT_TRUE(admitted.ok()) << admitted.error();
    const engine::AdmittedContact& record = admitted.value().contact;
    contact.target = engine::ContactTarget::raster_mask;
    contact.identity = {record.token, record.mask_id, record.plane_index, record.mask_storage_stamp};
  } else {
    engine::begin_pending_edit(document, document.layers.active);
  }

  ToolState* state = tools.create_tool();
  ASSERT_NE(state, nullptr);
  engine::Parameters brush;
  brush.opacity_mode = c.mode;
  brush.radius = 9.0f;
  brush.hardness = 0.5f;
  auto prepared = engine::prepare_tool_contact({&options, state}, document, brush, true, c.on_mask);
  ASSERT_TRUE(prepared.ok()) << prepared.error().message;
  // Has to be set before the first event, because host_table() reads it to choose between plain
  // leases and leases with origins.
  contact.origins = prepared.value().stroke;
  EXPECT_EQ(contact.origins, c.mode == engine::OpacityMode::stroke);

  const StrokeSettings settings{brush.radius, 0.8f, brush.hardness, 0x2040C0u, 0.0f, 1.0f, 0.08f, TAVELU_PRESSURE_SIZE};
  // From the first tile across the tile seams to the last, and back up.
  const float path[][2] = {{10, 12}, {40, 30}, {70, 60}, {100, 70}, {130, 88}, {145, 40}, {90, 5}};
  const uint32_t count = sizeof path / sizeof path[0];
  // Seven points make eight events: down at k = 0, moves for 1 to 6, and up at k = 7, which
  // repeats the last point, (90, 5).
  for (uint32_t k = 0; k <= count; ++k) {
    const bool up = k == count;
    const float* at = path[up ? count - 1 : k];
    const ToolSample sample{up ? TAVELU_PHASE_UP : k == 0 ? TAVELU_PHASE_DOWN : TAVELU_PHASE_MOVE,
                            TAVELU_BUTTON_PEN, at[0], at[1], 0.7f, 16 * k, at[0], at[1], 150, 100, 1.0f};
    const ToolHostTable host = host_table(contact);
    ToolEventResult result{};
    // The settings go in with the first event alone; later events pass null and rely on the tool
    // state to keep them.
    ASSERT_EQ(tools.handle_event(state, TAVELU_TOOL_BRUSH, &sample, k == 0 ? &settings : nullptr, &host, &result),
              0)
        << "event " << k;
    // A lease failure is recorded in the contact, so it is checked apart from the tool's own
    // return value.
    ASSERT_FALSE(contact.failed) << "event " << k << ": " << (contact.error ? contact.error->message : "");
    // The painting flag must be set from down through the last move and clear on up.
    EXPECT_EQ(result.flags & TAVELU_RESULT_PAINTING, up ? 0u : TAVELU_RESULT_PAINTING) << "event " << k;
  }
  tools.destroy_tool(state);
  engine::commit_pending_history_entry(document);

  const std::string painted = planes_digest(document);
  // Without a visible change the undo check below would pass even if nothing had been painted.
  ASSERT_NE(painted, before);
  // The eight events together make one undo entry.
  ASSERT_EQ(document.history.undo.count, 1u);
  if (c.alpha_locked) {
    for (uint64_t i = 0; i < document.pixel_count(); ++i) {
      // Alpha must still follow the pattern laid down at the start: pixel 2 has 0, pixel 3 has
      // 0xC0. Colour may have changed.
      ASSERT_EQ(document.layers.rasters[1].pixels[i] >> 24, i % 7 < 3 ? 0u : 0xC0u) << "pixel " << i;
    }
  }

  // The order matters: undo is compared with the digest from before the contact, and redo then
  // starts from that restored state.
  engine::undo_document_edit(document);
  EXPECT_EQ(planes_digest(document), before);
  engine::redo_document_edit(document);
  EXPECT_EQ(planes_digest(document), painted);
}

// The second field is the opacity mode, which decides whether leases carry origins; the two flags
// are on_mask and alpha_locked.
INSTANTIATE_TEST_SUITE_P(Contacts, ContactWithThePaintingLibrary,
                         ::testing::Values(Case{"LayerDab", engine::OpacityMode::dab, false, false},
                                           Case{"LayerStroke", engine::OpacityMode::stroke, false, false},
                                           Case{"AlphaLockedLayerStroke", engine::OpacityMode::stroke, false, true},
                                           Case{"MaskDab", engine::OpacityMode::dab, true, false},
                                           Case{"MaskStroke", engine::OpacityMode::stroke, true, false}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace tavelu::plugins
