#pragma once
// Which actions may run inside an atomic document group: those whose every
// effect stays in the document, so restoring the group's snapshot undoes it.
// Checked for each step of a pipeline before any runs while a group is open.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// Macro levels below the checked action that may still be looked into.
inline constexpr std::uint64_t max_atomic_nesting = 16;

// The built-in operations whose effects leave the document (files, the
// system clipboard, dialogs, windows, the desktop's focus), in code order.
std::span<const Operation> non_atomic_operations();
bool operation_allowed_in_atomic_group(Operation operation);

// "execution_limit" below `max_atomic_nesting` levels, "unknown_action",
// "non_atomic_action" for a listed operation or a native action neither
// read-only nor document-atomic; a macro's steps are checked one level down.
Status check_atomic_nesting(const PaintingSession& session, std::string_view action_id, std::uint64_t level);

}  // namespace tavelu::application
