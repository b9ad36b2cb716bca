#include "desktop/frame/panel_bodies.h"

#include "desktop/app/app.h"

namespace tavelu::desktop {

void draw_panel_body(App&, const PanelBody& body) {
  switch (body.tab.kind) {
    case PanelKind::canvas:
    case PanelKind::tools:
    case PanelKind::tool_options:
    case PanelKind::color:
    case PanelKind::brush:
    case PanelKind::navigator:
    case PanelKind::layers:
    case PanelKind::nodes:
    case PanelKind::workflow:
    case PanelKind::plugin:
      break;
  }
}

}  // namespace tavelu::desktop
