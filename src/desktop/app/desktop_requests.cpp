/*
 * Takes the main window's requests out of the session's presentation queue and settles the close
 * questions among the queued commands. Both functions empty their queue and put back what they do
 * not handle, so the rest keeps its order for a later reader.
 */
#include "desktop/app/desktop_requests.h"

#include <deque>
#include <utility>
#include <variant>

#include "desktop/app/app.h"
#include "desktop/app/update.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// Whether the request was the main window's and has been served.
bool serve_window_request(App& app, const json::Value& request) {
  if (!request.is_object()) return false;
  const auto id = request.find("id");
  const auto value = request.find("value");
  if (id == request.end() || value == request.end() || !id->is_string()) return false;
  windowing::NativeWindow& window = app.environment.main_window;
  if (*id == "close") {
    // Only a JSON true closes; with another value the request counts as not served and returns to
    // the queue.
    if (*value == true) window.request_close();
    return *value == true;
  }
  if (*id != "application.window") return false;
  if (*value == "minimize") {
    window.minimise();
  } else if (*value == "maximize") {
    window.maximise();
  } else if (*value == "restore") {
    window.restore();
  } else {
    return false;
  }
  return true;
}

}  // namespace

void handle_desktop_requests(App& app) {
  application::PresentationQueue& queue = app.session().presentation;
  if (queue.size() == 0) return;
  // The loop walks a separate list, so requests pushed back are not met again in the same pass.
  std::deque<json::Value> requests = queue.take_all();
  for (json::Value& request : requests) {
    // Moved only after the request was declined, when nothing here reads it again.
    if (!serve_window_request(app, request)) queue.push_unbounded(std::move(request));
  }
}

void run_queued_commands(App& app) {
  std::deque<QueuedCommand> waiting;
  while (!app.commands.queued.empty()) {
    QueuedCommand command = std::move(app.commands.queued.front());
    app.commands.queued.pop_front();
    if (std::holds_alternative<CloseConfirmationCommand>(command)) {
      confirm_close(app);
    } else {
      waiting.push_back(std::move(command));
    }
  }
  app.commands.queued = std::move(waiting);
}

}  // namespace tavelu::desktop
