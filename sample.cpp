// sample: encrypt the flag given as the only argument with a repeating-key
// XOR and store the bytes in "encrypted_output.txt" under $OUTPUT_DIR.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "encryption_key.h"

namespace {

constexpr bool isLowercaseHexDigit(char c)
{
	return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

template <std::size_t N>
constexpr bool isKeyText(const char (&text)[N])
{
	if (N != 32 + 1)
		return false;
	for (std::size_t i = 0; i < N - 1; i++)
		if (!isLowercaseHexDigit(text[i]))
			return false;
	return true;
}

} // namespace

// The build system checks this too; repeating it here stops a hand-made
// compile from building a key that function_A would decode silently wrong.
static_assert(isKeyText(ENCRYPTION_KEY),
    "ENCRYPTION_KEY must be exactly 32 lowercase hexadecimal digits");

// Decodes the key text two hexadecimal digits at a time; std::stoi keeps the
// strtol rules and throws std::invalid_argument("stoi") on a piece without a
// digit.
std::string function_A(const std::string &key)
{
	std::string output;

	for (std::size_t i = 0; i < key.length(); i += 2) {
		std::string byteStr = key.substr(i, 2);
		auto byte = static_cast<unsigned char>(std::stoi(byteStr, nullptr, 16));
		output.push_back(static_cast<char>(byte));
	}
	return output;
}

std::string function_B(const std::string &flag, const std::string &processedKey)
{
	if (processedKey.empty() && !flag.empty())
		throw std::invalid_argument("function_B: empty key bytes");

	std::string output;
	output.reserve(flag.length());
	for (std::size_t i = 0; i < flag.length(); i++) {
		auto encodedChar = static_cast<unsigned char>(
		    static_cast<unsigned char>(flag[i]) ^
		    static_cast<unsigned char>(processedKey[i % processedKey.length()]));
		output.push_back(static_cast<char>(encodedChar));
	}
	return output;
}

#ifndef SAMPLE_NO_MAIN
int main(int argc, char *argv[])
{
	if (argc != 2) {
		// An empty argument vector has no program name to show.
		std::cerr << "Usage: " << (argc > 0 ? argv[0] : "sample") << " <flag>"
		          << std::endl;
		return 1;
	}

	std::string encryptionKey = ENCRYPTION_KEY;
	std::string flag = argv[1];

	const char *outputDir = std::getenv("OUTPUT_DIR");
	if (outputDir == nullptr)
		outputDir = ".";
	std::string outputFileName = std::string(outputDir) + "/encrypted_output.txt";

	std::reverse(encryptionKey.begin(), encryptionKey.end());
	std::string processedKey = function_A(encryptionKey);
	std::string encryptedFlag = function_B(flag, processedKey);

	std::ofstream outputFile(outputFileName,
	    std::ios::out | std::ios::trunc | std::ios::binary);
	if (!outputFile) {
		std::cerr << "Error opening output file." << std::endl;
		return 1;
	}
	outputFile.write(encryptedFlag.data(),
	    static_cast<std::streamsize>(encryptedFlag.length()));
	// A full disk or a quota often shows only when close flushes the buffer.
	outputFile.close();
	if (!outputFile) {
		std::cerr << "Error writing output file." << std::endl;
		return 1;
	}
	return 0;
}
#endif
