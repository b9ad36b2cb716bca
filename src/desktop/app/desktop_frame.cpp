/*
 * Brings the app's state up to date, then draws the main window's body inside one undecorated
 * toolkit window that covers the viewport. The state steps come first, so the drawing shows their
 * effect in the same frame. They report through App: a failed pump and language pack errors land
 * in status_text, and a changed session revision sets the time that the dock layout's settling
 * waits on. Without a toolkit context the state steps still run and the drawing is skipped.
 */
#include "desktop/app/desktop_frame.h"

#include <imgui.h>

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "application/session/replay_hooks.h"
#include "automation/request_answering.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/desktop_look.h"
#include "desktop/app/update.h"
#include "desktop/panels/layers/layers_panel.h"
#include "i18n/text_format.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Must stay the beginning of the failure message written below: a later snapshot without errors
// recognises the old failure by this prefix.
constexpr std::string_view language_pack_status = "Language Pack Not Loaded:";
constexpr float status_height = 24;
constexpr float caption_button_width = 46;

// Unpacks 0xRRGGBB into the toolkit's channel order. Alpha is rounded, not cut: 0.5 gives 127.5 +
// 0.5 = 128.
ImU32 packed(std::uint32_t rgb, float alpha = 1.0f) {
  return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, static_cast<int>(alpha * 255.0f + 0.5f));
}

// The catalog is installed for the calling thread, so this has to run on the thread that draws. It
// is installed even when the snapshot carries errors; these are joined as "first; second" into one
// status message.
void take_language_snapshot(App& app) {
  if (!app.locale_watcher) return;
  auto snapshot = app.locale_watcher->take_newest_snapshot();
  if (!snapshot) return;
  i18n::install_thread_translation_catalog(snapshot->catalog);
  if (!snapshot->errors.empty()) {
    std::string joined;
    for (const std::string& error : snapshot->errors) {
      if (!joined.empty()) joined += "; ";
      joined += error;
    }
    app.status_text = i18n::format_text(tr_key("Language Pack Not Loaded: {}"), {joined});
  } else if (app.status_text.starts_with(language_pack_status)) {
    // Replaces the status only when it still shows a language pack failure, so an unrelated
    // message survives a good reload.
    app.status_text = tr_key("Ready to Paint");
  }
}

// The interface's copies are refreshed once after the whole batch, and left alone when no request
// was answered.
void answer_automation(App& app) {
  if (!app.action_service) return;
  if (automation::answer_queued_requests(app.session(), app.action_service->requests()) > 0)
    refresh_ui_after_action(app);
}

// Works on the live queue until it is empty, so a command added while a close question is handled
// is still looked at. Commands of other kinds are set aside and put back in their order.
void run_queued_commands(App& app) {
  std::deque<QueuedCommand> waiting;
  while (!app.commands.queued.empty()) {
    QueuedCommand command = std::move(app.commands.queued.front());
    app.commands.queued.pop_front();
    if (std::holds_alternative<CloseConfirmationCommand>(command)) {
      confirm_close(app);
    } else {
      waiting.push_back(std::move(command));
    }
  }
  app.commands.queued = std::move(waiting);
}

// The values double as toolkit ids: the three buttons share one label and are told apart by the
// number pushed before it.
enum class CaptionButton { minimise, maximise, close };

// One window button: its glyph drawn, its name as the hover text.
bool caption_button(CaptionButton kind, ImVec2 at, float height, const ShellColours& colours, const char* label) {
  ImGui::SetCursorScreenPos(at);
  ImGui::PushID(static_cast<int>(kind));
  const bool pressed = ImGui::InvisibleButton("caption-button", ImVec2(caption_button_width, height));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + caption_button_width, at.y + height);
  // Close has its own hover fill and a white glyph on it; the other two take the theme's control
  // colour.
  if (hovered) draw->AddRectFilled(at, end, kind == CaptionButton::close ? packed(0xC42B1C) : packed(colours.control));
  const ImVec2 centre(at.x + caption_button_width / 2, at.y + height / 2);
  const ImU32 ink = packed(hovered && kind == CaptionButton::close ? 0xFFFFFF : colours.text);
  // Half the glyph's side: a button starting at x = 100 has its centre at 123, and its line runs
  // from 118 to 128.
  constexpr float half = 5;
  switch (kind) {
    case CaptionButton::minimise:
      draw->AddLine(ImVec2(centre.x - half, centre.y), ImVec2(centre.x + half, centre.y), ink, 1.0f);
      break;
    case CaptionButton::maximise:
      draw->AddRect(ImVec2(centre.x - half, centre.y - half), ImVec2(centre.x + half, centre.y + half), ink, 0, 0, 1.0f);
      break;
    case CaptionButton::close:
      draw->AddLine(ImVec2(centre.x - half, centre.y - half), ImVec2(centre.x + half, centre.y + half), ink, 1.0f);
      draw->AddLine(ImVec2(centre.x - half, centre.y + half), ImVec2(centre.x + half, centre.y - half), ink, 1.0f);
      break;
  }
  // The label goes through "%s" so that a percent sign in a translation is not read as a format.
  if (hovered) ImGui::SetTooltip("%s", label);
  return pressed;
}

void draw_caption_strip(App& app, windowing::NativeWindow& window, const ShellColours& colours, ImVec2 origin,
                        float width, float height) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Three buttons take 138 units, so a strip 800 wide leaves 662 for dragging.
  const float buttons_left = origin.x + width - 3 * caption_button_width;
  // The free part of the strip moves the window.
  ImGui::SetCursorScreenPos(origin);
  // A window narrower than the buttons would give a zero or negative width, and the toolkit does
  // not accept a zero-sized button; one unit is the least.
  ImGui::InvisibleButton("caption-drag", ImVec2(std::max(1.0f, buttons_left - origin.x), height));
  // The threshold of 2 keeps a plain click, or a slight tremble of the hand, from starting a move.
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2.0f)) {
    // The move starts from where the button went down, not from where the pointer is by now, or
    // the window would jump by the threshold. At a content scale of 1.5 a press at (200, 10) is
    // passed on as (300, 15).
    const ImVec2 grab = ImGui::GetIO().MouseClickedPos[0];
    const float scale = window.content_scale();
    window.begin_move(grab.x * scale, grab.y * scale);
  }
  const ImVec2 text_size = ImGui::CalcTextSize(app.window_title.c_str());
  draw->AddText(ImVec2(origin.x + app.settings.ui.outer_padding + 8, origin.y + (height - text_size.y) / 2),
                packed(colours.text), app.window_title.c_str());
  if (caption_button(CaptionButton::minimise, ImVec2(buttons_left, origin.y), height, colours, tr("Minimize")))
    window.minimise();
  if (caption_button(CaptionButton::maximise, ImVec2(buttons_left + caption_button_width, origin.y), height, colours,
                     tr("Maximize / Restore"))) {
    if (window.maximised())
      window.restore();
    else
      window.maximise();
  }
  if (caption_button(CaptionButton::close, ImVec2(buttons_left + 2 * caption_button_width, origin.y), height, colours,
                     tr("Close")))
    window.request_close();
}

// Each style pushed here is popped after End, and End is called whatever Begin returned, as the
// toolkit requires; an early return would leave its stacks unbalanced.
void draw_frame(App& app, windowing::NativeWindow& window) {
  const configuration::Appearance& look = app.settings.ui;
  const ShellColours colours = shell_colours(look);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, packed(colours.window));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                     ImGuiWindowFlags_NoScrollWithMouse;
  if (ImGui::Begin("##desktop-frame", nullptr, flags)) {
    const ImVec2 origin = viewport->Pos;
    const float width = viewport->Size.x;
    const float height = viewport->Size.y;
    draw_caption_strip(app, window, colours, origin, width, look.title_height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The dock area, empty until the panels come.
    const float pad = look.outer_padding;
    const ImVec2 dock_min(origin.x + pad, origin.y + look.title_height);
    const ImVec2 dock_max(origin.x + width - pad, origin.y + height - status_height);
    // A very small window can turn the area inside out, and then nothing is filled. With 800 x
    // 600, a title of 32 and a padding of 8 the area runs from (8, 32) to (792, 576).
    if (dock_max.x > dock_min.x && dock_max.y > dock_min.y)
      draw->AddRectFilled(dock_min, dock_max, packed(colours.panel), look.corner_radius);
    // Until the dock area draws its tabs: the Layers panel in the right column.
    if (dock_max.x - dock_min.x > look.right_panel_width && dock_max.y - dock_min.y > 2 * look.panel_padding) {
      ImGui::SetCursorScreenPos(ImVec2(dock_max.x - look.right_panel_width, dock_min.y + look.panel_padding));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(look.panel_padding, look.panel_padding));
      // A child without a border ignores the window padding unless the flag asks for it. The width
      // is one padding short of the column, which leaves that gap on the right. The padding must
      // be pushed before this call to count for the child.
      if (ImGui::BeginChild("##layers-column",
                            ImVec2(look.right_panel_width - look.panel_padding, dock_max.y - dock_min.y - 2 * look.panel_padding),
                            false, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysUseWindowPadding))
        show_layers_panel(app);
      ImGui::EndChild();
      ImGui::PopStyleVar();
    }
    const i18n::TranslatedText status = tr(app.status_text);
    const ImVec2 status_size = ImGui::CalcTextSize(status);
    // A long message is cut at the edges of the status strip; passing true also keeps it within
    // the clip already in force.
    draw->PushClipRect(ImVec2(origin.x, dock_max.y), ImVec2(origin.x + width, origin.y + height), true);
    draw->AddText(ImVec2(origin.x + pad + 8, dock_max.y + (status_height - status_size.y) / 2),
                  packed(colours.muted_text), status);
    draw->PopClipRect();
  }
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

}  // namespace

void show_desktop_frame(App& app, windowing::NativeWindow& window, const ui::FrameInput& input) {
  // Set before drawing, so the panel works with this frame's focus.
  app.layers_panel.window_focused = input.focused;
  if (auto pumped = application::pump_replay_recording(app.session()); !pumped.ok())
    app.status_text = action_error_text(pumped.error());
  take_language_snapshot(app);
  answer_automation(app);
  // Compared after the automation requests, so their changes are dated in this frame; a change
  // made by the queued commands below is dated in the next. Any difference counts, a lower
  // revision too.
  if (app.session().revision != app.layout_watch.seen_revision) {
    app.layout_watch.seen_revision = app.session().revision;
    app.layout_watch.document_changed_at = app.clock().now();
  }
  run_queued_commands(app);
  if (ImGui::GetCurrentContext() != nullptr) draw_frame(app, window);
}

}  // namespace tavelu::desktop
