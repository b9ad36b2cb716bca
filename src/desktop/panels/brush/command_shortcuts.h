#pragma once
// The command rows the brush panel's hints name, with their live bindings:
// the built-in rows first, then the plugin rows, matched by exact id.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>


namespace tavelu::desktop {

struct App;

struct BoundCommand {
  std::string title;  // English, translated when drawn
  std::string bindings;  // joined with ", "; empty when unbound
};

// Every row whose id is one of `ids`, in catalogue order: all built-in
// rows before any plugin row.
std::vector<BoundCommand> commands_with_ids(const App& app, std::initializer_list<std::string_view> ids);
std::vector<BoundCommand> commands_with_id(const App& app, std::string_view id);


}  // namespace tavelu::desktop
