#pragma once
// Small documents and entries for the journal tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/replay/journal_entry.h"
#include "engine/replay/journal_recorder.h"

namespace tavelu::engine::replay::testing {

// The metadata of a blank document of that size: one visible layer at full
// opacity and the default linked graph.
inline Metadata blank_metadata(std::uint64_t width, std::uint64_t height) {
  Metadata metadata;
  metadata.width = width;
  metadata.height = height;
  metadata.composition = snapshot_document_state(create_blank_document(width, height));
  metadata.ui = json::Value::object();
  return metadata;
}

// The state a genesis starts from: the metadata and no planes.
inline ReplayState empty_state(const Metadata& metadata) {
  ReplayState state;
  state.metadata = clone_metadata(metadata);
  return state;
}

inline PixelBlock pixels(std::vector<std::uint32_t> values) {
  return std::make_shared<const std::vector<std::uint32_t>>(std::move(values));
}
inline ByteBlock bytes(std::vector<std::uint8_t> values) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(values));
}

// The entry text of a payload, whatever its length.
inline std::string entry_text(const std::vector<std::uint8_t>& payload) {
  auto text = inflate_entry_text(payload, std::uint64_t{1} << 40);
  return text.ok() ? *text : "inflate failed: " + text.error().message;
}

inline void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tavelu::engine::replay::testing

#include <zlib.h>

namespace tavelu::engine::replay::testing {

// A raw DEFLATE stream of the text (zlib, level 1), as a payload.
inline std::vector<std::uint8_t> deflated(std::string_view text) {
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(text.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

}  // namespace tavelu::engine::replay::testing
