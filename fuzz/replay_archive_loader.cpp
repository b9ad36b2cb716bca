// Replay archives, from a mode byte and the archive's bytes: 0 takes them
// as given; 1 computes every record's chain value and the footer again, so
// mutated payloads get past the chain to the entry reader and the verifier.
// An accepted archive loads into a recorder whose sealed form is the
// archive itself (with the version 2 magic), and a flipped payload byte is
// refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "application/replay/replay_archive.h"
#include "engine/replay/journal_hashes.h"
#include "input.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint64_t read_le(const Bytes& bytes, std::size_t at, unsigned width) {
  std::uint64_t value = 0;
  for (unsigned k = 0; k < width; ++k) value |= std::uint64_t{bytes[at + k]} << (8 * k);
  return value;
}

void put_le(Bytes& out, std::uint64_t value, unsigned width) {
  for (unsigned k = 0; k < width; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// The records framed again after the magic, whatever their chain values
// and footer said; what does not parse as a record stays as it is.
Bytes rechained(const Bytes& bytes) {
  using namespace tavelu::engine::replay;
  if (bytes.size() < 8) return bytes;
  Bytes out(bytes.begin(), bytes.begin() + 8);
  Digest chain = kChainInitialValue;
  std::size_t at = 8;
  std::uint64_t records = 0;
  while (at + 4 <= bytes.size()) {
    const std::size_t length = read_le(bytes, at, 4);
    if (length == 0 || at + 36 + length > bytes.size()) break;
    const std::span<const std::uint8_t> payload(bytes.data() + at + 36, length);
    chain = journal_chain_hash(chain, payload);
    put_le(out, length, 4);
    out.insert(out.end(), chain.begin(), chain.end());
    out.insert(out.end(), payload.begin(), payload.end());
    at += 36 + length;
    ++records;
  }
  put_le(out, 0, 4);
  put_le(out, records, 8);
  out.insert(out.end(), chain.begin(), chain.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  using fuzz::check;
  if (size == 0) return 0;
  const Bytes given(data + 1, data + size);
  const Bytes archive = data[0] % 2 == 0 ? given : rechained(given);

  auto checked = application::check_replay_archive(archive);
  if (!checked.ok()) return 0;
  auto loaded = application::load_replay_archive(archive);
  check(loaded.ok(), "a checked archive loads");
  auto sealed = application::seal_journal_archive(**loaded);
  check(sealed.ok(), "a loaded archive seals");
  Bytes expected = archive;
  expected[7] = '2';
  check(*sealed == expected, "the sealed form of a loaded archive is the archive");

  Bytes flipped = archive;
  flipped[8 + 36] ^= 0x01;
  check(!application::check_replay_archive(flipped).ok(), "a flipped payload byte is refused");
  return 0;
}
