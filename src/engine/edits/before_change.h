#pragma once
// What an edit calls once its checks have passed and before it reads the
// pixels it works from or changes anything; also when it then finds nothing
// to change. The session ends an open pen contact there, so a refused edit
// leaves the contact and the document as they were, and an admitted one
// works from the finished stroke. Only what needs the stroke finished (a
// merge's render, the mask staging of a layer copy) comes after it.

#include <functional>

namespace tavelu::engine {

using BeforeChange = std::function<void()>;

inline void run_before_change(const BeforeChange& before_change) {
  if (before_change) before_change();
}

}  // namespace tavelu::engine
