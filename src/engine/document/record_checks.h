#pragma once
// Checks of single document records, run by their readers and by the
// operations that install them; each gives its one message.

#include <array>
#include <string>

#include "common/result.h"
#include "engine/document/document_info.h"
#include "engine/document/stored_transform.h"

namespace tavelu::engine {

// Each axis at most 2147483647 (a signed 32-bit value in a PNG file).
Result<void, std::string> validate_png_density(const StoredDensity& density);

// Density axes at most 2147483647, resolution 1..2400 ppi, background
// transparent or opaque; in that order.
Result<void, std::string> validate_document_info(const DocumentInfo& info);

// The 3 x 3 matrix, row by row (the last row is the denominator): every entry
// finite, the linear entries at most 256 in magnitude, the translations at
// most 4194304, the last row at most 16, the determinant at least 1e-8 in
// magnitude.
Result<void, std::string> validate_projective_matrix(const std::array<double, 9>& matrix);

// Either layers (with at most as many masks) and no mask owner, or one mask
// and its owner layer; ids 1..4294967295, unique within each list.
Result<void, std::string> validate_owner_scope(const StoredOwnerScope& scope);

// The matrix, then the target against the scope.
Result<void, std::string> validate_stored_transform(const StoredTransform& transform);

}  // namespace tavelu::engine
