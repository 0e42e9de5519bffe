// Any bytes as the key text. function_A returns one byte for every two
// characters (and one for a last single character), or it throws
// std::invalid_argument, and only for a text that is not all hexadecimal
// digits; any other exception ends the run as a crash. Every piece of two
// hexadecimal digits, of either case, decodes to its value, and so does a
// last single digit. A key text of 32 lowercase digits spelled from the
// input decodes to the bytes it spells.

#include "require.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "sample.cpp"

namespace {

// The value of a hexadecimal digit of either case, or -1 for anything else.
int digitValue(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

void checkAnyKeyText(const std::string &key)
{
	bool allDigits = true;
	for (char c : key)
		allDigits = allDigits && digitValue(c) >= 0;

	std::string output;
	try {
		output = function_A(key);
	} catch (const std::invalid_argument &) {
		require(!allDigits, "a text of hexadecimal digits only was refused");
		return;
	}
	require(output.length() == (key.length() + 1) / 2, "not one byte for every two characters");
	for (std::size_t i = 0; i + 1 < key.length(); i += 2) {
		int high = digitValue(key[i]);
		int low = digitValue(key[i + 1]);
		if (high >= 0 && low >= 0)
			require(static_cast<unsigned char>(output[i / 2]) == high * 16 + low,
			        "a pair of digits did not decode to its value");
	}
	if (key.length() % 2 == 1 && digitValue(key.back()) >= 0)
		require(static_cast<unsigned char>(output.back()) == digitValue(key.back()),
		        "a last single digit did not decode to its value");
}

void checkThirtyTwoDigits(const std::uint8_t *data, std::size_t size)
{
	static const char digits[] = "0123456789abcdef";
	std::string keyText;
	std::string bytes;
	for (std::size_t i = 0; i < 16; i++) {
		std::uint8_t b = i < size ? data[i] : std::uint8_t{0};
		keyText.push_back(digits[b >> 4]);
		keyText.push_back(digits[b & 0xf]);
		bytes.push_back(static_cast<char>(b));
	}
	require(function_A(keyText) == bytes,
	        "32 lowercase digits did not decode to the 16 bytes they spell");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	checkAnyKeyText(std::string(reinterpret_cast<const char *>(data), size));
	checkThirtyTwoDigits(data, size);
	return 0;
}
