#pragma once
// What a path names, without following a link at its end: writers that
// replace files ask it first, so they neither write through a link nor
// replace what is not theirs to replace.

#include <filesystem>

namespace tavelu::platform {

enum class PathKind { missing, regular_file, symbolic_link, directory, other };

// `missing` when nothing is there (or a folder on the way is missing);
// `other` for anything that cannot be asked.
PathKind path_kind_no_follow(const std::filesystem::path& path);

}  // namespace tavelu::platform
