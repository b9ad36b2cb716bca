/*
 * Wraps the painting library's C-style pixel transfer entry: it looks the entry up, turns spans
 * and sizes into the views the entry takes, and turns its status number into a result with a
 * message.
 */
#include "application/clipboard/pixel_transfer_seam.h"

#include "application/session/native_invocation.h"
#include "application/session/painting_session.h"
#include "tavelu/painting.h"

namespace tavelu::application {

Result<void, std::string> transfer_pixels_native(const PaintingSession& session, std::uint32_t mode, std::int32_t x,
                                                 std::int32_t y, TransferPlane source, const std::uint8_t* selection,
                                                 std::span<std::uint32_t> destination, std::uint64_t destination_width,
                                                 std::uint64_t destination_height) {
  // Held to the end of the call, because the table pointer below points into this library object.
  const std::shared_ptr<const plugins::PluginLibrary> library = painting_library(session);
  const SelectionTableV1* table = library != nullptr && library->tables().selection ? &*library->tables().selection : nullptr;
  if (table == nullptr || table->transfer_pixels == nullptr)
    return fail(std::string("Painting DLL does not support pixel transfer"));
  const auto source_width = static_cast<std::uint32_t>(source.width);
  const auto source_height = static_cast<std::uint32_t>(source.height);
  // The width is given twice because rows are as wide as the plane, with no padding between them.
  const RasterView from{const_cast<std::uint32_t*>(source.pixels.data()), source.pixels.size(), source_width,
                        source_height, source_width, 0, 0, 0};
  // Without a selection the kernel still gets a mask, an empty one, rather than a null pointer.
  MaskView mask{};
  if (selection != nullptr) mask = MaskView{selection, source.width * source.height, source_width, source_height, source_width, 0};
  const auto width = static_cast<std::uint32_t>(destination_width);
  RasterView to{destination.data(), destination.size(), width, static_cast<std::uint32_t>(destination_height), width,
                0, 0, 0};
  const TransferOptions options{mode, x, y};
  // Zero is success; other values become the same message.
  if (table->transfer_pixels(&options, &from, &mask, &to) != 0) return fail(std::string("Native pixel transfer failed"));
  return {};
}

}  // namespace tavelu::application
