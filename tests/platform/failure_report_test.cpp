/*
 * Checks that run_reporting_failure runs a callable, lets nothing it throws escape, and writes
 * exactly one line to standard error. The call writes nothing when the callable returns. For a
 * std::exception it writes "torvelan: ", then before_what, then what(). For any other thrown value
 * it writes "torvelan: " and the unknown text alone. Each case pairs a named callable with the
 * whole expected stderr text, and that name labels the generated test.
 */
#include "platform/failure_report.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace torvelan {
namespace {

struct EscapeCase {
  const char* name;
  std::function<void()> call;
  std::string written;  // standard error, whole
};

// GoogleTest uses this to show a failing parameter by its name rather than as raw struct bytes.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class EscapedFailure : public testing::TestWithParam<EscapeCase> {};

// These lines are read by whoever looks at a user's terminal; they must not change shape.
TEST_P(EscapedFailure, IsWrittenAsOneLineAndGoesNoFurther) {
  const FailureLine line{.before_what = "thread ended: ", .unknown = "thread ended by an unknown failure"};
  // Capture has to start before the call, or the line written during run_reporting_failure would
  // reach the terminal instead of the comparison.
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(run_reporting_failure(GetParam().call, line));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().written);
}

// The lambda turns each case's name into the test's suffix, for example
// Throws/EscapedFailure.IsWrittenAsOneLineAndGoesNoFurther/exception.
INSTANTIATE_TEST_SUITE_P(Throws, EscapedFailure,
                         testing::Values(EscapeCase{"nothing", [] {}, ""},
                                         EscapeCase{"exception", [] { throw std::runtime_error("disk gone"); },
                                                    "torvelan: thread ended: disk gone\n"},
                                         EscapeCase{"other", [] { throw 42; },
                                                    "torvelan: thread ended by an unknown failure\n"}),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvelan
