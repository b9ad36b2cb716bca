/*
 * Asks the user for files and yes/no answers by running zenity as a child process and reading its
 * exit code and output. The blocking calls do this on the caller's thread; the start calls copy
 * what they need into a worker thread, whose answer is fetched with `poll`. The owner window and
 * the texts are worked out before that thread starts. A reply with a non-empty `unavailable` means
 * the dialog could not be shown, and only then does SystemDialogs turn to its scripted service; a
 * cancelled dialog leaves it empty and is a final answer.
 */
#include "windowing/zenity_dialogs.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/child_process.h"
#include "platform/process.h"
#include "ui/translate.h"

namespace tavelu::windowing {

namespace {

// The caption of every question the program asks.
constexpr std::string_view question_title = "TaVeLu";
// Zenity's exit codes: 0 OK or Yes, 1 Cancel, No or closed.
constexpr int zenity_ok = 0;
constexpr int zenity_cancel = 1;
// A user who keeps refusing to replace a completed name ends the save after this many rounds.
constexpr int replace_rounds = 16;
// How often a running dialog's thread looks whether it is to stop.
constexpr std::chrono::milliseconds stop_poll{100};
// The system keeps 15 bytes of a thread name.
constexpr const char* dialog_thread_name = "tavelu-dialog";
// A locale every system has whose messages are translated and whose text is UTF-8.
constexpr const char* translating_locale = "C.UTF-8";

// The dialog is asked to be modal in any case; without a native window id it is just not attached
// to one.
void add_owner(std::vector<std::string>& argv, NativeOwner owner) {
  argv.emplace_back("--modal");
  if (owner) argv.push_back("--attach=" + std::to_string(*owner));
}

// "*.tvl;*.png" as zenity writes it ("*.tvl *.png"); "*.*" means every file.
std::string zenity_patterns(std::string_view patterns) {
  // Cuts at each semicolon and drops empty pieces: "*.tvl;;*.*" becomes "*.tvl *".
  std::string result;
  while (!patterns.empty()) {
    const std::size_t semicolon = patterns.find(';');
    std::string_view pattern = patterns.substr(0, semicolon);
    if (pattern == "*.*") pattern = "*";
    if (!pattern.empty()) {
      if (!result.empty()) result += ' ';
      result += pattern;
    }
    // The last piece has no semicolon. Going on would remove npos + 1, which wraps to 0, and the
    // loop would never end.
    if (semicolon == std::string_view::npos) break;
    patterns.remove_prefix(semicolon + 1);
  }
  return result;
}

// Only the first "{}" is filled, and it is found before the value goes in, so braces inside a path
// stay as they are. A text without the mark comes back unchanged.
std::string replace_placeholder(std::string text, std::string_view value) {
  const std::size_t at = text.find("{}");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// "zh-CN" as the message catalogs name it.
std::string gettext_language(std::string_view language) {
  // A language not named here falls back to English.
  if (language == "zh-CN") return "zh_CN";
  if (language == "ja" || language == "ko") return std::string(language);
  return "en";
}

// The locale messages are taken from, as the C library finds it.
bool translates(const std::function<std::optional<std::string>(const char*)>& variable) {
  // The first variable that is set and not empty decides alone: LC_ALL=C gives false even when
  // LANG is ja_JP.UTF-8. With none set the locale is C, hence the false at the end.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = variable(name);
    if (!value || value->empty()) continue;
    return *value != "C" && *value != "POSIX";
  }
  return false;
}

// A dialog on a thread of its own; dropping it stops the dialog and waits
// for the thread.
class ThreadDialog final : public PendingDialog {
 public:
  using Work = std::function<DialogReply(const std::atomic<bool>& stop)>;

  // Runs `work` on a new thread, handing it the stop flag. The thread holds its own reference to
  // the shared state. `waker` may be null, and otherwise must live until the thread has been
  // joined.
  ThreadDialog(Work work, ui::Waker* waker, DialogReply if_no_thread) : shared_(std::make_shared<Shared>()) {
    try {
      thread_ = std::thread([shared = shared_, work = std::move(work), waker] {
        platform::name_current_thread(dialog_thread_name);
        DialogReply reply = work(shared->stop);
        {
          std::lock_guard lock(shared->mutex);
          shared->reply = std::move(reply);
        }
        // Set after the reply is stored, so a poll that sees it finds the reply, and before the
        // wake, so the loop that wakes up finds the dialog done.
        shared->done.store(true, std::memory_order_release);
        if (waker != nullptr) waker->wake();
      });
    } catch (const std::system_error&) {
      // No thread exists, so no lock is needed. The reply is ready for the first poll, and no wake
      // is sent.
      shared_->reply = std::move(if_no_thread);
      shared_->done.store(true, std::memory_order_release);
    }
  }
  ~ThreadDialog() override {
    // The flag goes up before the join; otherwise the join would last until the user closed the
    // dialog.
    shared_->stop.store(true);
    if (thread_.joinable()) thread_.join();
  }
  ThreadDialog(const ThreadDialog&) = delete;
  ThreadDialog& operator=(const ThreadDialog&) = delete;

  std::optional<DialogReply> poll() override {
    if (!shared_->done.load(std::memory_order_acquire)) return std::nullopt;
    // The thread has at most its wake call left by now, so this join does not hold up the GUI for
    // the dialog.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(shared_->mutex);
    // Takes the reply out, so it is handed over once and later polls give nothing.
    return std::exchange(shared_->reply, std::nullopt);
  }

 private:
  struct Shared {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::optional<DialogReply> reply;
  };
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

// A zenity dialog that could not be shown is asked of the double, on the
// GUI thread, when its answer is taken.
class FallingBack final : public PendingDialog {
 public:
  FallingBack(std::unique_ptr<PendingDialog> first, std::function<DialogReply()> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  std::optional<DialogReply> poll() override {
    std::optional<DialogReply> reply = first_->poll();
    // Nothing yet means the first dialog is still open. Without a second service its reply goes
    // out as it is, unavailable or not.
    if (!reply || second_ == nullptr) return reply;
    const bool unavailable = std::visit([](const auto& r) { return !r.unavailable.empty(); }, *reply);
    // The second service is asked inside this poll, which returns only when it has answered.
    return unavailable ? second_() : std::move(reply);
  }

 private:
  std::unique_ptr<PendingDialog> first_;
  std::function<DialogReply()> second_;
};

// The flag for the blocking calls, which nobody can stop. It is static so that the reference stays
// valid.
const std::atomic<bool>& never_stopped() {
  static const std::atomic<bool> never{false};
  return never;
}

}  // namespace

// Gathers every text a dialog may need, so that the worker thread does no translating. `language`
// is only stored, for zenity's own texts; ui::translate is not given it. Without `which` the
// question stays empty.
DialogWords dialog_words(std::optional<Confirmation> which, std::string_view language) {
  DialogWords words;
  if (which) words.question = ui::translate(confirmation_text(*which));
  words.replace_existing = ui::translate(replace_existing_text);
  words.yes = ui::translate(yes_text);
  words.no = ui::translate(no_text);
  words.language = std::string(language);
  return words;
}

// Builds the command line of a file chooser. Only a save asks about overwriting and starts with a
// name; choose_file calls this again for each round, with the name changed.
std::vector<std::string> zenity_file_dialog_arguments(const std::string& program, NativeOwner owner,
                                                      const FileDialogRequest& request) {
  std::vector<std::string> argv{program, "--file-selection"};
  if (request.save) {
    argv.emplace_back("--save");
    argv.emplace_back("--confirm-overwrite");
  }
  add_owner(argv, owner);
  if (request.save && !request.default_name.empty()) argv.push_back("--filename=" + request.default_name);
  for (const FileFilter& filter : request.filters) {
    // Zenity takes the label and the patterns in one option, as in "Images | *.png *.jpg".
    argv.push_back("--file-filter=" + filter.label + " | " + zenity_patterns(filter.patterns));
  }
  return argv;
}

// Yes takes the place of zenity's OK button and No that of Cancel, so exit code 0 means yes, and
// closing the window counts as no.
std::vector<std::string> zenity_question_arguments(const std::string& program, NativeOwner owner,
                                                   std::string_view text, const DialogWords& words) {
  std::vector<std::string> argv{program, "--question"};
  add_owner(argv, owner);
  argv.push_back("--title=" + std::string(question_title));
  argv.push_back("--text=" + std::string(text));
  // No is the default answer, and a name in the text is shown as written.
  argv.emplace_back("--no-markup");
  argv.emplace_back("--default-cancel");
  argv.emplace_back("--icon-name=dialog-warning");
  argv.push_back("--ok-label=" + words.yes);
  argv.push_back("--cancel-label=" + words.no);
  return argv;
}

// LANGUAGE picks the message catalog, but gettext ignores it under the plain C locale. For "ja"
// with LANG=ja_JP.UTF-8 the result is just LANGUAGE=ja; with no locale set, LC_ALL is added, which
// outranks the other locale variables.
Environment zenity_environment(std::string_view language,
                               const std::function<std::optional<std::string>(const char*)>& variable) {
  Environment environment{{"LANGUAGE", gettext_language(language)}};
  if (!translates(variable)) environment.emplace_back("LC_ALL", translating_locale);
  return environment;
}

// "sketch" with "tvl" becomes "sketch.tvl", and "sketch.png" stays. What follows the last dot
// counts as an extension, so "v1.2" stays too, while ".hidden" has none and becomes ".hidden.tvl".
std::filesystem::path with_default_extension(const std::filesystem::path& chosen, std::string_view extension) {
  if (extension.empty() || chosen.filename().empty() || chosen.filename().has_extension()) return chosen;
  std::filesystem::path completed = chosen;
  completed += ".";
  completed += std::string(extension);
  return completed;
}

ZenityRunner system_zenity_runner() {
  return [](const ZenityCall& call, const std::atomic<bool>& stop) {
    // A process group of its own lets the dialog be ended together with whatever it started.
    auto child = platform::ChildProcess::start(call.argv, {.environment = call.environment,
                                                           .capture_output = true,
                                                           .log_file = std::nullopt,
                                                           .own_process_group = true});
    if (!child) return ZenityRun{};
    for (;;) {
      // Waits in slices of stop_poll, so a request to stop is noticed within about 100 ms. The
      // status is looked at first, so a dialog that ended in the same slice still gives its
      // answer.
      if (const auto status = child->wait_for(stop_poll)) {
        // A dialog ended by a signal has no exit code to go by, and output that overflowed may
        // hold a cut path, which would name another file.
        if (!status->exited || child->output_overflow()) return ZenityRun{};
        return ZenityRun{status->code, child->output()};
      }
      // The handle kills the dialog and its group when it goes.
      if (stop.load()) return ZenityRun{};
    }
  };
}

// The start calls run `runner` and `exists` on a worker thread, so both must work off the GUI
// thread; `native_owner` is called on the caller's thread only. `waker` may be null.
ZenityDialogs::ZenityDialogs(std::string program, ZenityRunner runner,
                             std::function<NativeOwner(std::optional<WindowHandle>)> native_owner,
                             std::function<bool(const std::filesystem::path&)> exists, ui::Waker* waker)
    : program_(std::move(program)),
      runner_(std::move(runner)),
      native_owner_(std::move(native_owner)),
      exists_(std::move(exists)),
      waker_(waker) {}

// The environment is read anew at each run, so a changed locale counts from the next dialog on.
ZenityRun ZenityDialogs::run(std::vector<std::string> argv, const DialogWords& words,
                             const std::atomic<bool>& stop) const {
  const auto variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  return runner_(ZenityCall{std::move(argv), zenity_environment(words.language, variable)}, stop);
}

// True for yes, false for no or closed, and nothing when zenity ended in another way, which the
// callers report as unavailable.
std::optional<bool> ZenityDialogs::question(NativeOwner owner, std::string_view text, const DialogWords& words,
                                            const std::atomic<bool>& stop) const {
  const ZenityRun ran = run(zenity_question_arguments(program_, owner, text, words), words, stop);
  if (ran.exit_code == zenity_ok) return true;
  if (ran.exit_code == zenity_cancel) return false;
  return std::nullopt;
}

// Shows the chooser until there is an answer. An open dialog takes one round; a save goes round
// again each time the user refuses to replace a file whose name was completed here.
FileDialogReply ZenityDialogs::choose_file(NativeOwner native, const FileDialogRequest& request,
                                           const DialogWords& words, const std::atomic<bool>& stop) const {
  FileDialogRequest current = request;
  for (int round = 0; round < replace_rounds && !stop.load(); ++round) {
    const ZenityRun ran = run(zenity_file_dialog_arguments(program_, native, current), words, stop);
    // Neither a path nor a message: the user cancelled, and no other service is to be asked.
    if (ran.exit_code == zenity_cancel) return {};
    if (ran.exit_code != zenity_ok) return {.path = std::nullopt, .unavailable = file_dialog_unavailable_text};
    // Only one newline is taken off, so a file name that itself ends in one keeps it.
    std::string text = ran.output;
    // One path on one line; only the line's end is zenity's.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty()) return {};
    const std::filesystem::path chosen(text);
    if (!request.save) return {.path = chosen, .unavailable = {}};
    const std::filesystem::path completed = with_default_extension(chosen, request.default_extension);
    // Zenity asked about the name it was given; a name we completed is asked about here.
    if (completed == chosen || !exists_(completed)) return {.path = completed, .unavailable = {}};
    // If the user types "sketch", zenity checks "sketch" and not "sketch.tvl". When the latter
    // exists it would be overwritten unasked, so this second dialog puts its full path into the
    // question.
    const auto replace = question(native, replace_placeholder(words.replace_existing, completed.string()), words, stop);
    if (!replace) return {.path = std::nullopt, .unavailable = confirmation_unavailable_text};
    if (*replace) return {.path = completed, .unavailable = {}};
    // The next chooser opens on the completed name. Accepted unchanged, it has its extension
    // already, so zenity's own overwrite question covers it.
    current.default_name = completed.string();
  }
  // Reached when the rounds are used up or a stop was asked for; it reads like a cancel.
  return {};
}

ConfirmationReply ZenityDialogs::ask(NativeOwner owner, const DialogWords& words,
                                     const std::atomic<bool>& stop) const {
  const auto answer = question(owner, words.question, words, stop);
  if (!answer) return {.yes = false, .unavailable = confirmation_unavailable_text};
  return {.yes = *answer, .unavailable = {}};
}

// Holds the calling thread until the user has answered.
FileDialogReply ZenityDialogs::show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) {
  return choose_file(native_owner_(owner), request, dialog_words(std::nullopt, "en"), never_stopped());
}

ConfirmationReply ZenityDialogs::confirm(std::optional<WindowHandle> owner, Confirmation which) {
  return ask(native_owner_(owner), dialog_words(which, "en"), never_stopped());
}

std::unique_ptr<PendingDialog> ZenityDialogs::start_file_dialog(std::optional<WindowHandle> owner,
                                                                const FileDialogRequest& request,
                                                                std::string_view language) {
  // The work captures a copy of this object and of the request, so it does not depend on either
  // outliving the call. The owner is resolved here, in the capture, on the caller's thread.
  auto work = [self = *this, native = native_owner_(owner), request, words = dialog_words(std::nullopt, language)](
                  const std::atomic<bool>& stop) -> DialogReply { return self.choose_file(native, request, words, stop); };
  return std::make_unique<ThreadDialog>(std::move(work), waker_,
                                        FileDialogReply{.path = std::nullopt, .unavailable = file_dialog_unavailable_text});
}

std::unique_ptr<PendingDialog> ZenityDialogs::start_confirmation(std::optional<WindowHandle> owner, Confirmation which,
                                                                 std::string_view language) {
  auto work = [self = *this, native = native_owner_(owner), words = dialog_words(which, language)](
                  const std::atomic<bool>& stop) -> DialogReply { return self.ask(native, words, stop); };
  // The last argument is the answer given when no thread can be started: not a yes, and marked
  // unavailable so that a fallback can step in.
  return std::make_unique<ThreadDialog>(std::move(work), waker_,
                                        ConfirmationReply{.yes = false, .unavailable = confirmation_unavailable_text});
}

// Either service may be null. `scripted` is not owned and must outlive this object and the dialogs
// started from it.
SystemDialogs::SystemDialogs(std::unique_ptr<ZenityDialogs> zenity, DialogService* scripted)
    : zenity_(std::move(zenity)), scripted_(scripted) {}

FileDialogReply SystemDialogs::show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) {
  // Starts as unavailable, so a missing zenity and a failed one take the same way to the scripted
  // service; with neither service this reply is returned.
  FileDialogReply reply{.path = std::nullopt, .unavailable = file_dialog_unavailable_text};
  if (zenity_) reply = zenity_->show_file_dialog(owner, request);
  if (!reply.unavailable.empty() && scripted_ != nullptr) reply = scripted_->show_file_dialog(owner, request);
  return reply;
}

ConfirmationReply SystemDialogs::confirm(std::optional<WindowHandle> owner, Confirmation which) {
  ConfirmationReply reply{.yes = false, .unavailable = confirmation_unavailable_text};
  if (zenity_) reply = zenity_->confirm(owner, which);
  // A plain No has an empty `unavailable` and stops here, so the user is not asked twice.
  if (!reply.unavailable.empty() && scripted_ != nullptr) reply = scripted_->confirm(owner, which);
  return reply;
}

std::unique_ptr<PendingDialog> SystemDialogs::start_file_dialog(std::optional<WindowHandle> owner,
                                                                const FileDialogRequest& request,
                                                                std::string_view language) {
  // Without zenity there is nothing to run on a thread, so the base class handles the request.
  if (!zenity_) return DialogService::start_file_dialog(owner, request, language);
  std::function<DialogReply()> second;
  // Left empty without a scripted service, which FallingBack takes as having no second choice. The
  // lambda copies the request, since it runs later, when the first answer is polled.
  if (scripted_ != nullptr)
    second = [scripted = scripted_, owner, request]() -> DialogReply { return scripted->show_file_dialog(owner, request); };
  return std::make_unique<FallingBack>(zenity_->start_file_dialog(owner, request, language), std::move(second));
}

std::unique_ptr<PendingDialog> SystemDialogs::start_confirmation(std::optional<WindowHandle> owner, Confirmation which,
                                                                 std::string_view language) {
  if (!zenity_) return DialogService::start_confirmation(owner, which, language);
  std::function<DialogReply()> second;
  if (scripted_ != nullptr)
    second = [scripted = scripted_, owner, which]() -> DialogReply { return scripted->confirm(owner, which); };
  // The zenity dialog opens at once; `second` is called only if its reply comes back unavailable.
  return std::make_unique<FallingBack>(zenity_->start_confirmation(owner, which, language), std::move(second));
}

}  // namespace tavelu::windowing
