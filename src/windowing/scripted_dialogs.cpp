#include "windowing/scripted_dialogs.h"

namespace tavelu::windowing {

FileDialogReply ScriptedDialogs::show_file_dialog(std::optional<WindowHandle> owner,
                                                  const FileDialogRequest& request) {
  asked_.push_back(AskedFile{owner, request});
  if (files_.empty()) return {.path = std::nullopt, .unavailable = file_dialog_unavailable_text};
  FileDialogReply reply{.path = std::move(files_.front()), .unavailable = {}};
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

}  // namespace tavelu::windowing
