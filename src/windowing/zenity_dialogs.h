#pragma once
// The dialogs through zenity, when it is on the path: an argument vector for
// each question (never a shell line, and texts are never read as markup),
// the default extension appended by us to a saved name that has none, and a
// replace question when the name we completed already exists. Zenity runs
// in the interface's language: its question's buttons carry our words, and
// its environment names the language, so that the toolkit's own labels
// follow. Started beside the frame, a dialog runs on a thread of its own,
// which wakes the GUI thread when it has ended.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "common/text_key.h"
#include "ui/frame_clock.h"
#include "windowing/dialogs.h"

namespace tavelu::windowing {

// The native window a dialog attaches to (an X11 window id), when known.
using NativeOwner = std::optional<std::uint64_t>;

// The words a dialog shows, in the interface's language, read on the GUI
// thread before the dialog starts.
struct DialogWords {
  std::string question;          // a confirmation's text
  std::string replace_existing;  // replace_existing_text, translated
  std::string yes = "Yes";
  std::string no = "No";
  std::string language = "en";   // "en", "zh-CN", "ja" or "ko"
  bool operator==(const DialogWords&) const = default;
};

// `which` and the replace question's words in the calling thread's language.
DialogWords dialog_words(std::optional<Confirmation> which, std::string_view language);

std::vector<std::string> zenity_file_dialog_arguments(const std::string& program, NativeOwner owner,
                                                      const FileDialogRequest& request);
std::vector<std::string> zenity_question_arguments(const std::string& program, NativeOwner owner,
                                                   std::string_view text, const DialogWords& words = {});

using Environment = std::vector<std::pair<std::string, std::string>>;

// The variables that put zenity in the interface's language: LANGUAGE
// always; a locale with UTF-8 text when this process has none that
// translates (C, POSIX or unset), as messages are not translated there.
// `variable` reads this process's environment.
Environment zenity_environment(std::string_view language,
                               const std::function<std::optional<std::string>(const char*)>& variable);

// A saved name that has no extension gets the default one.
std::filesystem::path with_default_extension(const std::filesystem::path& chosen, std::string_view extension);

// "{} already exists. Do you want to replace it?" (a catalog key).
inline constexpr const char* replace_existing_text = tr_key("{} already exists. Do you want to replace it?");

// How a zenity run ended: its exit code, or nothing when it could not run,
// was ended by a signal or was stopped.
struct ZenityRun {
  std::optional<int> exit_code;
  std::string output;
};
struct ZenityCall {
  std::vector<std::string> argv;
  Environment environment;
};
// Runs one call to its end, or until `stop` is set (the run then ends the
// program and gives nothing).
using ZenityRunner = std::function<ZenityRun(const ZenityCall& call, const std::atomic<bool>& stop)>;

// Runs the real program, its standard error discarded.
ZenityRunner system_zenity_runner();

class ZenityDialogs final : public DialogService {
 public:
  // `program` is zenity's full path; `native_owner` maps our windows to X11
  // ids; `exists` answers whether a completed name is taken; `waker` (may
  // be null) is woken when a dialog started beside the frame has ended.
  ZenityDialogs(std::string program, ZenityRunner runner,
                std::function<NativeOwner(std::optional<WindowHandle>)> native_owner,
                std::function<bool(const std::filesystem::path&)> exists, ui::Waker* waker = nullptr);

  FileDialogReply show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) override;
  ConfirmationReply confirm(std::optional<WindowHandle> owner, Confirmation which) override;
  std::unique_ptr<PendingDialog> start_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request,
                                                   std::string_view language) override;
  std::unique_ptr<PendingDialog> start_confirmation(std::optional<WindowHandle> owner, Confirmation which,
                                                    std::string_view language) override;

  // The questions themselves, on any thread.
  FileDialogReply choose_file(NativeOwner owner, const FileDialogRequest& request, const DialogWords& words,
                              const std::atomic<bool>& stop) const;
  ConfirmationReply ask(NativeOwner owner, const DialogWords& words, const std::atomic<bool>& stop) const;

 private:
  std::optional<bool> question(NativeOwner owner, std::string_view text, const DialogWords& words,
                               const std::atomic<bool>& stop) const;
  ZenityRun run(std::vector<std::string> argv, const DialogWords& words, const std::atomic<bool>& stop) const;

  std::string program_;
  ZenityRunner runner_;
  std::function<NativeOwner(std::optional<WindowHandle>)> native_owner_;
  std::function<bool(const std::filesystem::path&)> exists_;
  ui::Waker* waker_;
};

// Zenity when it is on the path, else the double while it has answers, else
// "unavailable". A zenity that fails is unavailable for that question and
// the double is asked instead (on the GUI thread, when the failure is taken).
class SystemDialogs final : public DialogService {
 public:
  SystemDialogs(std::unique_ptr<ZenityDialogs> zenity, DialogService* scripted);

  FileDialogReply show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) override;
  ConfirmationReply confirm(std::optional<WindowHandle> owner, Confirmation which) override;
  std::unique_ptr<PendingDialog> start_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request,
                                                   std::string_view language) override;
  std::unique_ptr<PendingDialog> start_confirmation(std::optional<WindowHandle> owner, Confirmation which,
                                                    std::string_view language) override;

 private:
  std::unique_ptr<ZenityDialogs> zenity_;
  DialogService* scripted_;
};

}  // namespace tavelu::windowing
