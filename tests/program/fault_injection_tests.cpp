// Fails each system call that the program makes for its own work, one
// occurrence at a time and with each of a list of errors, by running it under
// strace's fault injection. Whatever fails, the run must end in success with
// the exact bytes or in status 1 with one of the program's lines, and never
// in a signal or a false success.

#include "program_run.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sample_test {

// The occurrence-th call, counted from 1, of the system call name.
struct Call {
	std::string name;
	int occurrence;
};

std::string describe(const Call &call)
{
	return call.name + " #" + std::to_string(call.occurrence);
}

bool isOpen(const Call &call)
{
	return call.name == "open" || call.name == "openat" || call.name == "creat";
}

bool isWriteOrClose(const Call &call)
{
	return call.name == "write" || call.name == "close";
}

// The calls in an `strace -k` trace that have main on their stack, which
// leaves out the C library's start-up and what runs after main returns.
// brk stays out as well: its kernel call never returns an error code, and
// exhausted memory has tests of its own.
std::vector<Call> callsFromMain(std::istream &trace)
{
	struct Traced {
		Call call;
		bool fromMain;
	};
	std::vector<Traced> traced;
	std::map<std::string, int> seen;
	for (std::string line; std::getline(trace, line);) {
		if (line.rfind(" > ", 0) == 0) {
			if (!traced.empty() && line.find("(main+") != std::string::npos)
				traced.back().fromMain = true;
			continue;
		}
		std::string name = line.substr(0, line.find('('));
		if (!name.empty() && name.length() < line.length() &&
		    name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") ==
		        std::string::npos)
			traced.push_back(Traced{Call{name, ++seen[name]}, false});
	}

	std::vector<Call> calls;
	for (const Traced &t : traced)
		if (t.fromMain && t.call.name != "brk")
			calls.push_back(t.call);
	return calls;
}

const std::vector<std::string> everyCallErrors{"EIO",   "ENOSPC", "EDQUOT",
                                               "EFBIG", "EINTR",  "ENOMEM"};
const std::vector<std::string> openOnlyErrors{"EACCES", "EROFS", "ENOENT"};

struct FlagCase {
	const char *name;
	std::size_t length;
};

class FaultInjection : public testing::TestWithParam<FlagCase> {
protected:
	void SetUp() override { writeFile(dir / "encrypted_output.txt", earlierRun); }

	Outcome traced(const std::vector<std::string> &straceOptions)
	{
		std::vector<std::string> args{"strace", "-qq"};
		args.insert(args.end(), straceOptions.begin(), straceOptions.end());
		args.insert(args.end(), {"--", SAMPLE_BINARY, flag});
		return run(STRACE_EXECUTABLE, args, {"OUTPUT_DIR=" + dir.string()}, dir);
	}

	const std::string earlierRun = "the output of an earlier run";
	const std::string flag = printableFlag(GetParam().length);
	TempDir scratch;
	const fs::path &dir = scratch.path();
};

TEST_P(FaultInjection, NoFailedCallEndsInASignalOrAFalseSuccess)
{
	const fs::path tracePath = dir / "trace";
	Outcome clean = traced({"-k", "-o", tracePath.string()});
	std::ifstream trace(tracePath);
	std::vector<Call> calls = callsFromMain(trace);
	fs::remove(tracePath);
	if (clean.status != 0 && clean.err.find("ptrace") != std::string::npos)
		SKIP_FOR_WANT_OF(
		    "ptrace is not permitted here, so strace cannot run: " << clean.err);
	ASSERT_EQ(clean.status, 0) << clean.err;
	ASSERT_EQ(clean.err, "");
	ASSERT_TRUE(readFile(dir / "encrypted_output.txt") == encrypted(flag));

	// Without an open, a write and a close from main, the trace was misread,
	// and the loop below would pass on nothing; and a program that left
	// the close to the exit would have no close to fail, so that an error
	// that only the close reports could never be seen.
	bool opens = false;
	bool writes = false;
	bool closes = false;
	for (const Call &call : calls) {
		opens = opens || isOpen(call);
		writes = writes || call.name == "write";
		closes = closes || call.name == "close";
	}
	ASSERT_TRUE(opens && writes) << "no open or no write from main found in the trace";
	ASSERT_TRUE(closes) << "main does not close the output file itself";

	for (const Call &call : calls) {
		std::vector<std::string> errors = everyCallErrors;
		if (isOpen(call))
			errors.insert(errors.end(), openOnlyErrors.begin(), openOnlyErrors.end());
		for (const std::string &error : errors) {
			SCOPED_TRACE(describe(call) + " failing with " + error);
			writeFile(dir / "encrypted_output.txt", earlierRun);
			Outcome r = traced({"-o", "/dev/null", "-e",
			                    "inject=" + call.name + ":error=" + error +
			                        ":when=" + std::to_string(call.occurrence)});
			std::string written = readFile(dir / "encrypted_output.txt");

			EXPECT_FALSE(r.signalled) << "status " << r.status;
			EXPECT_EQ(r.out, "");
			if (r.status == 0) {
				EXPECT_EQ(r.err, "");
				EXPECT_TRUE(written == encrypted(flag))
				    << "the file is not the encrypted flag";
			} else {
				EXPECT_EQ(r.status, 1);
				EXPECT_TRUE(r.err == openError || r.err == writeError ||
				            r.err == allocationError)
				    << "standard error: " << r.err;
				// The braces keep the macro's own if and else apart from this one.
				if (r.err != writeError) {
					EXPECT_EQ(written, earlierRun);
				}
			}
			// An open refused for want of memory is exhausted memory.
			if (isOpen(call)) {
				EXPECT_EQ(r.err, error == "ENOMEM" ? allocationError : openError);
				EXPECT_EQ(written, earlierRun);
			}
			if (isWriteOrClose(call)) {
				EXPECT_EQ(r.err, writeError);
			}
		}
	}
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Flags, FaultInjection, testing::Values(
    FlagCase{"SixteenBytes", 16},
    FlagCase{"LongestArgument", longestArgument}),
    ByName());
// clang-format on

} // namespace sample_test
