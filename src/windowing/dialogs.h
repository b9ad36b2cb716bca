#pragma once
// The file dialogs and the two Yes/No confirmations the program leaves to
// the system. Each is one blocking call on the GUI thread. A dialog that
// could not be shown says so (`unavailable`), so that a caller never takes
// it for a cancel or a No without telling the user.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/text_key.h"
#include "windowing/window_stack.h"

namespace tavelu::windowing {

struct FileFilter {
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

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual FileDialogReply show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) = 0;
  virtual ConfirmationReply confirm(std::optional<WindowHandle> owner, Confirmation which) = 0;

  ConfirmationReply confirm_discard_changes(std::optional<WindowHandle> owner) {
    return confirm(owner, Confirmation::discard_changes);
  }
  ConfirmationReply confirm_clear_layer(std::optional<WindowHandle> owner) {
    return confirm(owner, Confirmation::clear_layer);
  }
};

}  // namespace tavelu::windowing
