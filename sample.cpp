// sample: encrypt the flag given as the only argument with a repeating-key
// XOR and store the bytes in "encrypted_output.txt" under $OUTPUT_DIR.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "encryption_key.h"

namespace {

// function_B encodes the flag this many bytes at a time.
constexpr std::size_t blockLength = 256;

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
	if (flag.empty())
		return output;
	output.reserve(flag.length());

	// The block shape exists for the cost bound on long flags, where a
	// per-byte loop would cost more than the rest of the run. The flag is
	// encoded a block at a time against the key bytes repeated from the key
	// position at which the block starts, into a buffer of its own. The inner
	// loop then needs no division, wrap test or bounds check, and nothing it
	// writes can alias what it reads, so the compiler makes vector code of
	// it.
	const std::size_t keyLength = processedKey.length();
	std::string pattern(std::min(blockLength, flag.length()) + keyLength - 1, '\0');
	for (std::size_t i = 0; i < pattern.length(); i++)
		pattern[i] = processedKey[i % keyLength];

	const auto *in = reinterpret_cast<const unsigned char *>(flag.data());
	const auto *key = reinterpret_cast<const unsigned char *>(pattern.data());
	unsigned char block[blockLength];
	std::size_t k = 0;
	for (std::size_t start = 0; start < flag.length(); start += blockLength) {
		const std::size_t length = std::min(blockLength, flag.length() - start);
		for (std::size_t i = 0; i < length; i++)
			block[i] = in[start + i] ^ key[k + i];
		output.append(reinterpret_cast<const char *>(block), length);
		k = (k + blockLength) % keyLength;
	}
	return output;
}

#ifndef SAMPLE_NO_MAIN
// C stdio rather than iostreams: their locale set-up would cost more than
// the whole run of this program. Exhausted memory is the one error caught,
// and it can arise only before the file is opened, which leaves the file
// untouched: function_A cannot fail on a key text that the build accepted,
// and function_B throws only for empty key bytes, while main always passes
// sixteen.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char *argv[])
try {
	// A write past a file size limit then fails with EFBIG, which is
	// reported, instead of killing the run by SIGXFSZ: on the output file
	// and on a standard error that is a file alike. signal fails only for
	// a number that names no signal that can be caught.
	(void)std::signal(SIGXFSZ, SIG_IGN);

	if (argc != 2) {
		// An empty argument vector has no program name to show.
		(void)std::fprintf(stderr, "Usage: %s <flag>\n", argc > 0 ? argv[0] : "sample");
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

	// The C library allocates the stream before it opens the file, so an
	// open that fails for want of memory has neither created nor changed it.
	std::FILE *outputFile = std::fopen(outputFileName.c_str(), "wb");
	if (outputFile == nullptr) {
		(void)std::fputs(errno == ENOMEM ? "Error allocating memory.\n"
		                                 : "Error opening output file.\n",
		                 stderr);
		return 1;
	}
	// Unbuffered, the whole flag goes out in one write. Should this fail, the
	// buffered stream still writes every byte, so the result is not needed.
	(void)std::setvbuf(outputFile, nullptr, _IONBF, 0);
	bool written = std::fwrite(encryptedFlag.data(), 1, encryptedFlag.length(), outputFile) ==
	    encryptedFlag.length();
	// Some file systems report a full disk or a quota only at close.
	if (std::fclose(outputFile) != 0 || !written) {
		(void)std::fputs("Error writing output file.\n", stderr);
		return 1;
	}
	return 0;
} catch (const std::bad_alloc &) {
	(void)std::fputs("Error allocating memory.\n", stderr);
	return 1;
}
#endif
