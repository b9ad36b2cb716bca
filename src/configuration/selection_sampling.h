#pragma once
// The "selection" section of settings.json: the sampling defaults of
// colour-based selection.

#include <cstdint>
#include <string>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::configuration {

struct SelectionSampling {
  std::uint8_t tolerance = 32;
  bool contiguous = true;
  bool sample_merged = false;

  bool operator==(const SelectionSampling&) const = default;
};

Result<SelectionSampling, std::string> selection_sampling_from_value(const json::Value& value);
json::Value selection_sampling_to_json(const SelectionSampling& sampling);

}  // namespace tavelu::configuration
