#pragma once
// The dialogs through zenity, when it is on the path: an argument vector for
// each question (never a shell line, and texts are never read as markup),
// the default extension appended by us to a saved name that has none, and a
// replace question when the name we completed already exists.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/text_key.h"
#include "windowing/dialogs.h"

namespace tavelu::windowing {

// The native window a dialog attaches to (an X11 window id), when known.
using NativeOwner = std::optional<std::uint64_t>;

std::vector<std::string> zenity_file_dialog_arguments(const std::string& program, NativeOwner owner,
                                                      const FileDialogRequest& request);
std::vector<std::string> zenity_question_arguments(const std::string& program, NativeOwner owner,
                                                   std::string_view text);

// A saved name that has no extension gets the default one.
std::filesystem::path with_default_extension(const std::filesystem::path& chosen, std::string_view extension);

// "{} already exists. Do you want to replace it?" (a catalog key).
inline constexpr const char* replace_existing_text = tr_key("{} already exists. Do you want to replace it?");

// How a zenity run ended: its exit code, or nothing when it could not run or
// was ended by a signal.
struct ZenityRun {
  std::optional<int> exit_code;
  std::string output;
};
using ZenityRunner = std::function<ZenityRun(const std::vector<std::string>& argv)>;

// Runs the real program, its standard error discarded.
ZenityRunner system_zenity_runner();

class ZenityDialogs final : public DialogService {
 public:
  // `program` is zenity's full path; `native_owner` maps our windows to X11
  // ids; `exists` answers whether a completed name is taken.
  ZenityDialogs(std::string program, ZenityRunner runner,
                std::function<NativeOwner(std::optional<WindowHandle>)> native_owner,
                std::function<bool(const std::filesystem::path&)> exists);

  FileDialogReply show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) override;
  ConfirmationReply confirm(std::optional<WindowHandle> owner, Confirmation which) override;

 private:
  std::optional<bool> ask(NativeOwner owner, std::string_view text);

  std::string program_;
  ZenityRunner runner_;
  std::function<NativeOwner(std::optional<WindowHandle>)> native_owner_;
  std::function<bool(const std::filesystem::path&)> exists_;
};

// Zenity when it is on the path, else the double while it has answers, else
// "unavailable". A zenity that fails is unavailable for that question and
// the double is asked instead.
class SystemDialogs final : public DialogService {
 public:
  SystemDialogs(std::unique_ptr<DialogService> zenity, DialogService* scripted);

  FileDialogReply show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) override;
  ConfirmationReply confirm(std::optional<WindowHandle> owner, Confirmation which) override;

 private:
  std::unique_ptr<DialogService> zenity_;
  DialogService* scripted_;
};

}  // namespace tavelu::windowing
