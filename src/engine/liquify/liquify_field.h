#pragma once
// The displacement field of a Liquify draft, which lives in the painting
// library: its table, its handle and a reference that keeps the library
// loaded. One owner at a time (the draft, or a replay job on its thread);
// destroyed through the table's destroy slot.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/liquify/liquify_request.h"
#include "tavelu/painting.h"

namespace tavelu::engine {

class NativeLiquifyField {
 public:
  NativeLiquifyField() = default;
  NativeLiquifyField(std::shared_ptr<const void> library, const LiquifyTableV1& table, LiquifyField* handle,
                     uint32_t width, uint32_t height);
  NativeLiquifyField(NativeLiquifyField&& other) noexcept;
  NativeLiquifyField& operator=(NativeLiquifyField&& other) noexcept;
  NativeLiquifyField(const NativeLiquifyField&) = delete;
  NativeLiquifyField& operator=(const NativeLiquifyField&) = delete;
  ~NativeLiquifyField();

  explicit operator bool() const { return handle_ != nullptr; }
  LiquifyField* handle() const { return handle_; }
  const LiquifyTableV1& table() const { return table_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

  // Destroys the field, then lets the library go.
  void release();

 private:
  std::shared_ptr<const void> library_;
  LiquifyTableV1 table_{};
  LiquifyField* handle_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

// A field of the canvas size with the request's spacing within the 64 MiB
// budget; "Cannot create Liquify field within the admitted budget".
Result<NativeLiquifyField, std::string> create_liquify_field(std::shared_ptr<const void> library,
                                                             const LiquifyTableV1& table, uint64_t width,
                                                             uint64_t height, uint32_t spacing);

// The rectangles one push changed, in arm order.
struct LiquifyPushReport {
  std::array<EditRegion, 4> rects{};
  uint32_t count = 0;

  std::span<const EditRegion> changed() const { return std::span(rects).first(count); }
};

// Pushes one to four arms jointly (slots beyond them copy the first) and
// checks the library's report against the field.
Result<LiquifyPushReport, std::string> push_liquify_step_native(const NativeLiquifyField& field,
                                                                std::span<const LiquifyPush> arms);

// All displacements zero again; "Cannot clear Liquify field".
Result<void, std::string> clear_liquify_field(const NativeLiquifyField& field);

}  // namespace tavelu::engine
