#include "windowing/zenity_dialogs.h"

#include <system_error>

#include "platform/child_process.h"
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

void add_owner(std::vector<std::string>& argv, NativeOwner owner) {
  argv.emplace_back("--modal");
  if (owner) argv.push_back("--attach=" + std::to_string(*owner));
}

// "*.tvl;*.png" as zenity writes it ("*.tvl *.png"); "*.*" means every file.
std::string zenity_patterns(std::string_view patterns) {
  std::string result;
  while (!patterns.empty()) {
    const std::size_t semicolon = patterns.find(';');
    std::string_view pattern = patterns.substr(0, semicolon);
    if (pattern == "*.*") pattern = "*";
    if (!pattern.empty()) {
      if (!result.empty()) result += ' ';
      result += pattern;
    }
    if (semicolon == std::string_view::npos) break;
    patterns.remove_prefix(semicolon + 1);
  }
  return result;
}

std::string replace_placeholder(std::string text, std::string_view value) {
  const std::size_t at = text.find("{}");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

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
    argv.push_back("--file-filter=" + filter.label + " | " + zenity_patterns(filter.patterns));
  }
  return argv;
}

std::vector<std::string> zenity_question_arguments(const std::string& program, NativeOwner owner,
                                                   std::string_view text) {
  std::vector<std::string> argv{program, "--question"};
  add_owner(argv, owner);
  argv.push_back("--title=" + std::string(question_title));
  argv.push_back("--text=" + std::string(text));
  // No is the default answer, and a name in the text is shown as written.
  argv.emplace_back("--no-markup");
  argv.emplace_back("--default-cancel");
  argv.emplace_back("--icon-name=dialog-warning");
  return argv;
}

std::filesystem::path with_default_extension(const std::filesystem::path& chosen, std::string_view extension) {
  if (extension.empty() || chosen.filename().empty() || chosen.filename().has_extension()) return chosen;
  std::filesystem::path completed = chosen;
  completed += ".";
  completed += std::string(extension);
  return completed;
}

ZenityRunner system_zenity_runner() {
  return [](const std::vector<std::string>& argv) {
    auto ran = platform::run_program(argv);
    if (!ran || !ran->status.exited || ran->overflow) return ZenityRun{};
    return ZenityRun{ran->status.code, std::move(ran->output)};
  };
}

ZenityDialogs::ZenityDialogs(std::string program, ZenityRunner runner,
                             std::function<NativeOwner(std::optional<WindowHandle>)> native_owner,
                             std::function<bool(const std::filesystem::path&)> exists)
    : program_(std::move(program)),
      runner_(std::move(runner)),
      native_owner_(std::move(native_owner)),
      exists_(std::move(exists)) {}

std::optional<bool> ZenityDialogs::ask(NativeOwner owner, std::string_view text) {
  const ZenityRun run = runner_(zenity_question_arguments(program_, owner, text));
  if (run.exit_code == zenity_ok) return true;
  if (run.exit_code == zenity_cancel) return false;
  return std::nullopt;
}

FileDialogReply ZenityDialogs::show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) {
  const NativeOwner native = native_owner_(owner);
  FileDialogRequest current = request;
  for (int round = 0; round < replace_rounds; ++round) {
    const ZenityRun run = runner_(zenity_file_dialog_arguments(program_, native, current));
    if (run.exit_code == zenity_cancel) return {};
    if (run.exit_code != zenity_ok) return {.path = std::nullopt, .unavailable = file_dialog_unavailable_text};
    std::string text = run.output;
    // One path on one line; only the line's end is zenity's.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty()) return {};
    const std::filesystem::path chosen(text);
    if (!request.save) return {.path = chosen, .unavailable = {}};
    const std::filesystem::path completed = with_default_extension(chosen, request.default_extension);
    // Zenity asked about the name it was given; a name we completed is asked about here.
    if (completed == chosen || !exists_(completed)) return {.path = completed, .unavailable = {}};
    const auto replace = ask(native, replace_placeholder(ui::translate(replace_existing_text), completed.string()));
    if (!replace) return {.path = std::nullopt, .unavailable = confirmation_unavailable_text};
    if (*replace) return {.path = completed, .unavailable = {}};
    current.default_name = completed.string();
  }
  return {};
}

ConfirmationReply ZenityDialogs::confirm(std::optional<WindowHandle> owner, Confirmation which) {
  const auto answer = ask(native_owner_(owner), ui::translate(confirmation_text(which)));
  if (!answer) return {.yes = false, .unavailable = confirmation_unavailable_text};
  return {.yes = *answer, .unavailable = {}};
}

SystemDialogs::SystemDialogs(std::unique_ptr<DialogService> zenity, DialogService* scripted)
    : zenity_(std::move(zenity)), scripted_(scripted) {}

FileDialogReply SystemDialogs::show_file_dialog(std::optional<WindowHandle> owner, const FileDialogRequest& request) {
  FileDialogReply reply{.path = std::nullopt, .unavailable = file_dialog_unavailable_text};
  if (zenity_) reply = zenity_->show_file_dialog(owner, request);
  if (!reply.unavailable.empty() && scripted_ != nullptr) reply = scripted_->show_file_dialog(owner, request);
  return reply;
}

ConfirmationReply SystemDialogs::confirm(std::optional<WindowHandle> owner, Confirmation which) {
  ConfirmationReply reply{.yes = false, .unavailable = confirmation_unavailable_text};
  if (zenity_) reply = zenity_->confirm(owner, which);
  if (!reply.unavailable.empty() && scripted_ != nullptr) reply = scripted_->confirm(owner, which);
  return reply;
}

}  // namespace tavelu::windowing
