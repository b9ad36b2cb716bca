// The journal entry reader, from a payload (first byte odd: the input as it
// is) or from an entry text (first byte even: the rest, deflated here, so
// mutations reach the JSON). Whatever it accepts is written as a payload
// that reads back to an entry written the same again.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/replay/journal_entry.h"
#include "input.h"

namespace {

// Entries larger than this are not worth a fuzzer's time.
constexpr std::uint64_t kTextLimit = std::uint64_t{1} << 22;

std::vector<std::uint8_t> deflated(std::span<const std::uint8_t> text) {
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(reinterpret_cast<const char*>(text.data())));
  z.avail_in = static_cast<uInt>(text.size());
  std::vector<std::uint8_t> out;
  std::uint8_t buffer[65536];
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    result = deflate(&z, Z_FINISH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  }
  deflateEnd(&z);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu::engine::replay;
  using tavelu::fuzz::check;
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  const std::vector<std::uint8_t> payload =
      (data[0] & 1) != 0 ? std::vector<std::uint8_t>(rest.begin(), rest.end()) : deflated(rest);
  const auto entry = read_replay_entry(payload, kTextLimit);
  if (!entry.ok()) return 0;
  const auto written = encode_replay_entry(entry.value());
  // A string read from an entry is UTF-8, and every value fits its writer.
  check(written.ok(), "an accepted entry writes its payload");
  const auto again = read_replay_entry(written.value());
  check(again.ok(), "the payload of an accepted entry reads back");
  const auto rewritten = encode_replay_entry(again.value());
  check(rewritten.ok(), "the entry read back writes its payload");
  const auto first_text = inflate_entry_text(written.value(), kTextLimit * 4);
  const auto second_text = inflate_entry_text(rewritten.value(), kTextLimit * 4);
  check(first_text.ok() && second_text.ok() && first_text.value() == second_text.value(),
        "the entry read back is written the same again");
  return 0;
}
