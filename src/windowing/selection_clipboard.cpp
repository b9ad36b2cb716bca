/*
 * Reads images from the system's selection and publishes them to it through a SelectionTransport,
 * preferring PNG and keeping a BMP file as the second format. Querying, reading and publishing
 * each pass check_access first, then turn transport failures into fixed messages. Reading goes
 * from the target list to one image fetch, an optional origin record and a decode; publishing
 * encodes both formats and hands them over with the record in one offer.
 */
#include "windowing/selection_clipboard.h"

#include <algorithm>
#include <future>
#include <utility>

namespace tavelu::windowing {

namespace {

std::string failure_message(SelectionFailure failure) {
  switch (failure) {
    case SelectionFailure::busy:
      return "System clipboard is busy; retry";
    case SelectionFailure::unavailable:
      return "Clipboard data is unavailable";
    case SelectionFailure::bounds:
      return "Clipboard data exceeds supported storage bounds";
    case SelectionFailure::not_claimed:
      return "Could not claim the system clipboard";
    // Leaves the switch for the text below, which also serves a value outside the enum.
    case SelectionFailure::disconnected:
      break;
  }
  return "Clipboard access requires a live desktop window on its owning thread";
}

bool offers(const std::vector<std::string>& targets, std::string_view target) {
  return std::find(targets.begin(), targets.end(), target) != targets.end();
}

}  // namespace

// Borrows the transport, which must outlive this object. The constructing thread becomes the owner
// that check_access compares against.
SelectionClipboard::SelectionClipboard(SelectionTransport& transport, ClipboardPngCodec& png)
    : transport_(transport), png_(png), owner_(std::this_thread::get_id()) {}

// The reference binds to *owned_, so owned_ must be declared before transport_ (members are
// initialised in declaration order) and the pointer passed in must not be null.
SelectionClipboard::SelectionClipboard(std::unique_ptr<SelectionTransport> transport, ClipboardPngCodec& png)
    : owned_(std::move(transport)), transport_(*owned_), png_(png), owner_(std::this_thread::get_id()) {}

Result<void, std::string> SelectionClipboard::check_access() const {
  // The thread is compared first, so a call from another thread is refused without touching the
  // transport.
  if (std::this_thread::get_id() != owner_ || !transport_.connected())
    return fail(failure_message(SelectionFailure::disconnected));
  if (!transport_.targets_registered()) return fail(std::string("Could not register clipboard image formats"));
  return {};
}

Result<platform::SystemClipboardFormats, std::string> SelectionClipboard::query() {
  if (auto access = check_access(); !access.ok()) return fail(std::move(access).error());
  auto targets = transport_.targets();
  if (!targets.ok()) return fail(failure_message(targets.error()));
  platform::SystemClipboardFormats formats;
  formats.png = offers(*targets, png_target);
  // A BMP file carries a bitmap of any header version.
  formats.dibv5 = formats.dib = offers(*targets, bmp_target);
  formats.available = formats.png || formats.dibv5;
  return formats;
}

Result<platform::SystemClipboardImage, std::string> SelectionClipboard::read() {
  if (auto access = check_access(); !access.ok()) return fail(std::move(access).error());
  auto targets = transport_.targets();
  if (!targets.ok()) return fail(failure_message(targets.error()));
  const bool png = offers(*targets, png_target);
  if (!png && !offers(*targets, bmp_target)) return fail(std::string("System clipboard has no supported image"));
  // One image format is fetched per read: when PNG is offered, a failed fetch or decode ends the
  // read and the BMP is not tried.
  auto data = transport_.fetch(png ? png_target : bmp_target, clipboard_data_limit);
  if (!data.ok()) return fail(failure_message(data.error()));
  std::optional<std::string> origin;
  if (offers(*targets, origin_target)) {
    // An unreadable record is left out without a word.
    if (auto record = transport_.fetch(origin_target, clipboard_origin_limit); record.ok())
      origin.emplace(record->begin(), record->end());
  }
  platform::SystemClipboardImage out;
  ClipboardImage image;
  if (png) {
    auto decoded = decode_clipboard_png(png_, *data);
    if (!decoded.ok()) return fail(std::move(decoded).error());
    image = std::move(decoded).value();
    out.format = "png";
  } else {
    auto decoded = decode_clipboard_bmp_file(*data);
    if (!decoded.ok()) return fail(std::move(decoded).error());
    // The name follows the header found in the file, not the target: a version 5 header gives
    // "dibv5", any other "dib". It is read before the next line moves the decoded value out.
    out.format = decoded->header_size == dibv5_header_size ? "dibv5" : "dib";
    image = std::move(decoded).value().image;
  }
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(image.pixels);
  out.origin_record = std::move(origin);
  return out;
}

Result<platform::SystemClipboardPublication, std::string> SelectionClipboard::publish(
    std::span<const std::uint32_t> pixels, std::uint64_t width, std::uint64_t height,
    std::string_view origin_record) {
  if (auto access = check_access(); !access.ok()) return fail(std::move(access).error());
  if (auto checked = check_clipboard_publication(pixels, width, height, origin_record); !checked.ok())
    return fail(std::move(checked).error());
  // Narrowed only once check_clipboard_publication has accepted the size.
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  // Everything is built before the selection is taken; the bitmap beside
  // the PNG, which takes far longer.
  auto bitmap = std::async(std::launch::async, [&] { return build_clipboard_bmp_file(pixels, w, h); });
  auto png = encode_clipboard_png(png_, pixels, w, h);
  // Waits for the task, which reads pixels, w and h by reference, and rethrows what it threw.
  // Should the PNG encoder throw first, the future's destructor waits instead, so those references
  // stay valid until the task ends.
  std::vector<std::uint8_t> bmp = bitmap.get();
  if (!png.ok()) return fail(std::move(png).error());
  // One offer carries the three targets, so the picture and its origin record are claimed together
  // or not at all.
  auto offer = std::make_shared<SelectionOffer>();
  offer->targets.emplace_back(std::string(png_target), std::move(png).value());
  offer->targets.emplace_back(std::string(bmp_target), std::move(bmp));
  offer->targets.emplace_back(std::string(origin_target),
                              std::vector<std::uint8_t>(origin_record.begin(), origin_record.end()));
  if (auto claimed = transport_.claim(std::move(offer)); !claimed.ok()) return fail(failure_message(claimed.error()));
  return platform::SystemClipboardPublication{true, true, true, {}};
}

}  // namespace tavelu::windowing
