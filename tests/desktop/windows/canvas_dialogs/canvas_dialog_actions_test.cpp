// What the canvas dialogs' buttons do on a real session: Create Canvas,
// Apply of Canvas Size, Image Size and Trim, Export PNG's preview and file
// through whole frames with the save dialog answered in a later frame, and
// their refusals (a changed document, an active contact, a cancelled file
// dialog).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "../../app/app_fixture.h"
#include "application/session/painting_session.h"
#include "desktop/app/desktop_action.h"
#include "desktop/requests/request_openers.h"
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"
#include "desktop/windows/canvas_dialogs/export_dialog.h"
#include "desktop/windows/canvas_dialogs/image_size_dialog.h"
#include "desktop/windows/canvas_dialogs/new_canvas_dialog.h"
#include "desktop/windows/canvas_dialogs/trim_dialog.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;

json::Value parsed(std::string_view text) { return json::parse(text).value(); }

std::pair<std::uint64_t, std::uint64_t> document_size(const App& app) {
  return {app.session().document.width, app.session().document.height};
}

void stroke(App& app) {
  ASSERT_TRUE(run_desktop_action(app, "canvas.stroke", parsed(R"({"points":[{"x":8,"y":6},{"x":30,"y":20}]})")));
}

TEST(CanvasDialogActions, CreateCanvasMakesThePresetsDocument) {
  AppHarness harness("dialog-create");
  App& app = harness.start();
  refresh_new_canvas_dialog(app);
  NewCanvasDialogState state = *app.actions.dialogs.new_canvas;
  apply_canvas_preset(state, configuration::CanvasPreset{"square", "Square", 2048, 2048, 300, "transparent"});
  app.brush_mirror.fit = false;
  app.brush_mirror.pan_x = 40;
  ASSERT_TRUE(apply_new_canvas(app, state)) << state.error;
  EXPECT_EQ(document_size(app), std::make_pair(std::uint64_t{2048}, std::uint64_t{2048}));
  EXPECT_EQ(app.session().document.document_info.resolution_ppi, 300u);
  EXPECT_TRUE(app.brush_mirror.fit);
  EXPECT_EQ(app.brush_mirror.pan_x, 0);

  // The dialog was opened on the document before: refused.
  EXPECT_FALSE(apply_new_canvas(app, state));
  EXPECT_EQ(state.error, "The canvas changed. Reopen this dialog.");

  // A pen contact in progress: it must finish first, and nothing changes.
  refresh_new_canvas_dialog(app);
  state = *app.actions.dialogs.new_canvas;
  ASSERT_TRUE(run_desktop_action(app, "canvas.pointer", parsed(R"({"phase":"down","x":4,"y":4})")));
  state.opened_on = current_stamp(app.session());
  EXPECT_FALSE(apply_new_canvas(app, state));
  EXPECT_EQ(state.error, "Finish the current contact before creating a new canvas");
  EXPECT_EQ(document_size(app), std::make_pair(std::uint64_t{2048}, std::uint64_t{2048}));
}

TEST(CanvasDialogActions, GeometryDialogsApplyOnTheDocumentTheyOpenedOn) {
  AppHarness harness("dialog-geometry");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", parsed(R"({"width":100,"height":80})")));

  CanvasGeometryDialogState crop = make_canvas_geometry_dialog(app.session(), true);
  crop.crop_x = 90;
  limit_crop_rectangle(crop);
  ASSERT_TRUE(apply_canvas_geometry(app, crop)) << crop.error;
  EXPECT_EQ(document_size(app), std::make_pair(std::uint64_t{10}, std::uint64_t{80}));

  CanvasGeometryDialogState resize = make_canvas_geometry_dialog(app.session(), false);
  resize.crop_width = 64;
  resize.crop_height = 32;
  resize.anchor = 8;
  CanvasGeometryDialogState late = resize;
  ASSERT_TRUE(apply_canvas_geometry(app, resize)) << resize.error;
  EXPECT_EQ(document_size(app), std::make_pair(std::uint64_t{64}, std::uint64_t{32}));
  EXPECT_FALSE(apply_canvas_geometry(app, late));
  EXPECT_EQ(late.error, "The canvas changed. Reopen this dialog.");

  CanvasGeometryDialogState scaled = make_image_size_dialog(app.session());
  scaled.image_size->width = 128;
  ASSERT_TRUE(apply_image_size(app, scaled)) << scaled.image_size->error;
  EXPECT_EQ(document_size(app), std::make_pair(std::uint64_t{128}, std::uint64_t{64}));

  // An edit that fails in the executor keeps the dialog with the status text.
  CanvasGeometryDialogState too_big = make_image_size_dialog(app.session());
  too_big.image_size->width = 5000;
  EXPECT_FALSE(apply_image_size(app, too_big));
  EXPECT_FALSE(too_big.image_size->error.empty());

  // During a contact, geometry waits for it.
  CanvasGeometryDialogState busy = make_canvas_geometry_dialog(app.session(), false);
  ASSERT_TRUE(run_desktop_action(app, "canvas.pointer", parsed(R"({"phase":"down","x":4,"y":4})")));
  EXPECT_FALSE(apply_canvas_geometry(app, busy));
  EXPECT_EQ(busy.error, "Finish the current contact before changing canvas geometry");
}

TEST(CanvasDialogActions, TrimCropsToTheArtwork) {
  AppHarness harness("dialog-trim");
  App& app = harness.start();
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", parsed(R"({"width":64,"height":48})")));
  stroke(app);
  CanvasGeometryDialogState record = make_trim_dialog(app.session());
  ASSERT_TRUE(update_trim_request(app, record));
  ASSERT_TRUE(trim_applicable(*record.trim, geometry_changed(app.session(), record), true)) << record.trim->error;
  const std::pair<std::uint64_t, std::uint64_t> expected{record.crop_width, record.crop_height};
  ASSERT_TRUE(apply_trim(app, record)) << record.trim->error;
  EXPECT_EQ(document_size(app), expected);
  // Opened on the document before the trim: the executor refuses it.
  EXPECT_FALSE(apply_trim(app, record));
  EXPECT_FALSE(record.trim->error.empty());
  EXPECT_EQ(document_size(app), expected);
}

bool written_png(const fs::path& file) {
  std::ifstream written(file, std::ios::binary);
  char signature[8] = {};
  written.read(signature, 8);
  return std::string(signature + 1, 3) == "PNG";
}

// The Export PNG window as a user works it, in whole frames, each file
// chosen in a later frame as the system's dialog answers: the preview
// refreshed on request, a cancelled chooser, a refused file, the written
// file closing the window, a canvas that moved on meanwhile; and Escape in
// the frame that asks for the file closes the window while the export
// still runs.
TEST(CanvasDialogActions, ExportPreviewsOnRequestAndWritesTheChosenFile) {
  AppHarness harness("dialog-export");
  // The labels end in "…", which the toolkit's own font lacks.
  harness.use_program_fonts();
  App& app = harness.start();
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", parsed(R"({"width":40,"height":30})")));
  stroke(app);
  const auto open_window = [&] {
    ASSERT_TRUE(run_desktop_action(app, "canvas.export.open", json::Value::object())) << app.status_text;
    harness.frames(3);
    ASSERT_TRUE(app.actions.dialogs.export_png.has_value()) << app.status_text;
  };
  // The label once a frame draws it: a window that grew shows whole a few
  // frames on (at most ten).
  const auto find = [&](const char* label) {
    std::optional<test::DrawnText> found;
    for (int i = 0; i < 10 && !(found = test::find_drawn_text(test::drawn_texts(harness.ui), label)); ++i)
      harness.frame();
    return found;
  };
  // Pressed, released, a dialog's answer taken, and drawn.
  const auto press = [&](const char* label) {
    const auto button = find(label);
    ASSERT_TRUE(button) << "no button " << label;
    harness.ui.click(button->centre());
    harness.frames(4);
  };
  const auto open_state = [&]() -> ExportDialogState& { return *app.actions.dialogs.export_png; };
  open_window();

  press("Refresh Preview");
  ASSERT_TRUE(app.actions.dialogs.export_png.has_value());
  ASSERT_TRUE(open_state().error.empty()) << open_state().error;
  ASSERT_TRUE(open_state().has_preview);
  const auto texture = harness.windows.textures().find(export_preview_texture);
  ASSERT_TRUE(texture.has_value());
  EXPECT_EQ(texture->width, 40u);
  EXPECT_EQ(texture->height, 30u);
  EXPECT_FALSE(preview_out_of_date(open_state()));

  // Cancelled: nothing happens, and the file was asked as PNG export asks.
  harness.dialogs.answer_file_later(std::nullopt);
  press("Export PNG\u2026");
  ASSERT_TRUE(app.actions.dialogs.export_png.has_value());
  EXPECT_TRUE(open_state().error.empty());
  ASSERT_EQ(harness.dialogs.asked().size(), 1u);
  const auto& asked = std::get<windowing::ScriptedDialogs::AskedFile>(harness.dialogs.asked()[0]);
  EXPECT_TRUE(asked.request.save);
  EXPECT_EQ(asked.request.default_name, "Untitled.png");
  ASSERT_EQ(asked.request.filters.size(), 1u);
  EXPECT_EQ(asked.request.filters[0], (windowing::FileFilter{"PNG image", "*.png"}));
  EXPECT_EQ(asked.request.default_extension, "png");

  // A refused export keeps the runner's text, in the window too.
  harness.dialogs.answer_file_later(harness.folder / "art.tvl");
  press("Export PNG\u2026");
  ASSERT_TRUE(app.actions.dialogs.export_png.has_value());
  EXPECT_FALSE(open_state().error.empty());
  EXPECT_EQ(open_state().error, app.status_text);
  // Shown in the window, wrapped onto lines of its own.
  bool shown = false;
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    shown = shown || (text.text.size() > 10 && open_state().error.starts_with(text.text));
  EXPECT_TRUE(shown) << open_state().error;

  // Written: the window closes and lets its preview go.
  const fs::path out = harness.folder / "export.png";
  harness.dialogs.answer_file_later(out);
  press("Export PNG\u2026");
  EXPECT_FALSE(app.actions.dialogs.export_png.has_value());
  EXPECT_EQ(app.status_text, "PNG Exported");
  EXPECT_FALSE(harness.windows.textures().find(export_preview_texture).has_value());
  EXPECT_TRUE(written_png(out));

  // The canvas moved on while the file was asked for: the chosen path is
  // discarded.
  open_window();
  harness.dialogs.answer_file_later(harness.folder / "late.png");
  const auto export_button = find("Export PNG\u2026");
  ASSERT_TRUE(export_button);
  harness.ui.click(export_button->centre());
  harness.frames(2);
  ASSERT_FALSE(fs::exists(harness.folder / "late.png"));
  stroke(app);
  harness.frames(2);
  ASSERT_TRUE(app.actions.dialogs.export_png.has_value());
  EXPECT_EQ(open_state().error, "The canvas changed. Reopen this dialog.");
  EXPECT_FALSE(fs::exists(harness.folder / "late.png"));

  // Export released and Escape pressed in one frame: the window closes in
  // that frame, and the file chosen later is written all the same.
  open_window();
  const fs::path closed = harness.folder / "closed.png";
  harness.dialogs.answer_file_later(closed);
  const auto again = find("Export PNG\u2026");
  ASSERT_TRUE(again);
  harness.ui.move_pointer(again->centre());
  harness.ui.press();
  harness.ui.release(ui::PointerButton::primary, 1);
  harness.ui.key(ui::Key::Escape, true, {}, false, 1);
  harness.ui.key(ui::Key::Escape, false, {}, false, 2);
  harness.frames(2);
  EXPECT_FALSE(app.actions.dialogs.export_png.has_value()) << "Escape left the window open";
  harness.frames(2);
  EXPECT_TRUE(written_png(closed));
  EXPECT_EQ(app.status_text, "PNG Exported");
  EXPECT_FALSE(harness.windows.textures().find(export_preview_texture).has_value());
}

TEST(CanvasDialogActions, ExportOpensFromTheRequestsOptions) {
  AppHarness harness("dialog-export-open");
  App& app = harness.start();
  const application::PaintingSession& session = app.session();
  auto scaled = make_export_dialog(session, parsed(R"({"scale": 50})"));
  ASSERT_TRUE(scaled.ok());
  EXPECT_TRUE(scaled->scale_mode);
  EXPECT_EQ(scaled->scale, 50);
  EXPECT_EQ(export_output_size(*scaled)->width, session.document.width / 2);
  auto tall = make_export_dialog(session, parsed(R"({"height": 300})"));
  ASSERT_TRUE(tall.ok());
  EXPECT_FALSE(tall->width_driven);
  // Width follows through the lock: 300 * 1200 / 900.
  EXPECT_EQ(tall->width, 400);
  // Dimensions -> Scale -> Dimensions keeps the size.
  switch_export_size_mode(*tall, true);
  EXPECT_NEAR(tall->scale, 300.0 / 900 * 100, 1e-9);
  switch_export_size_mode(*tall, false);
  EXPECT_EQ(tall->height, 300);
  switch_export_unit(*tall, CanvasUnit::inches);
  EXPECT_NEAR(tall->height, 300.0 / 72, 1e-12);
  EXPECT_FALSE(make_export_dialog(session, parsed(R"({"unit": "cm"})")).ok());
}

}  // namespace
}  // namespace tavelu::desktop
