// The origin record a paste reads from the system clipboard (bytes of any
// other program): after two bytes giving the image's size, any bytes read
// as a record. Reading is the same twice; a placement the checks accept
// keeps the image inside its source and builds a payload; and a record
// written from that payload reads back to its own values.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "application/clipboard/clipboard_origin_record.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  fuzz::Input input(data, size);
  const std::uint64_t width = 1 + input.below(64);
  const std::uint64_t height = 1 + input.below(64);
  const auto rest = input.bytes(input.remaining());
  const std::string_view bytes(reinterpret_cast<const char*>(rest.data()), rest.size());

  const auto record = application::read_clipboard_origin_record(bytes);
  const auto again = application::read_clipboard_origin_record(bytes);
  fuzz::check(record.has_value() == again.has_value(), "a record reads the same twice");
  if (!record) return 0;
  const auto placement = application::checked_origin_placement(*record, width, height);
  if (!placement) return 0;
  fuzz::check(placement->origin_x >= 0 && placement->origin_y >= 0 &&
                  static_cast<std::uint64_t>(placement->origin_x) + width <= placement->source_width &&
                  static_cast<std::uint64_t>(placement->origin_y) + height <= placement->source_height &&
                  placement->source_width <= 4096 && placement->source_height <= 4096,
              "an accepted origin keeps the image inside its source");
  auto payload = engine::build_session_clipboard_payload(std::vector<std::uint32_t>(width * height, 0u), *placement);
  fuzz::check(payload.ok(), "an accepted placement builds a payload");
  const auto written = application::read_clipboard_origin_record(application::write_clipboard_origin_record(**payload));
  fuzz::check(written.has_value() && written->version == 1 && written->sha256 == payload.value()->digest &&
                  written->origin == record->origin && written->source_size == record->source_size,
              "a written record reads back to its payload");
  return 0;
}
