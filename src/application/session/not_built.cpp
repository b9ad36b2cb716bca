/*
 * Puts the operation's own name into the message, so the caller can tell which request was
 * refused.
 */
#include "application/session/not_built.h"

#include <string>

namespace tavelu::application {

ActionError operation_not_built(Operation operation) {
  return make_action_error("not_implemented",
                           "Operation " + std::string(operation_name(operation)) + " is not implemented yet");
}

}  // namespace tavelu::application
