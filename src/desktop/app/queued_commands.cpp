#include "desktop/app/queued_commands.h"

#include <deque>
#include <utility>
#include <variant>

#include "desktop/app/app.h"
#include "desktop/app/update.h"

namespace tavelu::desktop {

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
