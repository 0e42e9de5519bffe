// What the test programs share. The parameterized cases, declared in this
// namespace, carry a `name`: it names the generated test and is what
// GoogleTest prints for its parameter.
#ifndef TEST_SUPPORT_H
#define TEST_SUPPORT_H

#include "tree_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace sample_test {

struct ByName {
	template <typename Case>
	std::string operator()(const testing::TestParamInfo<Case> &info) const
	{
		return info.param.name;
	}
};

template <typename Case>
auto operator<<(std::ostream &os, const Case &c) -> decltype(c.name, os)
{
	return os << c.name;
}

// "02 6d ff" -> the three bytes 0x02 0x6d 0xff.
inline std::string fromHex(const std::string &hex)
{
	std::string output;
	std::istringstream in(hex);
	unsigned int byte;
	while (in >> std::hex >> byte)
		output.push_back(static_cast<char>(byte));
	return output;
}

// What the shipped key text decodes to; the tests are built with that key.
inline const std::string shippedKeyBytes =
    fromHex("02 6d 9e 3b 17 c4 f0 a8 e5 2d 69 b3 a7 0e 1f 4c");

// The build passes SAMPLE_REQUIRE_ALL as 0 or 1.
constexpr bool requireAll = SAMPLE_REQUIRE_ALL;

// CTest shows a skip's reason only in its log; the tree's post-test step
// prints what is recorded here (skipRecord, a file), one line a
// skip, appended whole, with the need that it names.
inline void recordSkip(const std::string &need, const std::string &why)
{
	const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
	std::ofstream record(skipRecord, std::ios::app);
	record << test->test_suite_name() << '.' << test->name() << " (" << need << "): " << why
	       << '\n'
	       << std::flush;
}

// What the registration of this program says that its cases need, and
// may skip for want of (tests/harness/test_registration.cmake): SAMPLE_NEEDS,
// the needs between commas.
inline bool registrationNames(const std::string &need)
{
	return ("," + std::string(SAMPLE_NEEDS) + ",").find("," + need + ",") != std::string::npos;
}

} // namespace sample_test

// Ends the test as skipped for want of need, saying why, also where CTest's
// output shows it.
#define SKIP_SAYING_WHY(need, why)                                                                 \
	do {                                                                                       \
		std::ostringstream skipReason;                                                     \
		skipReason << why;                                                                 \
		::sample_test::recordSkip(need, skipReason.str());                                 \
		GTEST_SKIP() << skipReason.str();                                                  \
	} while (false)

// Ends the test as skipped, saying why, where the machine or the user lacks
// need, which the program's registration must name; with SAMPLE_REQUIRE_ALL
// on, the test fails with the same words instead.
#define SKIP_FOR_WANT_OF(need, why)                                                                \
	do {                                                                                       \
		if (!::sample_test::registrationNames(need))                                       \
			FAIL() << "skips for want of " << (need)                                   \
			       << ", which the registration of its program does not name "         \
			          "(NEEDS "                                                        \
			       << (need) << ")";                                                   \
		if (::sample_test::requireAll)                                                     \
			FAIL() << why << " (SAMPLE_REQUIRE_ALL allows no skip)";                   \
		SKIP_SAYING_WHY(need, why);                                                        \
	} while (false)

#endif
