/*
 * Owns one native displacement field and wraps the library calls made on it. create_liquify_field
 * turns the library's raw handle into a move-only owner; pushes and clears then go through that
 * owner's copied function table. What a push reports is checked against the field's size before it
 * is handed on, so later code can treat the rectangles as lying inside the canvas.
 */
#include "engine/liquify/liquify_field.h"

#include <utility>

namespace tavelu::engine {

NativeLiquifyField::NativeLiquifyField(std::shared_ptr<const void> library, const LiquifyTableV1& table,
                                       LiquifyField* handle, uint32_t width, uint32_t height)
    : library_(std::move(library)), table_(table), handle_(handle), width_(width), height_(height) {}

// Taking the handle with exchange leaves the source null, so its destructor destroys nothing and
// it tests false, though it keeps its table and size.
NativeLiquifyField::NativeLiquifyField(NativeLiquifyField&& other) noexcept
    : library_(std::move(other.library_)),
      table_(other.table_),
      handle_(std::exchange(other.handle_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

NativeLiquifyField& NativeLiquifyField::operator=(NativeLiquifyField&& other) noexcept {
  if (this != &other) {
    // The old field must go while library_ and table_ still belong to it; the self-check keeps a
    // self-move from destroying the field it should keep.
    release();
    library_ = std::move(other.library_);
    table_ = other.table_;
    handle_ = std::exchange(other.handle_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

NativeLiquifyField::~NativeLiquifyField() { release(); }

void NativeLiquifyField::release() {
  // Destroy comes before the library reset because the function behind the slot may be unloaded
  // with the last reference. Clearing the handle makes a second release harmless.
  if (handle_ != nullptr && table_.destroy_field != nullptr) table_.destroy_field(handle_);
  handle_ = nullptr;
  library_.reset();
}

Result<NativeLiquifyField, std::string> create_liquify_field(std::shared_ptr<const void> library,
                                                             const LiquifyTableV1& table, uint64_t width,
                                                             uint64_t height, uint32_t spacing) {
  const LiquifyFieldParams params{{1, sizeof(LiquifyFieldParams)}, static_cast<uint32_t>(width),
                                  static_cast<uint32_t>(height), spacing, 0, kLiquifyFieldBudget};
  LiquifyField* handle = table.create_field != nullptr ? table.create_field(&params) : nullptr;
  if (handle == nullptr) return fail(std::string("Cannot create Liquify field within the admitted budget"));
  return NativeLiquifyField(std::move(library), table, handle, static_cast<uint32_t>(width),
                            static_cast<uint32_t>(height));
}

Result<LiquifyPushReport, std::string> push_liquify_step_native(const NativeLiquifyField& field,
                                                                std::span<const LiquifyPush> arms) {
  // Needs one to four arms: front() has no meaning on an empty span, and a fifth would be copied
  // past the array.
  std::array<LiquifyPush, 4> samples{};
  samples.fill(arms.front());
  std::copy(arms.begin(), arms.end(), samples.begin());
  LiquifyPushResult result{};
  if (field.table().push(field.handle(), samples.data(), arms.size(), &result) != 0)
    return fail(std::string("Native Liquify push failed"));
  bool valid = result.count <= 4 && result.reserved == 0;
  for (uint32_t i = 0; valid && i < result.count; ++i) {
    const EditRegion& rect = result.rectangles[i];
    // Edges are summed in 64 bits: x 4294967295 with width 2 gives 4294967297 and is refused,
    // where 32 bits would wrap to 1 and pass.
    const uint64_t right = uint64_t{rect.x} + rect.width;
    const uint64_t bottom = uint64_t{rect.y} + rect.height;
    valid = rect.width != 0 && rect.height != 0 && right <= field.width() && bottom <= field.height();
  }
  if (!valid) return fail(std::string("Native Liquify returned invalid dirty regions"));
  LiquifyPushReport report;
  report.count = result.count;
  std::copy(result.rectangles, result.rectangles + result.count, report.rects.begin());
  return report;
}

Result<void, std::string> clear_liquify_field(const NativeLiquifyField& field) {
  if (!field || field.table().reset_field(field.handle()) != 0) return fail(std::string("Cannot clear Liquify field"));
  return {};
}

}  // namespace tavelu::engine
