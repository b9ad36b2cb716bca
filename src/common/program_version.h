#pragma once
// The program's version text: what automation clients are told, what plugin
// manifests' minimum host version is compared with, and what new replay
// journals and protocol servers report. Written here once.

#include <string_view>

namespace tavelu {

inline constexpr std::string_view program_version = "0.21.0";

}  // namespace tavelu
