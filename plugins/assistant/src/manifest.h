#pragma once
// The library's descriptor: the id "ai_assistant", its two native actions
// and the state that reads the first.

#include <string_view>

namespace tavelu::assistant {

// Static for the library's whole life.
std::string_view manifest_text();

}  // namespace tavelu::assistant
