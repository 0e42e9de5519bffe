/*
 * Includes the program's source directly, so the tests call function_A and function_B as ordinary
 * functions in this translation unit. Tables of named cases drive parameterised tests: first the
 * decoding of hex text into key bytes and the input it rejects, then the XOR of a flag with those
 * bytes. Byte strings are compared through hex, which keeps zero and unprintable bytes readable in
 * a failure message. Fixed cases pin down known results, while a grid of flag and key lengths is
 * checked against a plain byte-by-byte loop.
 */
#include "sample.cpp"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <tuple>

namespace sample_test {

// Writes bytes as two-digit lower-case hex with single spaces between them, so the bytes 00 and ff
// become "00 ff" and an empty string stays empty.
std::string hex(const std::string &data)
{
	std::string output;
	// Room for exactly a space, two digits and the terminating null.
	char piece[4];
	for (char c : data) {
		// Without the cast, a negative char would widen to a negative int and print as ffffffxx,
		// which piece would cut short. The output is empty only for the first byte, which
		// therefore gets no space before it.
		std::snprintf(piece, sizeof piece, output.empty() ? "%02x" : " %02x",
		              static_cast<unsigned char>(c));
		output += piece;
	}
	return output;
}

struct Case {
	const char *name;
	// A std::string rather than a C string, so that a case can carry a zero byte.
	std::string input;
	// Compared as text, so it must follow the format of hex exactly, spaces and lower case
	// included.
	std::string expectedHex;
};

class KeyDecoding : public testing::TestWithParam<Case> {};

// Pieces are two characters long, and an odd last one stands alone: "abc" splits into "ab" and
// "c", giving ab 0c. A sign counts as one of the two: "-f" is -15, whose low byte is f1.
TEST_P(KeyDecoding, GivesTheValueOfEachPieceAsOneByte)
{
	EXPECT_EQ(hex(function_A(GetParam().input)), GetParam().expectedHex);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FunctionA, KeyDecoding, testing::Values(
    Case{"EmptyKey", "", ""},
    Case{"ReversedShippedKey", "026d9e3b17c4f0a8e52d69b3a70e1f4c",
         "02 6d 9e 3b 17 c4 f0 a8 e5 2d 69 b3 a7 0e 1f 4c"},
    Case{"ZeroAndFullBytes", "00ff", "00 ff"},
    Case{"UpperCaseDigits", "ABCDEF", "ab cd ef"},
    Case{"OddLengthLastDigitAlone", "abc", "ab 0c"},
    Case{"SingleDigit", "f", "0f"},
    Case{"LeadingSpace", " a", "0a"},
    Case{"LeadingTab", "\t7", "07"},
    Case{"LeadingCarriageReturn", "\r7", "07"},
    Case{"DigitThenNonDigit", "az", "0a"},
    Case{"DigitThenSpace", "9 ", "09"},
    Case{"DigitThenZeroByte", std::string("a\0", 2), "0a"},
    Case{"MinusSignTruncatesToByte", "-f", "f1"},
    Case{"MinusOne", "-1", "ff"},
    Case{"PlusSign", "+f", "0f"},
    Case{"LowerCasePrefixWithoutDigitIsZero", "0x", "00"},
    Case{"UpperCasePrefixWithoutDigitIsZero", "0X", "00"}),
    ByName());
// clang-format on

struct BadKey {
	const char *name;
	std::string input;
};

class KeyDecodingError : public testing::TestWithParam<BadKey> {};

TEST_P(KeyDecodingError, ThrowsInvalidArgumentStoi)
{
	try {
		function_A(GetParam().input);
		// Reached only when function_A returns normally. An exception of another type passes the
		// handler below and fails the test too.
		FAIL() << "no exception";
	} catch (const std::invalid_argument &e) {
		// The text libstdc++ gives when std::stoi finds no digits to convert; another standard
		// library may word it differently.
		EXPECT_STREQ(e.what(), "stoi");
	}
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FunctionA, KeyDecodingError, testing::Values(
    BadKey{"LetterBeyondF", "g0"},
    BadKey{"LetterBeyondFThenDigit", "za"},
    BadKey{"LoneLetterBeyondF", "g"},
    BadKey{"BadPieceAfterGoodOne", "ffxx"},
    BadKey{"WhiteSpaceOnly", "  "},
    BadKey{"LoneMinus", "-"},
    BadKey{"SignWithoutDigit", "+g"},
    BadKey{"LeadingZeroByte", std::string("\0a", 2)}),
    ByName());
// clang-format on

struct XorCase {
	const char *name;
	// These three hold raw bytes, not hex text; the test converts both sides only to compare them.
	std::string flag;
	std::string processedKey;
	std::string expected;
};

class RepeatingKeyXor : public testing::TestWithParam<XorCase> {};

TEST_P(RepeatingKeyXor, CombinesEachFlagByteWithTheKeyByteAtItsPosition)
{
	const XorCase &c = GetParam();
	EXPECT_EQ(hex(function_B(c.flag, c.processedKey)), hex(c.expected));
}

// XOR with the same key byte undoes itself: 41 with 02 gives 43, and 43 with 02 gives 41 again.
TEST_P(RepeatingKeyXor, GivesBackTheFlagWhenAppliedTwice)
{
	const XorCase &c = GetParam();
	EXPECT_EQ(hex(function_B(function_B(c.flag, c.processedKey), c.processedKey)), hex(c.flag));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FunctionB, RepeatingKeyXor, testing::Values(
    XorCase{"EmptyFlag", "", shippedKeyBytes, ""},
    XorCase{"EmptyFlagAndEmptyKey", "", "", ""},
    XorCase{"OneLetter", "A", shippedKeyBytes, fromHex("43")},
    XorCase{"ShortFlagUsesFirstKeyBytes", std::string(3, '\0'), shippedKeyBytes,
            fromHex("02 6d 9e")},
    XorCase{"SeventeenthByteUsesFirstKeyByteAgain", std::string(17, '\0'),
            shippedKeyBytes, shippedKeyBytes + fromHex("02")},
    XorCase{"FlagEqualToKeyGivesZeroBytes", shippedKeyBytes, shippedKeyBytes,
            std::string(16, '\0')},
    XorCase{"HighBytesStayEightBits", fromHex("ff 80 7f"), fromHex("01 7f"),
            fromHex("fe ff 7e")},
    XorCase{"NewlineIsAnOrdinaryByte", "\n\n", shippedKeyBytes, fromHex("08 67")},
    XorCase{"KeyOfOtherLengthRepeats", "abcdefg", fromHex("01 02 03"),
            fromHex("60 60 60 65 67 65 66")}),
    ByName());
// clang-format on

// Distinct bytes that are not simply their position.
std::string bytesOfLength(std::size_t length, unsigned int seed)
{
	std::string output;
	// Neighbouring bytes differ by 91 modulo 256. As 91 is odd, values repeat only after 256
	// bytes; seed 1 starts 13, 104, 195, 30.
	for (std::size_t i = 0; i < length; i++)
		output.push_back(static_cast<char>((i * 7 + seed) * 13 % 256));
	return output;
}

// Flags either side of the lengths the XOR works through at a time, and keys
// that do and do not divide them, against the per-byte rule itself. Each
// length is named by its role, and made from blockLength, so that a case
// keeps its role when the block does not keep its length.
struct Length {
	const char *name;
	std::size_t length;
};

using Lengths = std::tuple<Length, Length>;

class RepeatingKeyXorLengths : public testing::TestWithParam<Lengths> {};

// Runs for every pairing of the flag and key lengths listed below. The key length must not be
// zero, since the expected value takes the position modulo it: with a key of 3 bytes, flag byte 4
// meets key byte 1.
TEST_P(RepeatingKeyXorLengths, CombinesEachFlagByteWithTheKeyByteAtItsPosition)
{
	const std::size_t flagLength = std::get<0>(GetParam()).length;
	const std::size_t keyLength = std::get<1>(GetParam()).length;
	const std::string flag = bytesOfLength(flagLength, 1);
	const std::string processedKey = bytesOfLength(keyLength, 5);
	std::string expected = flag;
	for (std::size_t i = 0; i < expected.length(); i++)
		expected[i] = static_cast<char>(expected[i] ^ processedKey[i % keyLength]);
	EXPECT_EQ(hex(function_B(flag, processedKey)), hex(expected));
}

// Builds names such as FlagOneByteKeyThreeBytes. GoogleTest needs them unique and free of spaces
// and punctuation, so the names within each list of lengths must differ.
std::string flagAndKeyLength(const testing::TestParamInfo<Lengths> &lengths)
{
	return std::string("Flag") + std::get<0>(lengths.param).name + "Key" +
	    std::get<1>(lengths.param).name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FunctionB, RepeatingKeyXorLengths,
    testing::Combine(
        testing::Values(Length{"OneByte", 1}, Length{"FifteenBytes", 15},
                        Length{"OneShortOfABlock", blockLength - 1},
                        Length{"OneBlock", blockLength},
                        Length{"OneIntoTheSecondBlock", blockLength + 1},
                        Length{"OneShortOfTwoBlocks", 2 * blockLength - 1},
                        Length{"TwoBlocks", 2 * blockLength},
                        Length{"OneIntoTheThirdBlock", 2 * blockLength + 1},
                        Length{"OneIntoTheSeventeenthBlock", 16 * blockLength + 1}),
        testing::Values(Length{"OneByte", 1}, Length{"ThreeBytes", 3},
                        Length{"SixteenBytes", 16}, Length{"SeventeenBytes", 17},
                        Length{"OneShortOfABlock", blockLength - 1},
                        Length{"OneBlock", blockLength},
                        Length{"OneOverABlock", blockLength + 1},
                        Length{"LongerThanABlock", blockLength + 44})),
    flagAndKeyLength);
// clang-format on

TEST(FunctionB, RefusesEmptyKeyBytesForNonEmptyFlag)
{
	// An empty key has no byte to pair with "x". The empty flag with an empty key, among the cases
	// above, is expected to give an empty result instead.
	EXPECT_THROW(function_B("x", ""), std::invalid_argument);
}

} // namespace sample_test
