#pragma once
// JSON forms of the last stored transform and of its captured owner scope.

#include <optional>

#include "engine/document/stored_transform.h"
#include "engine/forms/forms.h"

namespace tavelu::engine {

using OptionalStoredTransform = std::optional<StoredTransform>;
using OptionalOwnerScope = std::optional<StoredOwnerScope>;

TAVELU_FORM_OPERATIONS(StoredTransform);
// null: no stored transform.
TAVELU_FORM_OPERATIONS(OptionalStoredTransform);
TAVELU_FORM_OPERATIONS(StoredOwnerScope);
// null: no owner scope.
TAVELU_FORM_OPERATIONS(OptionalOwnerScope);

}  // namespace tavelu::engine
