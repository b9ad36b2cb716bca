#include "desktop/app/queued_commands.h"

#include "desktop/commands/command_processor.h"

namespace tavelu::desktop {

void run_queued_commands(App& app) { process_desktop_commands(app); }

}  // namespace tavelu::desktop
