/*
 * Walks from the value to "result" to "ok", checking the type at each step, so any other shape
 * counts as no failure.
 */
#include "automation/result_check.h"

namespace tavelu::automation {

bool result_reports_failure(const json::Value& value) {
  if (!value.is_object()) return false;
  const auto result = value.find("result");
  if (result == value.end() || !result->is_object()) return false;
  const auto ok = result->find("ok");
  return ok != result->end() && ok->is_boolean() && !ok->get<bool>();
}

}  // namespace tavelu::automation
