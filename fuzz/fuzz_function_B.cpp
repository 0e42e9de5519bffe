// Any flag with any key bytes. The first input byte says how many of the
// following bytes are key bytes (at most the rest of the input); the bytes
// after them are the flag, so keys both shorter and longer than the flag
// occur. The result has the flag's length, byte i is flag byte i XOR key
// byte i modulo the key's length, and a second application with the same
// key gives the flag back. Empty key bytes are refused with
// std::invalid_argument, unless the flag is empty too.

#include "require.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "sample.cpp"

namespace {

void checkEmptyKey(const std::string &flag)
{
	try {
		std::string output = function_B(flag, "");
		require(flag.empty(), "a flag was combined with empty key bytes");
		require(output.empty(), "an empty flag gave bytes");
	} catch (const std::invalid_argument &) {
		require(!flag.empty(), "an empty flag with empty key bytes was refused");
	}
}

void checkKey(const std::string &flag, const std::string &processedKey)
{
	std::string output = function_B(flag, processedKey);
	require(output.length() == flag.length(), "the result is not the flag's length");
	for (std::size_t i = 0; i < flag.length(); i++) {
		auto expected = static_cast<unsigned char>(
		    static_cast<unsigned char>(flag[i]) ^
		    static_cast<unsigned char>(processedKey[i % processedKey.length()]));
		require(static_cast<unsigned char>(output[i]) == expected,
		        "a byte is not its flag byte XOR its key byte");
	}
	require(function_B(output, processedKey) == flag,
	        "applying it twice did not give the flag back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size == 0)
		return 0;
	const char *rest = reinterpret_cast<const char *>(data + 1);
	std::size_t keyLength = std::min<std::size_t>(data[0], size - 1);
	const std::string processedKey(rest, keyLength);
	const std::string flag(rest + keyLength, size - 1 - keyLength);

	if (processedKey.empty())
		checkEmptyKey(flag);
	else
		checkKey(flag, processedKey);
	return 0;
}
