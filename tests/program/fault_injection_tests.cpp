// Fails each system call that the program makes for its own work, one
// occurrence at a time and with each of a list of errors, by running it under
// strace's fault injection. Whatever fails, the run must end in success with
// the exact bytes or in status 1 with one of the program's lines, and never
// in a signal or a false success.

#include "program_run.h"

#include <gtest/gtest.h>

#include <sys/personality.h>

#include <algorithm>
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

// Each call of an `strace -k` trace with the frames of its stack, and
// whether strace injected its result.
struct TracedCall {
	Call call;
	std::string stack;
	bool injected;
};

std::vector<TracedCall> tracedCalls(std::istream &trace)
{
	std::vector<TracedCall> calls;
	std::map<std::string, int> seen;
	for (std::string line; std::getline(trace, line);) {
		if (line.rfind(" > ", 0) == 0) {
			if (!calls.empty())
				calls.back().stack += line + "\n";
			continue;
		}
		std::string name = line.substr(0, line.find('('));
		if (!name.empty() && name.length() < line.length())
			calls.push_back(TracedCall{Call{name, ++seen[name]}, "",
			                           line.find("(INJECTED)") != std::string::npos});
	}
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
		args.insert(args.end(), {"--", builtProgram, flag});
		return run(STRACE_EXECUTABLE, args, {"OUTPUT_DIR=" + dir.string()}, dir);
	}

	// The same run under strace, with the environment given besides
	// OUTPUT_DIR, and the addresses of the program's memory not randomised,
	// so that two runs make the same calls.
	Outcome tracedAlike(const std::vector<std::string> &straceOptions,
	                    const std::vector<std::string> &env)
	{
		std::vector<std::string> args{"strace", "-qq"};
		args.insert(args.end(), straceOptions.begin(), straceOptions.end());
		args.insert(args.end(), {"--", builtProgram, flag});
		std::vector<std::string> fullEnv{"OUTPUT_DIR=" + dir.string()};
		fullEnv.insert(fullEnv.end(), env.begin(), env.end());
		return run(STRACE_EXECUTABLE, args, fullEnv, dir, []() -> const char * {
			return personality(ADDR_NO_RANDOMIZE) == -1 ? "personality" : nullptr;
		});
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
		    "ptrace", "ptrace is not permitted here, so strace cannot run: " << clean.err);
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

// The C library allocates the output stream before it opens the file; an
// allocation that fails there is exhausted memory, and leaves the earlier
// file as it was. With a zero mmap threshold every allocation is a system
// call of its own, so the stream's is one to fail: its mmap, and the brk
// that malloc falls back on, from the first that main makes.
TEST_P(FaultInjection, AStreamThatCannotBeAllocatedIsReportedAsExhaustedMemory)
{
	const std::vector<std::string> ownMmaps{"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=0"};
	const fs::path tracePath = dir / "trace";
	Outcome clean =
	    tracedAlike({"-k", "-e", "trace=mmap,brk", "-o", tracePath.string()}, ownMmaps);
	if (clean.status != 0 && clean.err.find("ptrace") != std::string::npos)
		SKIP_FOR_WANT_OF(
		    "ptrace", "ptrace is not permitted here, so strace cannot run: " << clean.err);
	ASSERT_EQ(clean.status, 0) << clean.err;
	std::ifstream trace(tracePath);
	std::vector<TracedCall> calls = tracedCalls(trace);
	trace.close();
	int streamMmap = 0;
	int firstBrkFromMain = 0;
	for (const TracedCall &c : calls) {
		const bool fromMain = c.stack.find("(main+") != std::string::npos;
		if (c.call.name == "mmap" && c.stack.find("fopen") != std::string::npos &&
		    streamMmap == 0)
			streamMmap = c.call.occurrence;
		if (c.call.name == "brk" && fromMain && firstBrkFromMain == 0)
			firstBrkFromMain = c.call.occurrence;
	}
	ASSERT_NE(streamMmap, 0)
	    << "no mmap with fopen on its stack: the test does not reach the stream's allocation";
	if (firstBrkFromMain == 0)
		firstBrkFromMain = 1 +
		    static_cast<int>(std::count_if(
		        calls.begin(), calls.end(),
		        [](const TracedCall &c) { return c.call.name == "brk"; }));

	writeFile(dir / "encrypted_output.txt", earlierRun);
	Outcome r =
	    tracedAlike({"-k", "-e", "trace=mmap,brk", "-o", tracePath.string(), "-e",
	                 "inject=mmap:error=ENOMEM:when=" + std::to_string(streamMmap) + "+", "-e",
	                 "inject=brk:retval=0:when=" + std::to_string(firstBrkFromMain) + "+"},
	                ownMmaps);
	std::ifstream injectedTrace(tracePath);
	bool reached = false;
	for (const TracedCall &c : tracedCalls(injectedTrace))
		reached = reached ||
		    (c.injected && c.call.name == "mmap" &&
		     c.stack.find("fopen") != std::string::npos);
	ASSERT_TRUE(reached) << "the injected mmap was not the stream's: the test did not reach it";
	EXPECT_FALSE(r.signalled) << "status " << r.status;
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, allocationError);
	EXPECT_TRUE(readFile(dir / "encrypted_output.txt") == earlierRun)
	    << "the earlier file was changed";
}

// The output stream is unbuffered, so that the whole flag goes out in one
// write, whatever its length, which the cost bound counts on.
TEST_P(FaultInjection, TheWholeFlagGoesOutInOneWrite)
{
	const fs::path tracePath = dir / "trace";
	Outcome r = traced({"-e", "trace=openat,write", "-o", tracePath.string()});
	if (r.status != 0 && r.err.find("ptrace") != std::string::npos)
		SKIP_FOR_WANT_OF("ptrace",
		                 "ptrace is not permitted here, so strace cannot run: " << r.err);
	ASSERT_EQ(r.status, 0) << r.err;

	std::ifstream trace(tracePath);
	std::string fd;
	std::vector<std::string> writes;
	for (std::string line; std::getline(trace, line);) {
		const std::string opened = "encrypted_output.txt\", ";
		if (line.rfind("openat(", 0) == 0 && line.find(opened) != std::string::npos)
			fd = line.substr(line.rfind(" = ") + 3);
		else if (!fd.empty() && line.rfind("write(" + fd + ", ", 0) == 0)
			writes.push_back(line.substr(line.rfind(" = ") + 3));
	}
	ASSERT_FALSE(fd.empty()) << "the trace shows no open of the output file";
	EXPECT_EQ(writes, std::vector<std::string>{std::to_string(flag.length())});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Flags, FaultInjection, testing::Values(
    FlagCase{"SixteenBytes", 16},
    FlagCase{"LongestArgument", longestArgument}),
    ByName());
// clang-format on

} // namespace sample_test
