#pragma once
// The Tool Options tab lays its controls out as one row that wraps onto
// further lines when the tab is too narrow; the brush panel stacks the same
// controls instead. A control asks for its place before it is drawn.

namespace tavelu::desktop {

class OptionRow {
 public:
  // Stacked: every control starts a line of its own.
  explicit OptionRow(bool flowing) : flowing_(flowing) {}
  // Before a control about `width` points wide.
  void next(float width);
  bool flowing() const { return flowing_; }

 private:
  bool flowing_;
  bool first_ = true;
};

// A label's width as drawn now, plus a control of `control` points after it.
float labelled_width(const char* translated_label, float control);

}  // namespace tavelu::desktop
