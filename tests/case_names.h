// The parameterized cases, declared in this namespace, carry a `name`: it
// names the generated test and is what GoogleTest prints for its parameter.
#ifndef CASE_NAMES_H
#define CASE_NAMES_H

#include <gtest/gtest.h>

#include <ostream>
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

} // namespace sample_test

#endif
