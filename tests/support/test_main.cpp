// The main of every test program. GoogleTest marks the tests of a suite whose set-up failed as
// skipped, and CTest reads any test whose output says "[  SKIPPED ]" as skipped, whatever its exit
// status: such a run would look clean while none of those tests ran. Here each of them fails instead,
// so that only a test that skips itself, with its reason, shows as skipped.
#include <gtest/gtest.h>

namespace {

class FailTestsOfAFailedSetUp : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (test.result()->Skipped() && suite && suite->ad_hoc_test_result().Failed())
      ADD_FAILURE() << "Not run, because the set-up of " << test.test_suite_name() << " failed (see above)";
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FailTestsOfAFailedSetUp);
  return RUN_ALL_TESTS();
}
