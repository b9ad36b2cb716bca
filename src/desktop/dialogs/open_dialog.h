#pragma once
// The one dialog open beside the frame: a file dialog or a confirmation of
// the system (zenity), or, when no dialog program could ask, the window's
// own Yes/No question. The frame keeps drawing and the action service keeps
// answering while it is open; the canvas is held, and the window takes no
// other input, as a window that owns a dialog does. Its answer runs what
// asked for it, in the frame in which it is taken.

#include <functional>
#include <memory>
#include <optional>

#include "ui/input_events.h"
#include "windowing/dialogs.h"

namespace tavelu::desktop {

struct App;

using FileAnswer = std::function<void(App&, const windowing::FileDialogReply&)>;
// Only ever called with a real answer: a confirmation no program could ask
// is asked in the window.
using ConfirmationAnswer = std::function<void(App&, bool yes)>;

// The window's own question; No is the default answer.
struct WindowQuestion {
  windowing::Confirmation which = windowing::Confirmation::discard_changes;
  bool yes_focused = false;
  // Once shown, a popup gone without an answer was closed by Escape: a No.
  bool shown = false;
};

struct OpenDialog {
  // The system's dialog; null while the window asks itself.
  std::unique_ptr<windowing::PendingDialog> pending;
  std::optional<windowing::Confirmation> confirmation;
  std::optional<WindowQuestion> question;
  FileAnswer on_file;
  ConfirmationAnswer on_confirmation;
};

struct DialogState {
  std::optional<OpenDialog> open;
};

bool dialog_open(const App& app);

// Starts a file dialog owned by the main window; `then` runs once it has
// ended (cancelled, answered, or unavailable: the reply says which). While
// another dialog is open nothing starts.
void ask_for_file(App& app, const windowing::FileDialogRequest& request, FileAnswer then);
// Starts a confirmation; `then` runs with the answer.
void ask_to_confirm(App& app, windowing::Confirmation which, ConfirmationAnswer then);

// Each frame, before the frame body: the answer of an ended dialog taken
// and acted on (a confirmation that could not be shown goes to the window's
// own question).
void take_dialog_answer(App& app);

// Inside the frame, over everything else: the window's own question, or
// the shade that holds the window while a system dialog is open.
void show_open_dialog(App& app, const ui::FrameInput& input);

// The window's own question for the keys of one frame: Y answers Yes; N,
// Escape and Enter on No answer No; Enter or Space answers the focused
// button; Tab and the arrow keys move the focus. Absent while unanswered.
std::optional<bool> window_question_keys(WindowQuestion& question, const ui::FrameInput& input);

}  // namespace tavelu::desktop
