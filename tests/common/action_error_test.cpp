/*
 * Pins the codes and messages of the action error constructors, then runs two small chained
 * functions through Result to see where a failure comes out.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu {
namespace {

TEST(ActionError, ConstructorsCopyCodeAndMessage) {
  EXPECT_EQ(new_action_error("hidden_layer", "Layer is hidden"),
            (ActionError{"hidden_layer", "Layer is hidden"}));
  EXPECT_EQ(invalid_arguments_error("bad"), (ActionError{"invalid_arguments", "bad"}));
  EXPECT_EQ(missing_path_error(), (ActionError{"invalid_arguments", "Missing path"}));
}

TEST(ActionError, IoErrorCarriesOsErrorNumber) {
  ActionError error = action_error_from_io_error(IoError::from_errno(ENOENT));
  EXPECT_EQ(error.code, "io");
  EXPECT_EQ(error.message, "No such file or directory (os error 2)");
}

Result<int> halve(int value) {
  if (value % 2 != 0) return fail(new_action_error("odd", "Value is odd"));
  return value / 2;
}

Result<int> quarter(int value) {
  auto half = halve(value);
  // Leaves quarter with the error if the first halving failed, so the dereference below is reached
  // only with a value.
  TAVELU_TRY(half);
  return halve(*half);
}

TEST(Result, PropagatesTheFirstFailure) {
  EXPECT_EQ(*quarter(8), 2);
  // 6 halves to 3, and the second halving refuses 3 as odd.
  auto failed = quarter(6);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, "odd");
}

}  // namespace
}  // namespace tavelu
