// The test programs' own harness: what test_support.h promises them.
#include "test_support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace sample_test {

// Under SAMPLE_REQUIRE_ALL a test that would skip for want of something
// fails instead, so that no strict run can pass on a skip.
TEST(StrictTests, FailWhereTheyWouldSkip)
{
	if (!requireAll)
		SKIP_SAYING_WHY("a strict tree",
		                "this tree is not strict (SAMPLE_REQUIRE_ALL is off)");
	EXPECT_FATAL_FAILURE(SKIP_FOR_WANT_OF("a-missing-thing", "a missing thing"),
	                     "a missing thing (SAMPLE_REQUIRE_ALL allows no skip)");
}

// A test skips only for what its registration says that it needs, which is
// what an export or a user who is not root may take from it: any other skip
// fails, in every tree.
TEST(StrictTests, FailWhereTheySkipForWhatTheirRegistrationDoesNotName)
{
	EXPECT_FATAL_FAILURE(SKIP_FOR_WANT_OF("root", "only root can do this"),
	                     "skips for want of root, which the registration of its program does "
	                     "not name (NEEDS root)");
}

} // namespace sample_test
