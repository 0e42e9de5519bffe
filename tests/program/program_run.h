// Starting the built program with an exact argument vector and environment,
// and looking at what it left behind. Shared by the end-to-end and the
// fault-injection tests.
#ifndef PROGRAM_RUN_H
#define PROGRAM_RUN_H

#include "test_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sample_test {

namespace fs = std::filesystem;

// The usage line names the program as it was started.
inline std::string usageFor(const std::string &program)
{
	return "Usage: " + program + " <flag>\n";
}
const std::string usageLine = usageFor("sample");
const std::string openError = "Error opening output file.\n";
const std::string writeError = "Error writing output file.\n";
const std::string allocationError = "Error allocating memory.\n";

struct Outcome {
	int status; // the exit status, or 128 + the signal that ended the run
	bool signalled;
	std::string out;
	std::string err;
};

inline std::string readAll(std::FILE *f)
{
	std::rewind(f);
	std::string data;
	char buf[4096];
	std::size_t n;
	while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
		data.append(buf, n);
	return data;
}

// Runs in the child between fork and exec. It returns nullptr, or the name
// of the call that failed, which the child reports with its errno.
using ChildSetup = std::function<const char *()>;

// Exit status of a child whose set-up failed; its standard error says why.
constexpr int setupFailed = 125;

// Starts program with exactly these words as its argument vector (an empty
// list gives it none at all) and exactly this environment, in cwd.
inline Outcome run(const std::string &program, const std::vector<std::string> &args,
                   const std::vector<std::string> &env, const fs::path &cwd,
                   const ChildSetup &setup = nullptr)
{
	std::vector<char *> argv;
	for (const std::string &a : args)
		argv.push_back(const_cast<char *>(a.c_str()));
	argv.push_back(nullptr);
	std::vector<char *> envp;
	for (const std::string &e : env)
		envp.push_back(const_cast<char *>(e.c_str()));
	envp.push_back(nullptr);

	std::FILE *out = std::tmpfile();
	std::FILE *err = std::tmpfile();
	if (out == nullptr || err == nullptr)
		throw std::runtime_error("tmpfile failed");

	pid_t pid = fork();
	if (pid == -1)
		throw std::runtime_error("fork failed");
	if (pid == 0) {
		if (chdir(cwd.c_str()) == -1 || dup2(fileno(out), STDOUT_FILENO) == -1 ||
		    dup2(fileno(err), STDERR_FILENO) == -1)
			_exit(126);
		if (setup) {
			if (const char *failed = setup()) {
				(void)std::fprintf(stderr, "%s: %s\n", failed,
				                   std::strerror(errno));
				_exit(setupFailed);
			}
		}
		execve(program.c_str(), argv.data(), envp.data());
		_exit(127);
	}
	int wstatus;
	if (waitpid(pid, &wstatus, 0) != pid)
		throw std::runtime_error("waitpid failed");

	bool signalled = WIFSIGNALED(wstatus);
	Outcome result{signalled ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus), signalled,
	               readAll(out), readAll(err)};
	std::fclose(out);
	std::fclose(err);
	return result;
}

// The words that start a cross-built program under its emulator, or none.
const std::vector<std::string> emulator{SAMPLE_EMULATOR};

// Starts the built program as run does, through the emulator where there is
// one, which gives it the first word as its name (qemu's -0).
inline Outcome runBuilt(const std::string &program, const std::vector<std::string> &args,
                        const std::vector<std::string> &env, const fs::path &cwd,
                        const ChildSetup &setup = nullptr)
{
	if (emulator.empty())
		return run(program, args, env, cwd, setup);
	std::vector<std::string> words = emulator;
	words.insert(words.end(), {"-0", args.empty() ? "" : args[0], program});
	if (!args.empty())
		words.insert(words.end(), args.begin() + 1, args.end());
	return run(emulator[0], words, env, cwd, setup);
}

// A child set-up that sets a limit of setrlimit, soft and hard alike.
inline ChildSetup resourceLimit(int resource, rlim_t value)
{
	return [resource, value]() -> const char * {
		const rlimit limit{value, value};
		return setrlimit(resource, &limit) == 0 ? nullptr : "setrlimit";
	};
}

// A child set-up that limits the data segment, which is where malloc's
// memory is counted, heap and mappings alike.
inline ChildSetup dataLimit(rlim_t bytes)
{
	return resourceLimit(RLIMIT_DATA, bytes);
}

inline std::string readFile(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path &path, const std::string &data)
{
	std::ofstream(path, std::ios::binary) << data;
}

// Every entry below dir, by relative path: a file's bytes, "<dir>" for a
// directory, "-> target" for a symbolic link.
using Tree = std::map<std::string, std::string>;

inline Tree tree(const fs::path &dir)
{
	Tree entries;
	for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir)) {
		std::string name = e.path().lexically_relative(dir).string();
		if (e.is_symlink())
			entries[name] = "-> " + fs::read_symlink(e.path()).string();
		else if (e.is_directory())
			entries[name] = "<dir>";
		else
			entries[name] = readFile(e.path());
	}
	return entries;
}

// What the shipped key makes of a flag, for flags too long to spell out.
inline std::string encrypted(const std::string &flag)
{
	std::string output = flag;
	for (std::size_t i = 0; i < output.length(); i++)
		output[i] =
		    static_cast<char>(output[i] ^ shippedKeyBytes[i % shippedKeyBytes.length()]);
	return output;
}

// A flag of printable bytes, as long as asked.
inline std::string printableFlag(std::size_t length)
{
	std::string flag;
	for (std::size_t i = 0; i < length; i++)
		flag.push_back(static_cast<char>('!' + i % 94));
	return flag;
}

// Linux passes no longer single argument.
constexpr std::size_t longestArgument = 131071;

// The directory that TMPDIR names, or P_tmpdir where it is unset or
// empty, as mktemp(1) takes it: std::filesystem takes an empty one as
// given, and throws.
inline fs::path temporaryDirectory()
{
	const char *named = std::getenv("TMPDIR");
	return named != nullptr && *named != '\0' ? fs::path(named) : fs::path(P_tmpdir);
}

// A fresh directory, in the temporary directory or in base, that goes,
// whatever a test did to its modes, with the object.
class TempDir {
public:
	TempDir() : TempDir(temporaryDirectory()) {}
	explicit TempDir(const fs::path &base)
	{
		std::string pattern = (base / "sample-test-XXXXXX").string();
		if (mkdtemp(pattern.data()) == nullptr)
			throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
		path_ = pattern;
	}
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	~TempDir()
	{
		// Tests take write access away; give it back so that the tree goes.
		std::error_code ignored;
		for (fs::recursive_directory_iterator it(path_, ignored), end; it != end;
		     it.increment(ignored))
			if (it->is_directory() && !it->is_symlink())
				fs::permissions(it->path(), fs::perms::owner_all,
				                fs::perm_options::add, ignored);
		fs::remove_all(path_, ignored);
	}

	const fs::path &path() const { return path_; }

private:
	fs::path path_;
};

constexpr rlim_t KiB = 1024;

// Whether a run ended before the program's own code: killed by a signal,
// as where the stack or the C library's first allocation cannot be had, or
// ended by the C library, or by run where execve failed, with status 127.
inline bool diedBeforeItsOwnCode(const Outcome &r)
{
	return r.signalled || r.status == 127;
}

// The smallest limit on the memory that resource counts, to 4 KiB, at
// which the program's own code runs with flag. The limit counts what the C
// library sets up before main too, and an address-space limit counts the
// arguments as well: below it a run dies before main, where no program can
// report anything. The run is given one word more, so that main, once it
// runs, stops at the usage line whatever memory is left. The floor is found
// rather than assumed, as it differs between builds. A run that does
// neither either ends its usage error otherwise than usageLine and status
// 1 say, or does more before it than count its arguments, and a floor
// found from it would be that of main's work, not of start-up: the search
// stops there and says what it saw.
inline rlim_t findStartUpFloor(const std::string &program, int resource, const std::string &flag)
{
	TempDir cwd;
	auto starts = [&](rlim_t limit) {
		Outcome r = runBuilt(program, {"sample", flag, ""}, {}, cwd.path(),
		                     resourceLimit(resource, limit));
		if (r.status == 1 && r.err == usageLine)
			return true;
		if (diedBeforeItsOwnCode(r))
			return false;
		const std::string line = r.err.substr(0, r.err.find('\n'));
		throw std::runtime_error(
		    "looking for the start-up floor of " + program + " with a flag of " +
		    std::to_string(flag.length()) + " bytes and one word more, under a limit of " +
		    std::to_string(limit / KiB) +
		    " KiB: the run neither died before its own code nor stopped at the usage line, "
		    "but ended with status " +
		    std::to_string(r.status) + " and \"" + line +
		    "\": either the usage error's line or status is no longer what "
		    "tests/program/program_run.h expects, or main does more than count its "
		    "arguments first");
	};
	rlim_t fails = 0;
	rlim_t runs = 64 * KiB;
	while (!starts(runs)) {
		fails = runs;
		runs *= 2;
		if (runs > 1024 * 1024 * KiB)
			throw std::runtime_error(program +
			                         " does not start under a limit of 1 GiB");
	}
	while (runs - fails > 4 * KiB) {
		rlim_t middle = (fails + (runs - fails) / 2) / (4 * KiB) * (4 * KiB);
		(starts(middle) ? runs : fails) = middle;
	}
	return runs;
}

} // namespace sample_test

#endif
