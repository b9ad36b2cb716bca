#pragma once
// What a frame sent: the action requests and the desktop commands, in
// order, as panels hand them over.

#include <string>
#include <vector>

#include "common/action.h"
#include "common/json/json.h"

namespace tavelu::test {

class ActionRecorder {
 public:
  void push(Action action) { actions_.push_back(std::move(action)); }
  void push(std::string action, json::Value args = json::Value::object()) {
    actions_.push_back(Action{std::move(action), std::move(args), std::nullopt});
  }
  const std::vector<Action>& actions() const { return actions_; }
  void clear() { actions_.clear(); }

 private:
  std::vector<Action> actions_;
};

struct RecordedCommand {
  std::string id;  // "file.save", "window.close", ...
  json::Value payload = json::Value::object();
  bool operator==(const RecordedCommand&) const = default;
};

class CommandRecorder {
 public:
  void push(std::string id, json::Value payload = json::Value::object()) {
    commands_.push_back(RecordedCommand{std::move(id), std::move(payload)});
  }
  const std::vector<RecordedCommand>& commands() const { return commands_; }
  void clear() { commands_.clear(); }

 private:
  std::vector<RecordedCommand> commands_;
};

}  // namespace tavelu::test
