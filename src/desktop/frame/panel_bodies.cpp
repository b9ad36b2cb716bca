#include "desktop/frame/panel_bodies.h"

#include "desktop/app/app.h"
#include "desktop/panels/panel_tab_body.h"
#include "desktop/panels/workflow/workflow_tab.h"

namespace tavelu::desktop {

void draw_panel_body(App& app, const PanelBody& body) {
  switch (body.tab.kind) {
    case PanelKind::canvas:
    case PanelKind::tools:
    case PanelKind::tool_options:
    case PanelKind::navigator:
    case PanelKind::layers:
    case PanelKind::nodes:
      break;
    case PanelKind::workflow:
      show_workflow_panel(app);
      break;
    case PanelKind::color:
    case PanelKind::brush:
    case PanelKind::plugin:
      show_panel_tab_body(body.tab, app);
      break;
  }
}

}  // namespace tavelu::desktop
