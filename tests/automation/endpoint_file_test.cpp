#include "automation/endpoint_file.h"

#include <gtest/gtest.h>

namespace tavelu::automation {
namespace {

// Indented, members in declaration order, reverse solidi doubled, no line
// feed after the brace.
TEST(EndpointFile, TextForm) {
  EXPECT_EQ(endpoint_text(Endpoint{1, 7, "\\\\.\\pipe\\tavelu-7-8-0"}).value(),
            "{\n  \"version\": 1,\n  \"pid\": 7,\n  \"pipe\": \"\\\\\\\\.\\\\pipe\\\\tavelu-7-8-0\"\n}");
}

}  // namespace
}  // namespace tavelu::automation
