#pragma once
// One built-in operation's way through the executor: the handler that runs
// it and, where the operation has one, the reader that planning calls on its
// arguments so a bad later step refuses the whole plan before anything runs,
// and the contact refusal planning asks before the arguments are checked.

#include <span>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

using OperationHandler = Result<json::Value> (*)(PaintingSession&, Operation, const json::Value&);
// Reads the arguments as the handler will and drops what it read; changes nothing.
using ArgumentReader = Status (*)(const PaintingSession&, Operation, const json::Value&);
// The refusal of an operation that a pen contact stops before any of its
// arguments is read, so a bad argument cannot hide it; changes nothing.
using ContactRefusal = Status (*)(const PaintingSession&);

struct Route {
  Operation operation;
  OperationHandler handler;
  ArgumentReader reader = nullptr;
  ContactRefusal contact_first = nullptr;
};

}  // namespace tavelu::application
