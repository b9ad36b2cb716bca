#pragma once
// The file dialogs and the two Yes/No confirmations the program leaves to
// the system. The frame starts one and asks it each frame whether it has
// ended (`PendingDialog`), so the window keeps drawing while it is open;
// the plain calls block and serve the doubles. A dialog that could not be
// shown says so (`unavailable`), so that a caller never takes it for a
// cancel or a No without telling the user.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/text_key.h"
#include "windowing/window_stack.h"

namespace tavelu::windowing {

struct FileFilter {
  // A catalog key; the request the system is shown carries it translated.
  std::string label;
  std::string patterns;  // ";"-separated: "*.tvl;*.png"
  bool operator==(const FileFilter&) const = default;
};

struct FileDialogRequest {
  bool save = false;
  // The name proposed; zenity's chooser shows it when saving (opening
  // has no name field to put it in).
  std::string default_name;
  std::vector<FileFilter> filters;
  std::string default_extension;  // without the dot; empty for none
  bool operator==(const FileDialogRequest&) const = default;
};

// The dialogs the program shows, with what their callers pass.
FileDialogRequest open_image_or_project_dialog();
FileDialogRequest export_png_dialog();
FileDialogRequest save_project_dialog();
FileDialogRequest save_replay_dialog();
FileDialogRequest open_replay_dialog();
FileDialogRequest export_frames_dialog();
FileDialogRequest brush_presets_dialog(bool save);

// Shown on the status line when no dialog could be shown.
inline constexpr const char* file_dialog_unavailable_text = tr_key("File dialog unavailable");
inline constexpr const char* confirmation_unavailable_text = tr_key("Confirmation dialog unavailable");

struct FileDialogReply {
  std::optional<std::filesystem::path> path = std::nullopt;  // absent: cancelled or unavailable
  std::string unavailable;                    // why no dialog could be shown, else empty
  bool operator==(const FileDialogReply&) const = default;
};

struct ConfirmationReply {
  bool yes = false;
  std::string unavailable;  // set: the question was never asked (and `yes` is false)
  bool operator==(const ConfirmationReply&) const = default;
};

enum class Confirmation : std::uint8_t { discard_changes, clear_layer };

// The question each confirmation asks (an English catalog key).
const char* confirmation_text(Confirmation which);

// The answers of a confirmation (catalog keys).
inline constexpr const char* yes_text = tr_key("Yes");
inline constexpr const char* no_text = tr_key("No");

using DialogReply = std::variant<FileDialogReply, ConfirmationReply>;

// A dialog open beside the frame. Dropping it ends the dialog.
class PendingDialog {
 public:
  virtual ~PendingDialog() = default;
  // The answer once the dialog has ended, given once; absent while it is
  // open. Never waits.
  virtual std::optional<DialogReply> poll() = 0;
};

// A dialog whose answer is there from the start.
class AnsweredDialog final : public PendingDialog {
 public:
  explicit AnsweredDialog(DialogReply reply) : reply_(std::move(reply)) {}
  std::optional<DialogReply> poll() override { return std::exchange(reply_, std::nullopt); }

 private:
  std::optional<DialogReply> reply_;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual FileDialogReply show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) = 0;
  virtual ConfirmationReply confirm(std::optional<WindowHandle> owner, Confirmation which) = 0;

  // The dialogs beside the frame, in the interface's `language` ("en",
  // "zh-CN", "ja", "ko"): started on the GUI thread (their words are read
  // there), asked each frame. A service that answers at once answers here
  // with its plain call.
  virtual std::unique_ptr<PendingDialog> start_file_dialog(std::optional<WindowHandle> owner,
                                                           const FileDialogRequest& request,
                                                           std::string_view language) {
    (void)language;
    return std::make_unique<AnsweredDialog>(show_file_dialog(owner, request));
  }
  virtual std::unique_ptr<PendingDialog> start_confirmation(std::optional<WindowHandle> owner, Confirmation which,
                                                            std::string_view language) {
    (void)language;
    return std::make_unique<AnsweredDialog>(confirm(owner, which));
  }

  ConfirmationReply confirm_discard_changes(std::optional<WindowHandle> owner) {
    return confirm(owner, Confirmation::discard_changes);
  }
  ConfirmationReply confirm_clear_layer(std::optional<WindowHandle> owner) {
    return confirm(owner, Confirmation::clear_layer);
  }
};

}  // namespace tavelu::windowing
