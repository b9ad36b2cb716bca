#pragma once
// The dialog double: answers come from a script given beforehand, in order,
// one queue for file dialogs and one for confirmations; every question asked
// is kept for the test to read. With its queue empty it cannot serve, and
// says so as a dialog that could not be shown. A file dialog started beside
// the frame answers at once, or, scripted so, only when it is asked again
// (in a later frame, as the system's dialog does).

#include <deque>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "windowing/dialogs.h"

namespace tavelu::windowing {

class ScriptedDialogs final : public DialogService {
 public:
  struct AskedFile {
    std::optional<WindowHandle> owner;
    FileDialogRequest request;
  };
  struct AskedConfirmation {
    std::optional<WindowHandle> owner;
    Confirmation which;
  };
  using Asked = std::variant<AskedFile, AskedConfirmation>;

  // The next file dialog returns this path (absent: the user cancels).
  void answer_file(std::optional<std::filesystem::path> path);
  // The same, but a dialog started beside the frame gives it only when it is
  // asked after the poll of the frame that started it.
  void answer_file_later(std::optional<std::filesystem::path> path);
  void answer_confirmation(bool yes) { confirmations_.push_back(yes); }

  bool can_answer_file() const { return !files_.empty(); }
  bool can_answer_confirmation() const { return !confirmations_.empty(); }
  const std::vector<Asked>& asked() const { return asked_; }

  FileDialogReply show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) override;
  ConfirmationReply confirm(std::optional<WindowHandle> owner, Confirmation which) override;
  std::unique_ptr<PendingDialog> start_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request,
                                                   std::string_view language) override;

 private:
  struct FileAnswer {
    std::optional<std::filesystem::path> path;
    bool later = false;
  };
  std::deque<FileAnswer> files_;
  std::deque<bool> confirmations_;
  std::vector<Asked> asked_;
};

}  // namespace tavelu::windowing
