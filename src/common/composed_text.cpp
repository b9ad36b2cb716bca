#include "common/composed_text.h"

#include <algorithm>
#include <ostream>

#include "common/placeholder_pattern.h"

namespace tavelu {

namespace {

template <typename Slot>
const Slot* find_slot(const std::vector<Slot>& slots, std::string_view key) {
  const auto found = std::find_if(slots.begin(), slots.end(), [&](const Slot& slot) { return slot.key == key; });
  return found == slots.end() ? nullptr : &*found;
}

}  // namespace

ComposedText compose_text(const char* pattern, std::initializer_list<ComposedText::Value> values) {
  ComposedText composed;
  const auto pieces = split_placeholder_pattern(pattern);
  if (!pieces) {
    composed.text_ = pattern;
    return composed;
  }
  composed.pattern_ = pattern;
  std::size_t positional = 0;
  for (std::size_t index = 0; index < pieces->size(); ++index) {
    const std::string_view piece = (*pieces)[index];
    if (index % 2 == 0) {
      composed.text_ += piece;
      continue;
    }
    // As format_text chooses: the next unnamed value, or the last one of
    // the name.
    const ComposedText::Value* chosen = nullptr;
    std::string key;
    if (is_positional_placeholder(piece)) {
      std::size_t seen = 0;
      for (const ComposedText::Value& value : values)
        if (value.argument_.name().empty() && seen++ == positional) {
          chosen = &value;
          break;
        }
      key = std::to_string(positional++);
    } else {
      key = std::string(placeholder_name(piece));
      for (const ComposedText::Value& value : values)
        if (value.argument_.name() == key) chosen = &value;
    }
    if (chosen == nullptr) {
      composed.text_ += piece;
      continue;
    }
    ComposedText::Slot slot{std::move(key), {}, chosen->text_};
    if (slot.text)
      composed.text_ += slot.text->text();
    else
      composed.text_ += slot.as_is = format_text(piece, {chosen->argument_});
    if (find_slot(composed.slots_, slot.key) == nullptr) composed.slots_.push_back(std::move(slot));
  }
  return composed;
}

const ComposedText::Slot* ComposedText::slot(std::string_view key) const { return find_slot(slots_, key); }

bool operator==(const ComposedText& a, const ComposedText& b) {
  if (a.text_ != b.text_ || a.pattern_ != b.pattern_ || a.slots_.size() != b.slots_.size()) return false;
  for (std::size_t index = 0; index < a.slots_.size(); ++index) {
    const ComposedText::Slot& x = a.slots_[index];
    const ComposedText::Slot& y = b.slots_[index];
    if (x.key != y.key || x.as_is != y.as_is || (x.text == nullptr) != (y.text == nullptr)) return false;
    if (x.text && !(*x.text == *y.text)) return false;
  }
  return true;
}

std::ostream& operator<<(std::ostream& out, const ComposedText& text) { return out << text.text(); }

}  // namespace tavelu
