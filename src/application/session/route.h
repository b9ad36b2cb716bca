#pragma once
// One built-in operation's way through the executor: the handler that runs
// it and, where the operation has one, the reader that planning calls on its
// arguments so a bad later step refuses the whole plan before anything runs.

#include <span>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

using OperationHandler = Result<json::Value> (*)(PaintingSession&, Operation, const json::Value&);
// Reads the arguments as the handler will and drops what it read; changes nothing.
using ArgumentReader = Status (*)(const PaintingSession&, Operation, const json::Value&);

struct Route {
  Operation operation;
  OperationHandler handler;
  ArgumentReader reader = nullptr;
};

}  // namespace tavelu::application
