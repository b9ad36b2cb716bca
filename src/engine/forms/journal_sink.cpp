#include "engine/forms/journal_sink.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>

#include "common/parallel_work.h"
#include "engine/forms/detail/deflate_piece.h"

namespace tavelu::engine {
namespace {

struct Piece {
  std::string text;
  std::vector<std::uint8_t> out;
  bool ok = false;
  std::atomic<bool> done{false};
};

void compress_and_signal(Piece& piece) {
  piece.ok = forms_detail::deflate_piece(piece.text, false, piece.out);
  piece.text = std::string();
  piece.done.store(true, std::memory_order_release);
  piece.done.notify_one();
}

const json::Error compressor_failed{"failed to write whole buffer", 0, 0};

}  // namespace

struct JournalSink::Pieces {
  std::string filling;
  std::deque<std::unique_ptr<Piece>> handed_over;
  // The bytes of the pieces collected, in order, joined once at the end.
  std::vector<std::vector<std::uint8_t>> collected;
  std::size_t collected_bytes = 0;
  // Collected pieces whose worker may still be signalling them; they go
  // once the group has no piece left running.
  std::vector<std::unique_ptr<Piece>> spent;
  // Last, so that it waits for its pieces before they go.
  WorkGroup group;
};

JournalSink::JournalSink(std::uint64_t bound) : pieces_(std::make_unique<Pieces>()), bound_(bound) {}

JournalSink::~JournalSink() = default;

bool JournalSink::write(std::string_view bytes, json::Error& error) {
  const std::uint64_t room = count_ >= bound_ ? 0 : bound_ - count_;
  if (bytes.size() > room) {
    error = json::Error{"Replay entry exceeds the encoding limit", 0, 0};
    return false;
  }
  count_ += bytes.size();
  std::string& filling = pieces_->filling;
  while (!bytes.empty()) {
    // A full piece is handed over once more text shows it is not the last.
    if (filling.size() == kJournalDeflateBlockBytes) {
      hand_over_piece();
      if (!collect_pieces(error, 2 * parallel_width())) return false;
    }
    const std::size_t take = std::min(bytes.size(), kJournalDeflateBlockBytes - filling.size());
    filling.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
  }
  return true;
}

bool JournalSink::finish(json::Error& error) {
  // The last piece is compressed here while the workers end the others.
  std::vector<std::uint8_t> last;
  const bool ok = forms_detail::deflate_piece(pieces_->filling, true, last);
  pieces_->filling = std::string();
  if (!collect_pieces(error)) return false;
  pieces_->group.wait();
  pieces_->spent.clear();
  if (!ok) {
    error = compressor_failed;
    return false;
  }
  auto& collected = pieces_->collected;
  if (collected.empty()) {
    compressed_ = std::move(last);
    return true;
  }
  compressed_.clear();
  compressed_.reserve(pieces_->collected_bytes + last.size());
  for (const std::vector<std::uint8_t>& bytes : collected) compressed_.insert(compressed_.end(), bytes.begin(), bytes.end());
  compressed_.insert(compressed_.end(), last.begin(), last.end());
  collected.clear();
  return true;
}

void JournalSink::hand_over_piece() {
  auto piece = std::make_unique<Piece>();
  piece->text = std::move(pieces_->filling);
  pieces_->filling = std::string();
  pieces_->filling.reserve(kJournalDeflateBlockBytes);
  Piece* handed = piece.get();
  pieces_->handed_over.push_back(std::move(piece));
  pieces_->group.run([handed] { compress_and_signal(*handed); });
}

bool JournalSink::collect_pieces(json::Error& error, std::size_t keep) {
  auto& handed_over = pieces_->handed_over;
  while (!handed_over.empty()) {
    Piece& piece = *handed_over.front();
    // Finished pieces are taken as they come; a running one is waited for
    // only while more than `keep` are out, and rather than sleep this
    // thread runs pieces still waiting for a worker.
    if (!piece.done.load(std::memory_order_acquire)) {
      if (handed_over.size() <= keep) return true;
      if (run_one_waiting_piece()) continue;
      piece.done.wait(false, std::memory_order_acquire);
    }
    if (!piece.ok) {
      error = compressor_failed;
      return false;
    }
    pieces_->collected_bytes += piece.out.size();
    pieces_->collected.push_back(std::move(piece.out));
    pieces_->spent.push_back(std::move(handed_over.front()));
    handed_over.pop_front();
  }
  return true;
}

bool write_journal_kind_tag(json::TextEmitter<JournalSink>& entry, std::string_view name) {
  return entry.key("kind") && entry.string(name);
}

bool write_journal_optional_f32_field(json::TextEmitter<JournalSink>& entry, const char (&key)[7],
                                      std::optional<float> value) {
  if (!entry.key(std::string_view(key, 6))) return false;
  return value && std::isfinite(*value) ? entry.f32(*value) : entry.null();
}

}  // namespace tavelu::engine
