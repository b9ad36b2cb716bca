/*
 * Runs one system dialog at a time without blocking the frame. ask_for_file and ask_to_confirm
 * start it and store its callback in app.dialog.open; take_dialog_answer polls it and passes the
 * reply on. If no program could ask a confirmation, the pending dialog is replaced by a
 * WindowQuestion, which show_open_dialog draws and which is answered by keys or buttons. Both
 * kinds of answer clear the stored dialog before the callback runs, so references into it must not
 * be used afterwards.
 */
#include "desktop/dialogs/open_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "i18n/language.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// The question's caption, as the system's boxes have it: not translated.
constexpr const char* question_popup = "TaVeLu###window-question";
constexpr const char* shade_popup = "##dialog-open";
// Serves as the wrap width of the text and as the width in which the buttons are aligned to the
// right.
constexpr float question_text_width = 360;

std::string_view interface_language() { return i18n::language_code(i18n::current_language()); }

// The answer and what it does, the dialog gone first so that what it does
// may ask again.
void answer_file(App& app, const windowing::FileDialogReply& reply) {
  // The callback is stored inside the dialog that the next line destroys, so it has to be moved
  // out first. The reply is a local of take_dialog_answer and outlives the reset.
  FileAnswer then = std::move(app.dialog.open->on_file);
  app.dialog.open.reset();
  if (then) then(app, reply);
}

void answer_confirmation(App& app, bool yes) {
  ConfirmationAnswer then = std::move(app.dialog.open->on_confirmation);
  app.dialog.open.reset();
  if (then) then(app, yes);
}

// A button is at least three times as wide as it is high, so short words still get a fair target:
// at a height of 24 the minimum is 72. The focused one gets a thicker accent border, and both
// pushes are undone under the same condition.
bool button(const char* label, bool focused, const ui::ThemePalette& palette, float height) {
  const float width = std::max(ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x, 3 * height);
  if (focused) {
    ImGui::PushStyleColor(ImGuiCol_Border, ui::packed(palette.accent));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
  }
  const bool clicked = ImGui::Button(label, ImVec2(width, height));
  if (focused) {
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
  }
  return clicked;
}

void show_question(App& app, const ui::FrameInput& input) {
  WindowQuestion& question = *app.dialog.open->question;
  // A closed popup means one of two things: the question has not been opened yet, or it was opened
  // and has been dismissed. The second counts as No and must return at once, since answering
  // destroys the question referred to here.
  if (!ImGui::IsPopupOpen(question_popup)) {
    if (question.shown) {
      answer_confirmation(app, false);
      return;
    }
    ImGui::OpenPopup(question_popup);
    question.shown = true;
  }
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x / 2,
                                 viewport->WorkPos.y + viewport->WorkSize.y / 2),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  const configuration::Appearance& look = app.settings.ui;
  // The wider padding is needed only while the window begins, so it is popped before the early
  // return below and the style stack stays balanced.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2 * look.panel_padding, 2 * look.panel_padding));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;
  const bool shown = ImGui::BeginPopupModal(question_popup, nullptr, flags);
  ImGui::PopStyleVar();
  if (!shown) return;
  // Keys are read before the buttons are drawn, so a moved focus shows in the same frame. A button
  // clicked in that frame replaces the answer of a key.
  std::optional<bool> answer = window_question_keys(question, input);
  const ui::ThemePalette palette = theme_palette(look);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + question_text_width);
  ImGui::TextUnformatted(tr(windowing::confirmation_text(question.which)));
  ImGui::PopTextWrapPos();
  // Keeps the automatically sized window at full width even when the text is short.
  ImGui::Dummy(ImVec2(question_text_width, look.panel_padding));
  // Yes, then No: the second is the default.
  const i18n::TranslatedText yes = tr(windowing::yes_text);
  const i18n::TranslatedText no = tr(windowing::no_text);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // The same width rule as in button(), worked out ahead to place the pair at the right edge. With
  // two buttons of 72 and a spacing of 8, the row starts 360 - 152 = 208 further right.
  const float width_yes = std::max(ImGui::CalcTextSize(yes).x + 2 * ImGui::GetStyle().FramePadding.x,
                                   3 * look.control_height);
  const float width_no = std::max(ImGui::CalcTextSize(no).x + 2 * ImGui::GetStyle().FramePadding.x,
                                  3 * look.control_height);
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, question_text_width - width_yes - width_no - spacing));
  if (button(yes, question.yes_focused, palette, look.control_height)) answer = true;
  ImGui::SameLine();
  if (button(no, !question.yes_focused, palette, look.control_height)) answer = false;
  // The popup can only be closed between its begin and end, while the callback has to wait until
  // after the end: it may open another dialog, and it runs once the question is gone.
  if (answer) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  if (answer) answer_confirmation(app, *answer);
}

// A modal of no size: the toolkit shades the window and gives it no input
// while the system's dialog is open.
void show_shade() {
  // Opened again whenever it is found closed, so the shade lasts as long as the system's dialog
  // does.
  if (!ImGui::IsPopupOpen(shade_popup)) ImGui::OpenPopup(shade_popup);
  ImGui::SetNextWindowPos(ImVec2(-100, -100));
  ImGui::SetNextWindowSize(ImVec2(1, 1));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs;
  if (ImGui::BeginPopupModal(shade_popup, nullptr, flags)) ImGui::EndPopup();
}

}  // namespace

bool dialog_open(const App& app) { return app.dialog.open.has_value(); }

// While another dialog is open, the request is dropped and its callback never runs.
void ask_for_file(App& app, const windowing::FileDialogRequest& request, FileAnswer then) {
  if (dialog_open(app)) return;
  OpenDialog open;
  open.on_file = std::move(then);
  // The filters' labels are words of the interface; their patterns and the
  // proposed name are not.
  windowing::FileDialogRequest shown = request;
  for (windowing::FileFilter& filter : shown.filters) filter.label = tr(filter.label).str();
  open.pending = app.environment.dialogs.start_file_dialog(app.window_bridge.window, shown, interface_language());
  app.dialog.open = std::move(open);
  // An answer there at once is acted on in this frame.
  take_dialog_answer(app);
}

void ask_to_confirm(App& app, windowing::Confirmation which, ConfirmationAnswer then) {
  if (dialog_open(app)) return;
  OpenDialog open;
  open.confirmation = which;
  open.on_confirmation = std::move(then);
  open.pending = app.environment.dialogs.start_confirmation(app.window_bridge.window, which, interface_language());
  app.dialog.open = std::move(open);
  take_dialog_answer(app);
}

void take_dialog_answer(App& app) {
  // Pending is null while the window asks its own question; that answer comes through
  // show_question instead.
  if (!dialog_open(app) || app.dialog.open->pending == nullptr) return;
  std::optional<windowing::DialogReply> reply = app.dialog.open->pending->poll();
  if (!reply) return;
  if (const auto* file = std::get_if<windowing::FileDialogReply>(&*reply)) {
    // Nothing of the old dialog may be touched after this call, as the callback may already have
    // stored a new one.
    answer_file(app, *file);
    return;
  }
  const auto& confirmation = std::get<windowing::ConfirmationReply>(*reply);
  if (!confirmation.unavailable.empty() && app.dialog.open->confirmation) {
    // Nothing could ask: the window asks itself, so that a user can always
    // answer (and leave).
    app.dialog.open->pending.reset();
    // Starts with shown false, so show_question opens the popup instead of taking its absence for
    // a No. The stored callback stays in place for the later answer.
    app.dialog.open->question = WindowQuestion{*app.dialog.open->confirmation, false};
    // Asks for a frame, so that the question appears without waiting for other input.
    app.environment.main_window.repaints().request_repaint();
    return;
  }
  answer_confirmation(app, confirmation.yes);
}

void show_open_dialog(App& app, const ui::FrameInput& input) {
  if (!dialog_open(app) || ImGui::GetCurrentContext() == nullptr) return;
  if (app.dialog.open->question) {
    show_question(app, input);
  } else {
    show_shade();
  }
}

// Events are taken in order and the first answering key ends the search. Tab followed by Enter in
// one frame moves the focus from No to Yes and then answers Yes.
std::optional<bool> window_question_keys(WindowQuestion& question, const ui::FrameInput& input) {
  for (const ui::InputEvent& event : input.events) {
    const auto* key = std::get_if<ui::KeyEvent>(&event);
    if (key == nullptr || !key->pressed || key->modifiers.ctrl || key->modifiers.alt) continue;
    switch (key->logical) {
      case ui::Key::Y: return true;
      case ui::Key::N:
      case ui::Key::Escape: return false;
      case ui::Key::Enter:
      case ui::Key::Space:
        // A repeat does not answer, so an Enter still held down from before the question opened
        // cannot settle it.
        if (!key->repeat) return question.yes_focused;
        break;
      case ui::Key::Tab:
      case ui::Key::ArrowLeft:
      // With two buttons, either direction is the same toggle.
      case ui::Key::ArrowRight: question.yes_focused = !question.yes_focused; break;
      default: break;
    }
  }
  return std::nullopt;
}

}  // namespace tavelu::desktop
