// The canvas gestures after an action that ran behind their back: kept
// unless a contact the session held before has ended, moved to another
// document or been started again; a table of the snapshots before and
// after.

#include "desktop/canvas/canvas_idle.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavelu::desktop {
namespace {

TEST(CanvasGestureReset, KeptUnlessTheContactChangedUnderThem) {
  struct Case {
    const char* name;
    std::optional<ContactSnapshot> before;
    std::optional<ContactSnapshot> after;
    bool kept;
  };
  const ContactSnapshot contact{7, std::nullopt};
  const ContactSnapshot recorded{7, 12};
  const Case cases[] = {
      {"no contact before or after", std::nullopt, std::nullopt, true},
      {"no contact before, one after", std::nullopt, contact, true},
      {"a contact that goes on", contact, contact, true},
      {"a recorded contact that goes on", recorded, recorded, true},
      {"a contact that ended", contact, std::nullopt, false},
      {"a recorded contact that ended", recorded, std::nullopt, false},
      {"another document", contact, ContactSnapshot{8, std::nullopt}, false},
      {"the recording began", contact, recorded, false},
      {"the recording ended", recorded, contact, false},
      {"the recording taken again", recorded, ContactSnapshot{7, 13}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(canvas_gestures_kept(c.before, c.after), c.kept) << c.name;
}

}  // namespace
}  // namespace tavelu::desktop
