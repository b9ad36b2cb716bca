/*
 * Draws the replay window and runs its actions against the session. A frame reads the facts of the
 * selected source, lets prepare_replay_frame settle the index, draws the rows, preview and
 * messages, and then stores the facts again through finish_replay_frame. The buttons that need a
 * file answer through a callback that may run in another frame, so they look the window up again
 * in the App. Outcomes reach the user through two fields of the window: `message` for errors and
 * exports, `result_line` for a verified recording.
 */
#include "desktop/windows/replay/replay_window.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "application/replay/replay_actions.h"
#include "application/replay/replay_recorder.h"
#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/text_key.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/app/app.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/frame/look.h"
#include "desktop/windows/replay/replay_preview.h"
#include "i18n/composed_text.h"
#include "i18n/tr.h"
#include "ui/widgets/schema_values.h"
#include "windowing/dialogs.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Takes a 0xRRGGBB word: 0x336699 becomes red 51, green 102, blue 153 at full alpha.
ImU32 opaque(std::uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

// The pointer leads into `answer` and lives no longer than it does. It is null when the answer or
// its "result" is not an object, or when the member is missing.
const json::Value* result_member(const json::Value& answer, const char* name) {
  if (!answer.is_object()) return nullptr;
  const auto result = answer.find("result");
  if (result == answer.end() || !result->is_object()) return nullptr;
  const auto member = result->find(name);
  return member == result->end() ? nullptr : &*member;
}

std::string member_text(const json::Value& answer, const char* name) {
  const json::Value* member = result_member(answer, name);
  return ui::compact_json_text(member != nullptr ? *member : json::Value(nullptr));
}

// No expected revision goes with the action. An error comes back in the Result, and the callers
// turn it into the window's message.
Result<json::Value> run_replay_action(App& app, const char* action, json::Value args) {
  return application::execute_action(app.session(), Action{.action = action, .args = std::move(args), .expected_revision = std::nullopt}, false);
}

using ChosenPath = std::function<void(App&, ReplayWindow&, const std::filesystem::path&)>;

// The file chosen beside the frame; `then` runs with it while the window is
// still open.
void with_chosen_path(App& app, const windowing::FileDialogRequest& request, ChosenPath then) {
  // The callback owns `then`, because the reply can come after this function has returned. It
  // takes the window from the App it is handed and keeps no reference from the time of the click.
  ask_for_file(app, request, [then = std::move(then)](App& chose, const windowing::FileDialogReply& reply) {
    ReplayWindow& window = chose.replay_window;
    // Set before the check below, so the reason is kept even when there is no path to go on with.
    if (!reply.unavailable.empty()) window.message = windowing::file_dialog_unavailable_text;
    if (!reply.path || !window.open) return;
    then(chose, window, *reply.path);
  });
}

// The path as the actions take it; paths that are not UTF-8 are refused there.
json::Value path_value(const std::filesystem::path& path) { return json::Value(path.string()); }

void weak_text(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

// `enabled` is a copy, so BeginDisabled and EndDisabled stay paired whatever the click leads to.
bool button(const char* label, bool enabled) {
  if (!enabled) ImGui::BeginDisabled();
  const bool clicked = ImGui::Button(label);
  if (!enabled) ImGui::EndDisabled();
  return clicked && enabled;
}

std::string speed_label(float speed) {
  std::string label = std::to_string(static_cast<long long>(std::lround(speed)));
  label.append(" ").append(tr("events/s").view());
  return label;
}

// The recorded image after the selected event into "replay-preview", unless
// it shows that event already.
void update_preview(App& app, ReplayWindow& window, application::ReplayRecorder& recorder) {
  // at() throws when the index is out of range; draw_window_body compares it with the event count
  // before calling.
  const application::EventIndexEntry& event = recorder.events.at(window.event_index);
  // The hash is part of the key, so a different event at the same index, as after loading another
  // archive, is drawn anew.
  const ReplayEventKey key{window.source, window.event_index, event.hash};
  if (window.preview_key == key) return;
  auto state = application::replay_event_at(recorder, window.event_index, application::replay_checks());
  // A failure here or in the upload leaves the old key and texture in place: the earlier picture
  // stays, and the next frame tries again.
  if (!state.ok()) {
    window.message = action_error_text(state.error());
    return;
  }
  ReplayPreviewImage& image = window.preview_pixels;
  replay_preview_image(*state, image);
  // Premultiplied pixels, drawn with their own blend.
  auto uploaded = app.environment.windows.textures().upload(
      replay_preview_texture, image.size.width, image.size.height, image.rgba, 0,
      ui::TextureOptions{.sampling = ui::TextureSampling::linear, .alpha = ui::TextureAlpha::premultiplied});
  if (!uploaded.ok()) {
    window.message = uploaded.error();
    return;
  }
  window.preview_texture = ReplayPreviewTexture{uploaded->id, uploaded->width, uploaded->height};
  // Stored last, so an event counts as shown only once its texture has been uploaded.
  window.preview_key = key;
}

void draw_source_row(App& app, ReplayWindow& window, std::uint64_t events) {
  const auto source_label = [&](const char* label, ReplaySource source, bool enabled) {
    if (!enabled) ImGui::BeginDisabled();
    // A Selectable with zero width would fill the rest of the row; the width of its text leaves
    // room for the items that follow.
    const ImVec2 size(ImGui::CalcTextSize(label).x, 0);
    // A click on the source already selected counts too, and takes the window back to that
    // source's newest event.
    if (ImGui::Selectable(label, window.source == source, 0, size) && enabled) select_replay_source(window, source);
    if (!enabled) ImGui::EndDisabled();
    ImGui::SameLine();
  };
  source_label(tr("Current Artwork"), ReplaySource::current, true);
  source_label(tr("Loaded Archive"), ReplaySource::loaded, app.session().loaded_replay != nullptr);
  if (ImGui::Button(tr("Open Replay\u2026"))) open_replay_archive(app);
  ImGui::SameLine();
  if (button(tr("Verify"), events > 0)) verify_replay(app, window);
}

// A step button captioned with its arrows; while the font has no arrow
// glyphs they are drawn as shapes in the text colour.
bool step_button(ReplayStep step, const char* caption, bool enabled) {
  // The left arrow's glyph decides for all four buttons, so they are either all text or all
  // shapes.
  if (ImGui::GetFont()->FindGlyphNoFallback(0x25C0) != nullptr) return button(caption, enabled);
  const float side = ImGui::GetFrameHeight();
  if (!enabled) ImGui::BeginDisabled();
  // The four buttons share this hidden label; the PushID around the call in draw_playback_row
  // keeps their ids apart.
  const bool clicked = ImGui::Button("##step", ImVec2(side, side));
  if (!enabled) ImGui::EndDisabled();
  // Reads the rectangle of the last item, so no other item may come between the button and this
  // line.
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 centre(min.x + side / 2, min.y + side / 2);
  // With a side of 20 the half height is 4.4: the tip lies 4.4 from the centre and the base 2.64
  // on the other side.
  const float half = side * 0.22f;
  const ImU32 ink = ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const bool left = step == ReplayStep::first || step == ReplayStep::previous;
  const float tip = left ? centre.x - half : centre.x + half;
  const float base = left ? centre.x + half * 0.6f : centre.x - half * 0.6f;
  draw->AddTriangleFilled(ImVec2(tip, centre.y), ImVec2(base, centre.y - half), ImVec2(base, centre.y + half), ink);
  if (step == ReplayStep::first || step == ReplayStep::last) {
    // The bar stands just beyond the tip, on the side the arrow points to, and marks the first or
    // last event.
    const float bar = left ? tip - 2 : tip + 1;
    draw->AddRectFilled(ImVec2(bar, centre.y - half), ImVec2(bar + 1.5f, centre.y + half), ink);
  }
  return clicked && enabled;
}

void draw_playback_row(ReplayWindow& window, std::uint64_t events, double now) {
  if (button(window.playing ? tr("Pause") : tr("Play"), events > 0)) toggle_replay_playback(window, events, now);
  struct StepButton {
    ReplayStep step;
    const char* caption;
    const char* tooltip;
  };
  // The tooltips are stored as keys and translated when shown, so this static table survives a
  // change of language.
  static constexpr StepButton steps[] = {{ReplayStep::first, "|\u25C0", tr_key("First Event")},
                                         {ReplayStep::previous, "\u25C0", tr_key("Previous Event")},
                                         {ReplayStep::next, "\u25B6", tr_key("Next Event")},
                                         {ReplayStep::last, "\u25B6|", tr_key("Last Event")}};
  for (const StepButton& step : steps) {
    ImGui::SameLine();
    ImGui::PushID(static_cast<int>(step.step));
    // The enabled state is worked out for each button in turn, from an index that an earlier
    // button or Play may have changed in this same frame.
    if (step_button(step.step, step.caption, replay_step_enabled(step.step, window.event_index, events)))
      apply_replay_step(window, step.step, events);
    ImGui::PopID();
    // PopID adds no item, so this still asks about the button. The flag lets a greyed button show
    // its tooltip too.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", static_cast<const char*>(tr(step.tooltip)));
  }
  ImGui::SameLine();
  ImGui::SetNextItemWidth(120);
  if (ImGui::BeginCombo("##replay-speed", speed_label(window.speed).c_str())) {
    for (const float speed : replay_speeds)
      if (ImGui::Selectable(speed_label(speed).c_str(), speed == window.speed)) window.speed = speed;
    ImGui::EndCombo();
  }
  // Without events there is no slider, since events - 1 would wrap round to a huge maximum.
  if (events > 0) {
    ImGui::SameLine();
    // The 60 pixels are left for the label to the right of the slider; in a narrow window the
    // track still keeps 80.
    ImGui::SetNextItemWidth(std::max(80.0f, ImGui::GetContentRegionAvail().x - 60));
    // A slider of whole numbers gives its grab a share of the track for
    // each value (half of it for two events, over the number); over the
    // same range as a real number the grab keeps its own small size.
    const double minimum = 0;
    const double maximum = static_cast<double>(events - 1);
    double index = static_cast<double>(window.event_index);
    // The id stays when the language changes.
    const std::string label = tr("Event").str() + "###replay-event";
    if (ImGui::SliderScalar(label.c_str(), ImGuiDataType_Double, &index, &minimum, &maximum, "%.0f",
                            ImGuiSliderFlags_AlwaysClamp)) {
      // The value goes to the nearest event, so 6.7 would select 7. The bounds on both sides keep
      // the index valid whatever the double holds.
      window.event_index = std::min(static_cast<std::uint64_t>(std::llround(std::max(index, 0.0))), events - 1);
      // Otherwise the next due step would move the selection away from where the user put it.
      window.playing = false;
    }
  }
}

void draw_preview_area(App& app, const ReplayWindow& window) {
  const ui::ThemePalette colours = theme_palette(app.settings.ui);
  const ImVec2 available = ImGui::GetContentRegionAvail();
  // 100 pixels stay free for the export row and the lines below. In a very small window the
  // difference turns negative, hence the floor of 1.
  const ImVec2 size(std::max(available.x, 1.0f), std::max(available.y - 100, 1.0f));
  // Taken before Dummy, which reserves the area and moves the cursor past it.
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 max(min.x + size.x, min.y + size.y);
  ImGui::Dummy(size);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float radius = std::clamp(std::round(app.settings.ui.corner_radius), 0.0f, 255.0f);
  draw->AddRectFilled(min, max, opaque(ui::rgb_word(colours.panel)), radius);
  // Before the first upload the bare panel is shown. The zero checks also guard the divisions
  // below.
  if (!window.preview_texture || window.preview_texture->width == 0 || window.preview_texture->height == 0) return;
  const float width = static_cast<float>(window.preview_texture->width);
  const float height = static_cast<float>(window.preview_texture->height);
  // The smaller ratio fits the whole picture and keeps its shape, enlarging small ones: 1024 × 512
  // in an area of 800 × 500 gives 0.78125, so 800 × 400 with 50 pixels free above and below.
  const float scale = std::min(size.x / width, size.y / height);
  const ImVec2 shown(width * scale, height * scale);
  const ImVec2 at(min.x + (size.x - shown.x) / 2, min.y + (size.y - shown.y) / 2);
  const ImVec2 end(at.x + shown.x, at.y + shown.y);
  // Light grey under the picture shows through where its pixels are transparent.
  draw->AddRectFilled(at, end, IM_COL32(225, 225, 225, 255));
  // Looked up by name in each frame; if the texture is gone, the grey rectangle remains.
  if (const auto texture = app.environment.windows.textures().find(replay_preview_texture))
    ui::draw_texture(*draw, app.environment.windows.textures(), *texture, at, end);
}

// The rows come before the preview, so a step or a slider move made in this frame already shows in
// the picture below. `events` is the count from the start of the frame and can belong to the
// source selected before a click in the first row.
void draw_window_body(App& app, ReplayWindow& window, std::uint64_t events, double now) {
  draw_source_row(app, window, events);
  ImGui::Separator();
  draw_playback_row(window, events, now);
  if (events == 0) {
    weak_text(tr("Start drawing to record a replay."));
    return;
  }
  // Asked for again here, because the source row may just have switched the source.
  auto recorder = application::replay_status_message(app.session(), window.source == ReplaySource::loaded);
  if (!recorder.ok()) {
    // After such a switch the index still belongs to the old source until the next
    // prepare_replay_frame, and may lie past the end of the new one. The event is then skipped for
    // this frame.
    window.message = action_error_text(recorder.error());
  } else if (window.event_index < (*recorder)->events.size()) {
    update_preview(app, window, **recorder);
    const application::EventIndexEntry& event = (*recorder)->events[window.event_index];
    ImGui::TextUnformatted(tr(event.label));
    std::string line = "#";
    line.append(std::to_string(event.sequence)).append(" \u00B7 ");
    // An event with sequence 7 at 12345 ms reads "#7 · 12.35s".
    line.append(replay_elapsed_seconds(event.elapsed_ms)).append("s");
    weak_text(line.c_str());
    // A failed operation is an event like the others: its recorded image is shown, with this note
    // beside it.
    if (!event.success) {
      ImGui::SameLine();
      ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.5f, 1.0f), "%s", static_cast<const char*>(tr("Operation Failed")));
    }
  }
  // Reached after an error as well, so the last uploaded picture stays in view above the message.
  draw_preview_area(app, window);
  ImGui::Separator();
  if (ImGui::Button(tr("Export Archive\u2026"))) export_replay_archive(app);
  ImGui::SameLine();
  if (ImGui::Button(tr("Export PNG Frames\u2026"))) export_replay_frames(app);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", static_cast<const char*>(tr("Choose a new folder name for a PNG image sequence.")));
  if (window.result_line) {
    ImGui::SameLine();
    weak_text(tr(*window.result_line));
  }
}

}  // namespace

ReplaySourceFacts replay_source_facts(App& app, ReplaySource source) {
  auto recorder = application::replay_status_message(app.session(), source == ReplaySource::loaded);
  // back() needs at least one event. The empty facts carry no hash, which makes
  // finish_replay_frame forget the newest event it had seen.
  if (!recorder.ok() || (*recorder)->events.empty()) return {};
  ReplayHash hash{};
  const auto& digest = (*recorder)->events.back().hash;
  std::copy(digest.begin(), digest.end(), hash.begin());
  return ReplaySourceFacts{(*recorder)->events.size(), hash};
}

i18n::ComposedText replay_verified_line(const json::Value& answer) {
  return i18n::compose_text("{} \u00B7 SHA-256", {member_text(answer, "checked_events")});
}

i18n::ComposedText replay_frames_message(const json::Value& answer) {
  return i18n::compose_text("{} PNG", {member_text(answer, "frames")});
}

void open_replay_archive(App& app) {
  with_chosen_path(app, windowing::open_replay_dialog(),
                   [](App& chose, ReplayWindow& window, const std::filesystem::path& path) {
                     // The source changes only after the load has succeeded; a refused file leaves
                     // the selection and the result line as they were.
                     auto loaded = run_replay_action(chose, "replay.load", {{"path", path_value(path)}});
                     if (!loaded.ok()) {
                       window.message = action_error_text(loaded.error());
                       return;
                     }
                     window.source = ReplaySource::loaded;
                     // The next prepare_replay_frame moves to the newest event; its reset does not
                     // touch the result line set below.
                     window.reset = true;
                     window.result_line = tr_key("Archive verified");
                     // The line speaks of the archive as it is loaded now:
                     // its newest event is the one seen, so the next frame
                     // keeps the line, whichever frame the answer came in.
                     finish_replay_frame(window, replay_source_facts(chose, window.source));
                   });
}

void verify_replay(App& app, ReplayWindow& window) {
  auto verified = run_replay_action(app, "replay.verify", {{"source", replay_source_name(window.source)}});
  if (!verified.ok()) {
    window.message = action_error_text(verified.error());
    // An earlier result must not stand beside the error of this run.
    window.result_line.reset();
    return;
  }
  // The line stays until the source is switched, a check fails or prepare_replay_frame meets a
  // different newest event.
  window.result_line = replay_verified_line(*verified);
}

void export_replay_archive(App& app) {
  with_chosen_path(app, windowing::save_replay_dialog(),
                   [](App& chose, ReplayWindow& window, const std::filesystem::path& path) {
                     // The source is read when the file is chosen, so it is the one selected then
                     // and not at the click that opened the dialog.
                     auto exported = run_replay_action(
                         chose, "replay.export",
                         {{"path", path_value(path)}, {"source", replay_source_name(window.source)}});
                     window.message =
                         exported.ok() ? tr_key("Replay archive exported") : action_error_text(exported.error());
                   });
}

void export_replay_frames(App& app) {
  with_chosen_path(app, windowing::export_frames_dialog(),
                   [](App& chose, ReplayWindow& window, const std::filesystem::path& path) {
                     // The rate passed is 12 whatever speed is selected for playback in the
                     // window.
                     auto written = run_replay_action(chose, "replay.frames",
                                                      {{"path", path_value(path)},
                                                       {"source", replay_source_name(window.source)},
                                                       {"fps", 12}});
                     window.message =
                         written.ok() ? replay_frames_message(*written) : action_error_text(written.error());
                   });
}

void open_replay_window(App& app) {
  end_canvas_contact(app);
  app.replay_window.open = true;
  // Set even if the window is open already, so a repeated request also goes to the newest event.
  app.replay_window.reset = true;
}

void show_replay_window(App& app) {
  ReplayWindow& window = app.replay_window;
  // While the window is closed the last seen event stays stored, so events recorded meanwhile
  // clear an old result line when it opens again.
  if (!window.open) return;
  // One time serves the whole frame: the step check and a press of Play measure from the same
  // clock reading.
  const double now = ImGui::GetTime();
  const ReplaySourceFacts facts = replay_source_facts(app, window.source);
  prepare_replay_frame(window, facts, now);

  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 maximum(std::max(viewport->WorkSize.x - 40, 320.0f), std::max(viewport->WorkSize.y - 60, 260.0f));
  ImGui::SetNextWindowSize(ImVec2(900, 680), ImGuiCond_FirstUseEver);
  // The minimum is cut to the maximum so that the two cannot cross: a work area 400 wide gives a
  // maximum of 360, and the minimum drops from 460 to 360.
  ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(460.0f, maximum.x), std::min(360.0f, maximum.y)), maximum);
  // The id is the part from ### on, so the window keeps its place and size when the translated
  // title changes.
  const std::string title = tr("Time-lapse Replay").str() + "###time-lapse-replay";
  bool open = true;
  if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse)) {
    draw_window_body(app, window, facts.events, now);
    // The lines below the preview wrap at the window's edge, however
    // small it is.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", static_cast<const char*>(tr("Preview uses recorded results. The live artwork is unchanged.")));
    ImGui::PopStyleColor();
    if (!window.message.empty()) ImGui::TextWrapped("%s", static_cast<const char*>(tr(window.message)));
    // Shown as it is, without translation; the "%s" keeps percent signs in the text from being
    // read as a format.
    if (const auto& error = app.session().replay.journal_error) {
      ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_PlotHistogram));
      ImGui::TextWrapped("%s", error->c_str());
      ImGui::PopStyleColor();
    }
  }
  // Begin needs its End even when it returned false and the body was skipped.
  ImGui::End();
  if (!open) window.open = false;
  // The actions may have loaded an archive or changed the source.
  finish_replay_frame(window, replay_source_facts(app, window.source));
  if (window.playing) {
    // Rounded up so that the frame does not come before the step is due: 24 events/s gives 41.67
    // ms, so 42. The speed is not zero here, since prepare_replay_frame has replaced a zero.
    const auto delay = std::chrono::milliseconds(static_cast<long long>(std::ceil(1000.0 / window.speed)));
    app.environment.main_window.repaints().request_repaint_after(delay);
  }
}

}  // namespace tavelu::desktop
