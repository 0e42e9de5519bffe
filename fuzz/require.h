// The fuzz targets' one assertion: a broken property aborts, and libFuzzer
// reports the abort as a crash together with the input that caused it.

#ifndef FUZZ_REQUIRE_H
#define FUZZ_REQUIRE_H

#include <cstdio>
#include <cstdlib>

inline void require(bool property, const char *what)
{
	if (!property) {
		(void)std::fprintf(stderr, "broken property: %s\n", what);
		std::abort();
	}
}

#endif
