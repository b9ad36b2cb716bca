/*
 * Draws the frame around a canvas dialog: the window, a body that scrolls when too tall, and the
 * button row. A begin call that returns true is followed by the body's content and then the end
 * calls; one that returns false still needs end_collapsed_canvas_dialog. The body's height is
 * measured as it ends and used by the next frame's begin, so a counter in the toolkit's storage
 * tracks when it has settled. Centred dialogs stay hidden until then. Button presses only raise
 * flags in the DialogFrame, which the caller acts on afterwards.
 */
#include "desktop/windows/canvas_dialogs/dialog_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "i18n/tr.h"
#include "ui/frame_clock.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

// GetID mixes in the current window's id stack, so both keys must be asked for directly in the
// dialog window, outside the body's child and any pushed id, or begin and end would use different
// entries.
ImGuiID body_height_key() { return ImGui::GetID("##dialog-body-height"); }
ImGuiID settling_key() { return ImGui::GetID("##dialog-settling"); }

// A body that grew or shrank shows whole only once the window has followed
// it, two frames on.
constexpr int settling_frames = 2;

}  // namespace

bool begin_canvas_dialog(const char* english_title, const char* id, float factor, DialogPlacement placement,
                         const configuration::Appearance& look, DialogFrame& frame, float min_factor,
                         float rows_above) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float stroke = ImGui::GetStyle().WindowBorderSize;
  return begin_canvas_dialog(
      english_title, id,
      canvas_dialog_size(factor, look, viewport->WorkSize.x, viewport->WorkSize.y, stroke, min_factor), placement,
      look, frame, rows_above);
}

bool begin_canvas_dialog(const char* english_title, const char* id, const DialogSize& size, DialogPlacement placement,
                         const configuration::Appearance& look, DialogFrame& frame, float rows_above) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float stroke = ImGui::GetStyle().WindowBorderSize;
  const float outer = size.width + 2 * (stroke + size.margin);
  // Equal minimum and maximum widths fix the width; only the height follows the content, up to the
  // usable area.
  ImGui::SetNextWindowSizeConstraints(ImVec2(outer, 0), ImVec2(outer, viewport->WorkSize.y));
  // A centred dialog is placed once its body has found its height, and
  // hidden until then: it keeps that place while its content changes.
  ImGuiWindow* existing = ImGui::FindWindowByName(id);
  // A window not submitted in the last frame counts as appearing, so a reopened dialog is placed
  // again like a new one.
  const bool appearing = existing == nullptr || !existing->WasActive;
  // Begin has not run yet, so this flag lives in the storage of the window current before it, not
  // in the dialog's own. Seeding the key with the id's hash gives each dialog a separate flag.
  bool& placed = *ImGui::GetStateStorage()->GetBoolRef(ImHashStr("placed", 0, ImHashStr(id)), false);
  if (appearing) placed = false;
  const bool centring = placement == DialogPlacement::centred || placement == DialogPlacement::free;
  if (centring && !placed) {
    // Repeated each frame until placed; the pivot of one half puts the window's middle, not its
    // corner, on the screen's centre, whatever height it has by then.
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x / 2,
                                   viewport->WorkPos.y + viewport->WorkSize.y / 2),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  }
  switch (placement) {
    case DialogPlacement::centred:
    case DialogPlacement::free:
      break;
    case DialogPlacement::right_side: {
      const DialogOrigin origin = right_side_dialog_origin(look, viewport->WorkPos.x, viewport->WorkPos.y,
                                                           viewport->WorkSize.x, viewport->WorkSize.y, outer,
                                                           rows_above);
      // Applies only in the frame where the window appears, so a later drag by the user is kept.
      ImGui::SetNextWindowPos(ImVec2(origin.x, origin.y), ImGuiCond_Appearing);
      break;
    }
    case DialogPlacement::top_centred:
      ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + (viewport->WorkSize.x - outer) / 2,
                                     viewport->WorkPos.y + 1.5f * look.title_height),
                              ImGuiCond_Appearing);
      break;
  }
  // A window that grew keeps its bottom on the screen. It moves before it is
  // drawn: a window moved after it began would draw its body away from its
  // frame and its clipping.
  const float bottom = viewport->WorkPos.y + viewport->WorkSize.y;
  // Not appearing implies that the window exists, so it can be read here. An unplaced centred
  // dialog is left out, as this would override its centring. With the bottom at 1000, a window at
  // y 700 that is 400 high moves to 600; one taller than the area stops at its top.
  if (!appearing && (!centring || placed) && existing->Pos.y + existing->SizeFull.y > bottom)
    ImGui::SetNextWindowPos(ImVec2(existing->Pos.x, std::max(viewport->WorkPos.y, bottom - existing->SizeFull.y)),
                            ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(size.margin, size.margin));
  const std::string title = std::string(tr(english_title)) + id;
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings;
  // A centred dialog cannot be dragged; a free one starts in the same place but can be.
  if (placement == DialogPlacement::centred) flags |= ImGuiWindowFlags_NoMove;
  const bool shown = ImGui::Begin(title.c_str(), &frame.open, flags);
  ImGui::PopStyleVar();
  // Grown past the bottom in this frame: the next one moves it.
  if (ImGui::GetWindowPos().y + ImGui::GetWindowHeight() > bottom && ImGui::GetWindowPos().y > viewport->WorkPos.y)
    ui::request_animation_frame();
  if (!shown) return false;
  // The body scrolls once it would be taller than the screen allows; its
  // height is what it took last frame.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  if (appearing) storage->SetInt(settling_key(), settling_frames);
  // Placed from the frame after the one whose body kept its height.
  if (centring && !placed && !appearing && storage->GetInt(settling_key(), settling_frames) == 0) placed = true;
  // With a steady body, a first opening ends its frames with the counter at 2, 1 and 0, and the
  // fourth frame places and shows the dialog. While hidden it uses the count that still lays out
  // items, because the body must be measured before it can be shown.
  if (centring && !placed) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->Hidden = true;
    if (window->HiddenFramesCannotSkipItems < 1) window->HiddenFramesCannotSkipItems = 1;
  }
  // On a first opening nothing is measured yet, and one control height stands in. The child gets
  // at least 1 because a height of 0 would mean all the remaining space.
  const float measured = storage->GetFloat(body_height_key(), look.control_height);
  const float height = std::min(measured, size.content_height);
  ImGui::BeginChild("##dialog-body", ImVec2(size.width, std::max(height, 1.0f)), false,
                    measured > size.content_height ? ImGuiWindowFlags_None : ImGuiWindowFlags_NoScrollbar);
  return true;
}

// The cursor is read before EndChild, while it still belongs to the body; it stands one item
// spacing below the last item, which is taken off. Any change of height starts the count again,
// and each steady frame lowers it by one. Returns true while the window is still catching up.
bool end_canvas_dialog_body(const configuration::Appearance& look) {
  const float used = std::max(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y, 1.0f);
  ImGui::EndChild();
  ImGuiStorage* storage = ImGui::GetStateStorage();
  int& settling = *storage->GetIntRef(settling_key(), settling_frames);
  if (storage->GetFloat(body_height_key(), look.control_height) != used)
    settling = settling_frames;
  else if (settling > 0)
    --settling;
  storage->SetFloat(body_height_key(), used);
  ImGui::Dummy(ImVec2(0, look.panel_padding));
  // The frames that show it whole come without input.
  if (settling > 0) ui::request_animation_frame();
  return settling > 0;
}

void end_canvas_dialog(const char* primary_label, bool primary_enabled, const configuration::Appearance& look,
                       DialogFrame& frame) {
  end_canvas_dialog_body(look);
  end_canvas_dialog_buttons(primary_label, primary_enabled, look, frame);
}

// Ends the window, so nothing more may be drawn into it afterwards. A disabled button reports no
// press, so the primary flag is raised only when the action is enabled; Cancel stays outside the
// disabled block.
void end_canvas_dialog_buttons(const char* primary_label, bool primary_enabled, const configuration::Appearance&,
                               DialogFrame& frame) {
  dialog_separator();
  ImGui::BeginDisabled(!primary_enabled);
  if (ImGui::Button(tr(primary_label))) frame.primary = true;
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button(tr("Cancel"))) frame.cancel = true;
  ImGui::End();
}

void end_collapsed_canvas_dialog() { ImGui::End(); }

// The padding is needed only while the table begins, as the toolkit takes it over there; popping
// at once keeps the style stack even on both paths. On false no table is open, and end_field_grid
// must not be called.
bool begin_field_grid(const char* id, const configuration::Appearance& look) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(look.section_spacing / 2, look.item_spacing / 2));
  const bool shown = ImGui::BeginTable(id, 2, ImGuiTableFlags_None);
  ImGui::PopStyleVar();
  if (!shown) return false;
  ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("##field", ImGuiTableColumnFlags_WidthStretch);
  return true;
}

// Leaves the cursor in the second column, where the caller draws the field. The negative width
// stretches it to the column's right edge. The label is shown as given, so it must already be
// translated.
void field_row(const char* label) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label);
  ImGui::TableNextColumn();
  ImGui::SetNextItemWidth(-FLT_MIN);
}

void end_field_grid() { ImGui::EndTable(); }

void weak_line(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
  // is.
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

void strong_line(const char* text) {
  // The toolkit has one weight; strong is the full text colour, unwrapped.
  ImGui::TextUnformatted(text);
}

void warning_line(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ui::widget_style().warning_text));
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

void dialog_separator() {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
}

void error_line(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(dialog_error_colour));
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

// The view fields are set after the refresh, so the fit and zero pan hold whatever the refresh
// left there.
void refresh_after_canvas_change(App& app) {
  refresh_ui_after_action(app);
  app.brush_mirror.fit = true;
  app.brush_mirror.pan_x = 0;
  app.brush_mirror.pan_y = 0;
}

// An entry without an index ranks above all numbers, and the first such entry wins: 3, 7, 5 gives
// position 1, and so does 3, none, 9. Equal indices keep the earlier one, and an empty list gives
// none.
std::optional<std::size_t> topmost_window(std::span<const std::optional<int>> display_index) {
  std::optional<std::size_t> top;
  for (std::size_t i = 0; i < display_index.size(); ++i) {
    if (!top) {
      top = i;
      continue;
    }
    const std::optional<int>& best = display_index[*top];
    const std::optional<int>& here = display_index[i];
    if (!best) continue;
    if (!here || *here > *best) top = i;
  }
  return top;
}

// The toolkit keeps its windows back to front, so a larger index is nearer the front. A window not
// shown in the last frame gives none, which topmost_window ranks on top.
std::optional<int> window_display_index(const char* id) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return std::nullopt;
  ImGuiWindow* window = ImGui::FindWindowByName(id);
  if (window == nullptr || !window->WasActive) return std::nullopt;
  for (int i = 0; i < context->Windows.Size; ++i)
    if (context->Windows[i] == window) return i;
  return std::nullopt;
}

}  // namespace tavelu::desktop
