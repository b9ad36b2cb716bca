// The system clipboard actions of a desktop session against a real X
// server, with xclip as the other program and Pillow reading what it got:
// a copy lists its targets and serves the layer's pixels (in chunks when
// large), a paste takes another program's PNG.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "desktop/clipboard/clipboard_png.h"
#include "windowing/selection_clipboard.h"
#include "windowing/x11_selection.h"
#include "x11_fixture.h"

namespace tavelu::desktop {
namespace {

using application::testing::BuiltinSession;
using testing::peer;
using testing::rgba_digest;

// A desktop session with the X11 clipboard bound, as the program binds it.
struct DesktopClipboard {
  explicit DesktopClipboard(std::uint64_t width = 64, std::uint64_t height = 48)
      : session(width, height, application::desktop_client), folder(make_temp_folder("tavelu-x11-clipboard")) {
    auto opened = windowing::open_x11_selection();
    if (!opened.ok()) {
      ADD_FAILURE() << opened.error();
      return;
    }
    transport = std::move(opened).value();
    clipboard.emplace(*transport, png);
    session.session.system_clipboard = &*clipboard;
  }
  ~DesktopClipboard() {
    session.session.system_clipboard = nullptr;
    clipboard.reset();
    transport.reset();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  std::string file(const char* name) const { return (folder / name).string(); }

  BuiltinSession session;
  ClipboardPng png;
  std::unique_ptr<windowing::SelectionTransport> transport;
  std::optional<windowing::SelectionClipboard> clipboard;
  std::filesystem::path folder;
};

const std::vector<std::uint32_t>& layer(BuiltinSession& s, std::size_t index = 0) {
  return s.document().layers.rasters.at(index).pixels;
}

TEST(X11ClipboardReference, ACopyListsItsTargetsAndServesTheLayer) {
  DesktopClipboard d;
  ASSERT_TRUE(d.clipboard.has_value());
  d.session.paint_patterns(11);
  const json::Value copied = d.session.ok("clipboard.system_copy");
  EXPECT_EQ(copied["system"], (json::Value{{"scope", "windows"},
                                           {"png", true},
                                           {"dibv5", true},
                                           {"origin_metadata", true},
                                           {"warnings", json::Value::array()}}));

  const nlohmann::json targets = peer("targets");
  ASSERT_TRUE(targets.contains("targets")) << targets.dump();
  for (const char* target : {"TARGETS", "image/png", "image/bmp", "TaVeLu.Image.v1"})
    EXPECT_NE(std::find(targets["targets"].begin(), targets["targets"].end(), target), targets["targets"].end())
        << target << " in " << targets.dump();

  const std::string expected = rgba_digest(layer(d.session));
  const nlohmann::json png = peer("read image/png " + d.file("copy.png"));
  ASSERT_TRUE(png.contains("bytes")) << png.dump();
  const nlohmann::json png_pixels = peer("decode " + d.file("copy.png"));
  EXPECT_EQ(png_pixels["format"], "PNG");
  EXPECT_EQ(png_pixels["width"], 64);
  EXPECT_EQ(png_pixels["height"], 48);
  EXPECT_EQ(png_pixels["rgba_sha256"], expected);

  // The BMP file holds the same pixels, alpha included.
  ASSERT_TRUE(peer("read image/bmp " + d.file("copy.bmp")).contains("bytes"));
  const nlohmann::json bmp_pixels = peer("decode " + d.file("copy.bmp"));
  EXPECT_EQ(bmp_pixels["format"], "BMP");
  EXPECT_EQ(bmp_pixels["rgba_sha256"], expected);

  // The origin record is the one the action wrote, its NUL included.
  const nlohmann::json record = peer("read TaVeLu.Image.v1 " + d.file("origin"));
  ASSERT_TRUE(record.contains("bytes"));
  const std::string digest = d.session.ok("clipboard.state")["sha256"];
  const std::string text = R"({"origin":[0,0],"sha256":")" + digest + R"(","source_size":[64,48],"version":1})";
  EXPECT_EQ(record["bytes"], text.size() + 1);

  // The program reads its own copy back like any other.
  auto own_targets = d.transport->targets();
  ASSERT_TRUE(own_targets.ok());
  EXPECT_EQ(*own_targets,
            (std::vector<std::string>{"TARGETS", "TIMESTAMP", "image/png", "image/bmp", "TaVeLu.Image.v1"}));
  const json::Value state = d.session.ok("clipboard.system_state");
  EXPECT_EQ(state, (json::Value{{"available", true}, {"png", true}, {"dibv5", true}, {"dib", true}, {"scope", "windows"}}));
}

// xclip offering a file as "image/png" until it is ended.
struct XclipOffer {
  XclipOffer(DesktopClipboard& d, const std::string& file) {
    auto started = platform::ChildProcess::start({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", file});
    if (!started.ok()) {
      ADD_FAILURE() << started.error().text;
      return;
    }
    process.emplace(std::move(started).value());
    // xclip owns the selection once the PNG is all it lists.
    ready = testing::eventually([&] {
      auto offered = d.transport->targets();
      return offered.ok() && std::find(offered->begin(), offered->end(), "image/png") != offered->end() &&
             std::find(offered->begin(), offered->end(), "image/bmp") == offered->end();
    });
  }
  ~XclipOffer() {
    if (process) {
      process->send_signal(SIGTERM);
      process->wait();
    }
  }
  std::optional<platform::ChildProcess> process;
  bool ready = false;
};

TEST(X11ClipboardReference, APasteTakesAnotherProgramsPng) {
  struct Case {
    const char* name;
    std::uint32_t width, height;
    const char* content;  // the peer's: empty for the pattern, "noise" for a PNG too large for one chunk
  };
  const Case cases[] = {{"a small PNG", 37, 29, ""}, {"a PNG in INCR chunks", 1024, 768, "noise"}};
  for (const Case& c : cases) {
    // A paste centres the image on the canvas: one of the image's size holds it whole.
    DesktopClipboard d(c.width, c.height);
    ASSERT_TRUE(d.clipboard.has_value());
    // Our own copy first: xclip takes the selection from us.
    d.session.ok("clipboard.system_copy");
    const std::string ref = d.file("ref.png");
    const nlohmann::json made = peer("make-png " + ref + " " + std::to_string(c.width) + " " +
                                     std::to_string(c.height) + " " + c.content);
    ASSERT_EQ(made["width"], c.width) << made.dump();
    if (std::string_view(c.content) == "noise") {
      ASSERT_GT(std::filesystem::file_size(ref), std::size_t{2} << 20);
    }
    XclipOffer xclip(d, ref);
    ASSERT_TRUE(xclip.ready) << c.name;
    EXPECT_EQ(d.session.ok("clipboard.system_state"),
              (json::Value{{"available", true}, {"png", true}, {"dibv5", false}, {"dib", false}, {"scope", "windows"}}))
        << c.name;

    const std::size_t before = d.session.document().layers.rasters.size();
    d.session.ok("clipboard.system_paste");
    ASSERT_EQ(d.session.document().layers.rasters.size(), before + 1) << c.name;
    const engine::Document& doc = d.session.document();
    EXPECT_EQ(rgba_digest(doc.layers.rasters.at(doc.layers.active).pixels), made["rgba_sha256"]) << c.name;
  }
}

TEST(X11ClipboardReference, AnEmptyOfferIsRefused) {
  DesktopClipboard d;
  ASSERT_TRUE(d.clipboard.has_value());
  const std::string empty = d.file("empty.png");
  std::ofstream(empty).close();
  XclipOffer xclip(d, empty);
  ASSERT_TRUE(xclip.ready);
  EXPECT_EQ(d.session.refusal("clipboard.system_paste"),
            (ActionError{"system_clipboard", "Clipboard data exceeds supported storage bounds"}));
}

TEST(X11Clipboard, AnOwnerThatNeverAnswersIsBusy) {
  // Another client takes the selection and reads nothing.
  xcb_connection_t* silent = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(silent), 0);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(silent)).data;
  const xcb_window_t window = xcb_generate_id(silent);
  xcb_create_window(silent, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_intern_atom_reply_t* clipboard =
      xcb_intern_atom_reply(silent, xcb_intern_atom(silent, 0, 9, "CLIPBOARD"), nullptr);
  ASSERT_NE(clipboard, nullptr);
  xcb_set_selection_owner(silent, window, clipboard->atom, XCB_CURRENT_TIME);
  std::free(clipboard);
  std::free(xcb_get_input_focus_reply(silent, xcb_get_input_focus(silent), nullptr));

  windowing::X11SelectionOptions options;
  options.reply_timeout = std::chrono::milliseconds(200);
  auto transport = windowing::open_x11_selection(options);
  ASSERT_TRUE(transport.ok()) << transport.error();
  ClipboardPng png;
  windowing::SelectionClipboard system(**transport, png);
  const auto started = std::chrono::steady_clock::now();
  auto state = system.query();
  ASSERT_FALSE(state.ok());
  EXPECT_EQ(state.error(), "System clipboard is busy; retry");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // A copy still takes the selection from it.
  auto published = system.publish(std::vector<std::uint32_t>{0xFF000000}, 1, 1, "");
  ASSERT_TRUE(published.ok()) << published.error();
  xcb_disconnect(silent);
}

TEST(X11ClipboardReference, ALargeCopyIsServedWholeInChunks) {
  DesktopClipboard d(4096, 4096);
  ASSERT_TRUE(d.clipboard.has_value());
  // Gradients with some noise: a PNG of several megabytes, far below the limit.
  std::vector<std::uint32_t>& pixels = d.session.document().layers.rasters[0].pixels;
  for (std::uint32_t y = 0; y < 4096; ++y)
    for (std::uint32_t x = 0; x < 4096; ++x)
      pixels[std::size_t{y} * 4096 + x] = 0xFF000000u | ((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 |
                                          (((x * 73856093u ^ y * 19349663u) * 2654435761u) >> 26);
  engine::mark_document_fully_damaged(d.session.document());
  d.session.ok("clipboard.system_copy");

  auto own = d.png.encode(pixels, 4096, 4096);
  ASSERT_TRUE(own.ok());
  ASSERT_GT(own->size(), std::size_t{4} << 20);  // many chunks
  const nlohmann::json read = peer("read image/png " + d.file("large.png"));
  EXPECT_EQ(read["bytes"], own->size());
  EXPECT_EQ(read["sha256"], application::testing::sha256_hex(own->data(), own->size()));
  const nlohmann::json decoded = peer("decode " + d.file("large.png"));
  EXPECT_EQ(decoded["width"], 4096);
  EXPECT_EQ(decoded["rgba_sha256"], rgba_digest(pixels));
}

}  // namespace
}  // namespace tavelu::desktop
