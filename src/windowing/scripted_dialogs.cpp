/*
 * Answers file dialogs and confirmations from queues filled beforehand, and records each question
 * before looking for its answer, so that one without an answer is kept too. A started file dialog
 * goes through the blocking one, so both draw on the same queue and the same record; the
 * difference lies in the object that carries the reply.
 */
#include "windowing/scripted_dialogs.h"

#include <memory>
#include <utility>

namespace tavelu::windowing {

namespace {

// Open through its first poll, answered at the next.
class LaterDialog final : public PendingDialog {
 public:
  explicit LaterDialog(FileDialogReply reply) : reply_(std::move(reply)) {}
  std::optional<DialogReply> poll() override {
    if (!polled_) {
      polled_ = true;
      return std::nullopt;
    }
    // The exchange empties reply_, so the answer is handed over once and a third poll gives
    // nothing.
    return std::exchange(reply_, std::nullopt);
  }

 private:
  std::optional<DialogReply> reply_;
  bool polled_ = false;
};

}  // namespace

void ScriptedDialogs::answer_file(std::optional<std::filesystem::path> path) {
  FileAnswer& answer = files_.emplace_back();
  answer.path = std::move(path);
}

void ScriptedDialogs::answer_file_later(std::optional<std::filesystem::path> path) {
  FileAnswer& answer = files_.emplace_back();
  answer.path = std::move(path);
  answer.later = true;
}

FileDialogReply ScriptedDialogs::show_file_dialog(std::optional<WindowHandle> owner,
                                                  const FileDialogRequest& request) {
  asked_.push_back(AskedFile{owner, request});
  if (files_.empty()) return {.path = std::nullopt, .unavailable = file_dialog_unavailable_text};
  // The path is moved out before pop_front destroys its entry.
  FileDialogReply reply{.path = std::move(files_.front().path), .unavailable = {}};
  files_.pop_front();
  return reply;
}

ConfirmationReply ScriptedDialogs::confirm(std::optional<WindowHandle> owner, Confirmation which) {
  asked_.push_back(AskedConfirmation{owner, which});
  if (confirmations_.empty()) return {.yes = false, .unavailable = confirmation_unavailable_text};
  const bool yes = confirmations_.front();
  confirmations_.pop_front();
  return {.yes = yes, .unavailable = {}};
}

std::unique_ptr<PendingDialog> ScriptedDialogs::start_file_dialog(std::optional<WindowHandle> owner,
                                                                 const FileDialogRequest& request,
                                                                 std::string_view language) {
  (void)language;
  // Read before show_file_dialog, which pops the entry that holds the flag. With an empty queue it
  // is false, and the unavailable reply goes out in an AnsweredDialog.
  const bool later = !files_.empty() && files_.front().later;
  FileDialogReply reply = show_file_dialog(owner, request);
  if (later) return std::make_unique<LaterDialog>(std::move(reply));
  return std::make_unique<AnsweredDialog>(std::move(reply));
}

}  // namespace tavelu::windowing
