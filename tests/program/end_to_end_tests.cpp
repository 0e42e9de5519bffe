// Runs the built program with an exact argument vector and environment in a
// fresh directory, and checks its status, both output streams and every file
// left behind. The expected bytes are those of the shipped key text.

#include "program_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sample_test {

// Root is not refused by permissions, so as root the permission cases run
// the program as the unprivileged user nobody, with no supplementary group,
// on a tree that nobody owns: the modes then stop it as they stop an owner.
constexpr uid_t nobodyUid = 65534;
constexpr gid_t nobodyGid = 65534;

const std::string noUnprivilegedUser = "running as root, and cannot switch to user " +
    std::to_string(nobodyUid) + " to be refused by permissions: ";

const char *becomeNobody()
{
	if (setgroups(0, nullptr) == -1)
		return "setgroups";
	if (setgid(nobodyGid) == -1)
		return "setgid";
	if (setuid(nobodyUid) == -1)
		return "setuid";
	return nullptr;
}

// Whether the user nobody, with no supplementary group, may enter every
// directory from the root down to path.
bool nobodyCanEnter(const fs::path &path)
{
	fs::path walked;
	for (const fs::path &part : fs::absolute(path)) {
		walked /= part;
		struct stat st;
		if (stat(walked.c_str(), &st) == -1)
			return false;
		const mode_t search = st.st_uid == nobodyUid ? S_IXUSR
		    : st.st_gid == nobodyGid                 ? S_IXGRP
		                                             : S_IXOTH;
		if ((st.st_mode & search) == 0)
			return false;
	}
	return true;
}

// Where a test's directories go: the temporary directory, unless the
// tests run as root and the user nobody cannot enter it, as where TMPDIR
// is root's own ~/tmp; then P_tmpdir, which anyone may enter.
fs::path scratchBase()
{
	const fs::path temporary = temporaryDirectory();
	if (geteuid() != 0 || nobodyCanEnter(temporary))
		return temporary;
	return P_tmpdir;
}

void giveToNobody(const fs::path &dir)
{
	if (lchown(dir.c_str(), nobodyUid, nobodyGid) == -1)
		throw std::runtime_error("lchown " + dir.string());
	for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir))
		if (lchown(e.path().c_str(), nobodyUid, nobodyGid) == -1)
			throw std::runtime_error("lchown " + e.path().string());
}

// Writes text to a file of /proc in one write, as the kernel asks of its
// maps; for a child set-up, so without the C++ streams.
bool writeProcFile(const char *path, const std::string &text)
{
	int fd = open(path, O_WRONLY | O_CLOEXEC);
	if (fd == -1)
		return false;
	bool written = write(fd, text.data(), text.length()) == static_cast<ssize_t>(text.length());
	return close(fd) == 0 && written;
}

class EndToEnd : public testing::Test {
protected:
	Outcome runIn(const std::vector<std::string> &args,
	              const std::vector<std::string> &env = {}, const ChildSetup &setup = nullptr)
	{
		return runBuilt(builtProgram, args, env, dir, setup);
	}

	// As root, runs the program as nobody, from a copy, since the build tree
	// may lie where nobody cannot reach. A status of setupFailed says that
	// the switch is not possible here.
	Outcome runUnprivileged(const std::vector<std::string> &args,
	                        const std::vector<std::string> &env)
	{
		if (geteuid() != 0)
			return runIn(args, env);
		fs::path program = binDir.emplace(scratchBase()).path() / "sample";
		fs::copy_file(builtProgram, program);
		const fs::perms readAndRun = fs::perms::owner_all | fs::perms::group_read |
		    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
		fs::permissions(binDir->path(), readAndRun);
		fs::permissions(program, readAndRun);
		giveToNobody(dir);
		return runBuilt(program, args, env, dir, becomeNobody);
	}

	TempDir scratch{scratchBase()};
	const fs::path &dir = scratch.path();

private:
	std::optional<TempDir> binDir;
};

// TMPDIR set to value for the life of the object, and the caller's again
// after.
class ScopedTmpdir {
public:
	explicit ScopedTmpdir(const std::string &value)
	{
		if (const char *caller = std::getenv("TMPDIR"))
			caller_ = caller;
		setenv("TMPDIR", value.c_str(), 1);
	}
	ScopedTmpdir(const ScopedTmpdir &) = delete;
	ScopedTmpdir &operator=(const ScopedTmpdir &) = delete;

	~ScopedTmpdir()
	{
		if (caller_)
			setenv("TMPDIR", caller_->c_str(), 1);
		else
			unsetenv("TMPDIR");
	}

private:
	std::optional<std::string> caller_;
};

// TMPDIR, for the life of the object, a fresh directory that only its
// owner may enter and whose name holds a space, as root's own ~/tmp is.
class PrivateTmpdir {
	static fs::path madePrivate(const fs::path &folder)
	{
		fs::create_directory(folder);
		fs::permissions(folder, fs::perms::owner_all);
		return folder;
	}

	TempDir parent_;
	ScopedTmpdir tmpdir_{madePrivate(parent_.path() / "a private tmp").string()};
};

// An empty TMPDIR, which mktemp(1) and the C library take for an unset one.
class EmptyTmpdir {
	ScopedTmpdir tmpdir_{""};
};

// The fixture's directories are made under the TMPDIR that the first base
// sets.
class UnderAPrivateTmpdir : public PrivateTmpdir, public EndToEnd {};
class UnderAnEmptyTmpdir : public EmptyTmpdir, public EndToEnd {};

// The user nobody cannot enter a private TMPDIR, so as root the
// directories of the unprivileged runs go where it can: a run that nothing
// else refuses writes its file.
TEST_F(UnderAPrivateTmpdir, AnUnprivilegedRunReachesItsDirectories)
{
	Outcome r = runUnprivileged({"sample", "A"}, {"OUTPUT_DIR=" + dir.string()});
	if (r.status == setupFailed)
		SKIP_FOR_WANT_OF("setuid", noUnprivilegedUser << r.err);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir), (Tree{{"encrypted_output.txt", "\x43"}}));
}

// An empty TMPDIR is an unset one: the directories go to P_tmpdir.
TEST_F(UnderAnEmptyTmpdir, TheRunsGoToTheDefaultTemporaryDirectory)
{
	EXPECT_EQ(dir.parent_path(), fs::path(P_tmpdir));
	Outcome r = runIn({"sample", "A"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(tree(dir), (Tree{{"encrypted_output.txt", "\x43"}}));
}

// Command line

struct UsageCase {
	const char *name;
	std::vector<std::string> args;
	std::string expectedErr;
};

class UsageError : public EndToEnd, public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, PrintsUsageWithTheInvokedNameAndCreatesNoFile)
{
	Outcome r = runIn(GetParam().args);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, GetParam().expectedErr);
	EXPECT_EQ(r.out, "");
	EXPECT_TRUE(tree(dir).empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CommandLine, UsageError, testing::Values(
    UsageCase{"NoArgument", {"sample"}, usageLine},
    UsageCase{"TwoArguments", {"sample", "a", "b"}, usageLine},
    UsageCase{"ThreeArguments", {"sample", "a", "b", "c"}, usageLine},
    UsageCase{"TwoEmptyArguments", {"sample", "", ""}, usageLine},
    // There are no options, so a word that a user takes for one counts as
    // an argument like any other, first or last.
    UsageCase{"EndOfOptionsBeforeAFlag", {"sample", "--", "x"}, usageLine},
    UsageCase{"ShortHelpBeforeAFlag", {"sample", "-h", "x"}, usageLine},
    UsageCase{"LongHelpBeforeAFlag", {"sample", "--help", "x"}, usageLine},
    UsageCase{"DashBeforeAFlag", {"sample", "-", "x"}, usageLine},
    UsageCase{"EndOfOptionsAfterAFlag", {"sample", "x", "--"}, usageLine},
    UsageCase{"EndOfOptionsBeforeTwoFlags", {"sample", "--", "x", "y"}, usageLine},
    UsageCase{"RelativeProgramPath", {"./build/sample"}, usageFor("./build/sample")},
    UsageCase{"AbsoluteProgramPath", {"/usr/local/bin/sample", "x", "y"},
              usageFor("/usr/local/bin/sample")},
    UsageCase{"EmptyProgramName", {""}, usageFor("")}),
    ByName());
// clang-format on

bool kernelFillsInEmptyArgumentVector()
{
	utsname u{};
	int major = 0, minor = 0;
	if (uname(&u) != 0 || std::sscanf(u.release, "%d.%d", &major, &minor) != 2)
		return true;
	return major > 5 || (major == 5 && minor >= 18);
}

TEST_F(EndToEnd, EmptyArgumentVectorPrintsUsage)
{
	// Since 5.18 Linux starts such a program with one empty word instead,
	// so there the name the program shows for a missing one, "sample", can
	// be neither seen nor tested: a change to it goes unnoticed, and means
	// nothing on such a kernel.
	std::string name = kernelFillsInEmptyArgumentVector() ? "" : "sample";
	Outcome r = runIn({}, {"OUTPUT_DIR=" + dir.string()});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, usageFor(name));
	EXPECT_EQ(r.out, "");
	EXPECT_TRUE(tree(dir).empty());
}

TEST_F(EndToEnd, UsageErrorLeavesExistingOutputFileUnchanged)
{
	writeFile(dir / "encrypted_output.txt", "earlier run");
	Outcome r = runIn({"sample", "a", "b"}, {"OUTPUT_DIR=" + dir.string()});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, usageLine);
	EXPECT_EQ(tree(dir), (Tree{{"encrypted_output.txt", "earlier run"}}));
}

// Encryption

struct FlagCase {
	const char *name;
	std::string flag;
	std::string expectedHex;
};

class Encryption : public EndToEnd, public testing::WithParamInterface<FlagCase> {};

TEST_P(Encryption, WritesExactlyTheEncryptedBytesAndNothingElse)
{
	Outcome r = runIn({"sample", GetParam().flag});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir), (Tree{{"encrypted_output.txt", fromHex(GetParam().expectedHex)}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Flags, Encryption, testing::Values(
    FlagCase{"EmptyFlag", "", ""},
    FlagCase{"OneLetter", "A", "43"},
    FlagCase{"Text", "hello, world", "6a 08 f2 57 78 e8 d0 df 8a 5f 05 d7"},
    FlagCase{"SeventeenBytesWrapToFirstKeyByte", "ABCDEFGHIJKLMNOPQ",
             "43 2f dd 7f 52 82 b7 e0 ac 67 22 ff ea 40 50 1c 53"},
    FlagCase{"TwentyTwoBytes", "CTF{x0r_1s_n0t_crypt0}",
             "41 39 d8 40 6f f4 82 f7 d4 5e 36 dd 97 7a 40 2f 70 14 ee 4f 27 b9"},
    FlagCase{"NewlineIsEncrypted", "a\nb", "63 67 fc"},
    FlagCase{"BytesAbove127", "\xc3\xa9\xe2\x82\xac", "c1 c4 7c b9 bb"},
    FlagCase{"FlagEqualToKeyGivesZeroBytes", shippedKeyBytes,
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    FlagCase{"OptionLookingFlagIsJustAFlag", "--help", "2f 40 f6 5e 7b b4"},
    FlagCase{"ShortHelpOptionIsJustAFlag", "-h", "2f 05"},
    FlagCase{"VersionOptionIsJustAFlag", "--version", "2f 40 e8 5e 65 b7 99 c7 8b"},
    FlagCase{"EndOfOptionsIsJustAFlag", "--", "2f 40"},
    // What many tools take for standard input.
    FlagCase{"DashIsJustAFlag", "-", "2f"}),
    ByName());
// clang-format on

TEST_F(EndToEnd, LongestArgumentLinuxPassesIsEncryptedWhole)
{
	std::string flag = printableFlag(longestArgument);
	Outcome r = runIn({"sample", flag});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_TRUE(readFile(dir / "encrypted_output.txt") == encrypted(flag));
}

TEST_F(EndToEnd, ExistingLongerOutputFileIsTruncated)
{
	writeFile(dir / "encrypted_output.txt", std::string(100, 'x'));
	Outcome r = runIn({"sample", "A"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(readFile(dir / "encrypted_output.txt"), "\x43");
}

TEST_F(EndToEnd, EmptyFlagEmptiesExistingOutputFile)
{
	writeFile(dir / "encrypted_output.txt", "earlier run");
	Outcome r = runIn({"sample", ""});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(readFile(dir / "encrypted_output.txt"), "");
}

TEST_F(EndToEnd, SameFlagGivesTheSameBytesEveryRun)
{
	ASSERT_EQ(runIn({"sample", "same flag"}).status, 0);
	std::string first = readFile(dir / "encrypted_output.txt");
	ASSERT_EQ(runIn({"sample", "same flag"}).status, 0);
	EXPECT_EQ(readFile(dir / "encrypted_output.txt"), first);
	EXPECT_EQ(first.length(), 9u);
}

// OUTPUT_DIR

struct OutputDirCase {
	const char *name;
	std::optional<std::string> outputDir; // none: unset; a leading "@" is the test directory
	std::string made;                     // a directory the test makes first, or ""
	std::string expectedFile;
};

class OutputDir : public EndToEnd, public testing::WithParamInterface<OutputDirCase> {};

TEST_P(OutputDir, PutsTheFileWhereTheVariableSays)
{
	const OutputDirCase &c = GetParam();
	Tree expected{{c.expectedFile, "\x43"}};
	if (!c.made.empty()) {
		fs::create_directories(dir / c.made);
		for (fs::path p = c.made; !p.empty(); p = p.parent_path())
			expected[p.string()] = "<dir>";
	}
	std::vector<std::string> env;
	if (c.outputDir) {
		std::string value = *c.outputDir;
		if (!value.empty() && value[0] == '@')
			value.replace(0, 1, dir.string());
		env.push_back("OUTPUT_DIR=" + value);
	}

	Outcome r = runIn({"sample", "A"}, env);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Environment, OutputDir, testing::Values(
    OutputDirCase{"UnsetMeansCurrentDirectory", std::nullopt, "", "encrypted_output.txt"},
    OutputDirCase{"Dot", ".", "", "encrypted_output.txt"},
    OutputDirCase{"Relative", "out", "out", "out/encrypted_output.txt"},
    OutputDirCase{"RelativeNested", "a/b", "a/b", "a/b/encrypted_output.txt"},
    OutputDirCase{"TrailingSlash", "out/", "out", "out/encrypted_output.txt"},
    OutputDirCase{"Absolute", "@/out", "out", "out/encrypted_output.txt"},
    OutputDirCase{"AbsoluteWithTrailingSlash", "@/", "", "encrypted_output.txt"}),
    ByName());
// clang-format on

#if SAMPLE_TEST_OWN_ROOT
// An empty OUTPUT_DIR means the root of the file system. The program runs
// in a root of its own, a scratch folder that chroot makes its "/", so that
// the case neither touches nor depends on the machine's root. The static
// program needs nothing else in there. It runs in a folder below that
// root, so that the root and the current directory differ. Root may
// chroot; anyone else may in a user namespace of their own, where the
// kernel allows one.
const char *enterOwnRoot(const fs::path &root)
{
	if (geteuid() != 0) {
		const std::string uidMap = "0 " + std::to_string(geteuid()) + " 1";
		const std::string gidMap = "0 " + std::to_string(getegid()) + " 1";
		if (unshare(CLONE_NEWUSER) == -1)
			return "unshare(CLONE_NEWUSER)";
		if (!writeProcFile("/proc/self/setgroups", "deny"))
			return "writing /proc/self/setgroups";
		if (!writeProcFile("/proc/self/uid_map", uidMap))
			return "writing /proc/self/uid_map";
		if (!writeProcFile("/proc/self/gid_map", gidMap))
			return "writing /proc/self/gid_map";
	}
	if (chroot(root.c_str()) == -1)
		return "chroot";
	if (chdir("/work") == -1)
		return "chdir";
	return nullptr;
}

TEST_F(EndToEnd, EmptyOutputDirPutsTheFileAtTheRoot)
{
	const fs::path root = dir / "root";
	fs::create_directories(root / "work");
	fs::copy_file(builtProgram, root / "sample");
	Outcome r = run("/sample", {"sample", "A"}, {"OUTPUT_DIR="}, root,
	                [&root] { return enterOwnRoot(root); });
	if (r.status == setupFailed)
		SKIP_FOR_WANT_OF("user-namespaces",
		                 "cannot give the program a root of its own: " << r.err);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir),
	          (Tree{{"root", "<dir>"},
	                {"root/encrypted_output.txt", "\x43"},
	                {"root/sample", readFile(builtProgram)},
	                {"root/work", "<dir>"}}));
}
#endif

// Failures to open and to write

struct FailureCase {
	const char *name;
	std::function<void(const fs::path &)> prepare;
	std::string outputDir; // relative to the test directory
	bool needsUnprivileged;
};

class OpenFailure : public EndToEnd, public testing::WithParamInterface<FailureCase> {};

TEST_P(OpenFailure, ReportsItAndChangesNoFile)
{
	const FailureCase &c = GetParam();
	c.prepare(dir);
	Tree before = tree(dir);

	const std::vector<std::string> args{"sample", "A"};
	const std::vector<std::string> env{"OUTPUT_DIR=" + (dir / c.outputDir).string()};
	Outcome r = c.needsUnprivileged ? runUnprivileged(args, env) : runIn(args, env);
	if (r.status == setupFailed)
		SKIP_FOR_WANT_OF("setuid", noUnprivilegedUser << r.err);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, openError);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, OpenFailure, testing::Values(
    FailureCase{"MissingDirectory", [](const fs::path &) {}, "missing", false},
    FailureCase{"OutputPathIsADirectory",
                [](const fs::path &d) { fs::create_directory(d / "encrypted_output.txt"); },
                "", false},
    FailureCase{"OutputDirIsARegularFile",
                [](const fs::path &d) { writeFile(d / "out", "a file"); }, "out", false},
    FailureCase{"DirectoryNotWritable",
                [](const fs::path &d) {
			fs::create_directory(d / "ro");
			fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
		},
                "ro", true},
    FailureCase{"ExistingFileNotWritable",
                [](const fs::path &d) {
			writeFile(d / "encrypted_output.txt", "earlier run");
			fs::permissions(d / "encrypted_output.txt", fs::perms::owner_read);
		},
                "", true}),
    ByName());
// clang-format on

// Shows that the unprivileged runs above are refused by the modes alone,
// and that a file which may be written but not read is written: the
// program opens it for writing only.
struct WritableCase {
	const char *name;
	std::function<void(const fs::path &)> prepare;
};

class WritableOutput : public EndToEnd, public testing::WithParamInterface<WritableCase> {};

TEST_P(WritableOutput, IsWrittenByAnUnprivilegedRun)
{
	GetParam().prepare(dir);
	const fs::path file = dir / "encrypted_output.txt";
	const bool existed = fs::exists(file);
	const fs::perms before = existed ? fs::status(file).permissions() : fs::perms::none;

	Outcome r = runUnprivileged({"sample", "A"}, {"OUTPUT_DIR=" + dir.string()});
	if (r.status == setupFailed)
		SKIP_FOR_WANT_OF("setuid", noUnprivilegedUser << r.err);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.out, "");
	if (existed) {
		EXPECT_EQ(fs::status(file).permissions(), before);
		// Unprivileged, the test may not read it either.
		fs::permissions(file, fs::perms::owner_read, fs::perm_options::add);
	}
	EXPECT_EQ(tree(dir), (Tree{{"encrypted_output.txt", "\x43"}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, WritableOutput, testing::Values(
    WritableCase{"NewFileInAWritableDirectory", [](const fs::path &) {}},
    WritableCase{"ExistingFileThatMayBeWrittenButNotRead",
                 [](const fs::path &d) {
			writeFile(d / "encrypted_output.txt", "an earlier, longer run");
			fs::permissions(d / "encrypted_output.txt", fs::perms::owner_write);
		}}),
    ByName());
// clang-format on

// A new file gets the mode that the umask leaves of 0666: with no umask,
// all of it, where any other would hide what the program dropped itself.
struct UmaskCase {
	const char *name;
	mode_t umask;
	fs::perms expected;
};

class NewFileMode : public EndToEnd, public testing::WithParamInterface<UmaskCase> {};

TEST_P(NewFileMode, IsTheDefaultLessTheUmask)
{
	const mode_t mask = GetParam().umask;
	const ChildSetup setUmask = [mask]() -> const char * {
		(void)umask(mask);
		return nullptr;
	};
	Outcome r = runIn({"sample", "A"}, {"OUTPUT_DIR=" + dir.string()}, setUmask);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(fs::status(dir / "encrypted_output.txt").permissions(), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, NewFileMode, testing::Values(
    UmaskCase{"Umask022", 022, fs::perms(0644)},
    UmaskCase{"Umask002", 002, fs::perms(0664)},
    UmaskCase{"Umask000", 0, fs::perms(0666)}),
    ByName());
// clang-format on

struct WriteFailureCase {
	const char *name;
	std::size_t flagLength;
};

class WriteFailure : public EndToEnd, public testing::WithParamInterface<WriteFailureCase> {};

// /dev/full refuses every write with ENOSPC, as a full disk would.
TEST_P(WriteFailure, ReportsItAndExitsWithStatusOne)
{
	fs::create_symlink("/dev/full", dir / "encrypted_output.txt");
	Outcome r = runIn({"sample", std::string(GetParam().flagLength, 'f')});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, writeError);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir), (Tree{{"encrypted_output.txt", "-> /dev/full"}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, WriteFailure, testing::Values(
    WriteFailureCase{"OneByteFlag", 1},
    WriteFailureCase{"LongFlag", 100000}),
    ByName());
// clang-format on

// Limits that a user sets on a run

// Standard error through a pipe, which a file size limit does not reach:
// the child set-up puts the pipe in place of the file that run gives it.
class ErrorPipe {
public:
	ErrorPipe()
	{
		if (pipe2(ends_, O_CLOEXEC) == -1)
			throw std::runtime_error("pipe2 failed");
	}
	ErrorPipe(const ErrorPipe &) = delete;
	ErrorPipe &operator=(const ErrorPipe &) = delete;
	~ErrorPipe()
	{
		for (int end : ends_)
			if (end != -1)
				close(end);
	}

	const char *becomeStandardError() const
	{
		return dup2(ends_[1], STDERR_FILENO) == -1 ? "dup2" : nullptr;
	}

	// What the run wrote, once it has ended: a line fits in the pipe.
	std::string drained()
	{
		close(ends_[1]);
		ends_[1] = -1;
		std::string text;
		char buf[4096];
		ssize_t n;
		while ((n = read(ends_[0], buf, sizeof buf)) > 0)
			text.append(buf, static_cast<std::size_t>(n));
		return text;
	}

private:
	int ends_[2];
};

struct LimitCase {
	const char *name;
	int resource;
	rlim_t limit;
	std::vector<std::string> args;
	bool errorToAFile; // otherwise standard error is a pipe
	int expectedStatus;
	std::string expectedErr;
	Tree expectedFiles;
};

class RunLimit : public EndToEnd, public testing::WithParamInterface<LimitCase> {};

// Each ends in the program's own status and line. The kernel enforces a
// file size limit by a signal, SIGXFSZ, which the program ignores, so that
// the write fails and is reported.
TEST_P(RunLimit, EndsInTheProgramsOwnStatusNotInASignal)
{
	const LimitCase &c = GetParam();
	ErrorPipe errorPipe;
	const ChildSetup limit = resourceLimit(c.resource, c.limit);
	Outcome r = runIn(c.args, {}, [&]() -> const char * {
		if (!c.errorToAFile)
			if (const char *failed = errorPipe.becomeStandardError())
				return failed;
		return limit();
	});
	const std::string err = c.errorToAFile ? r.err : errorPipe.drained();
	ASSERT_NE(r.status, setupFailed) << err;
	EXPECT_FALSE(r.signalled) << "status " << r.status;
	EXPECT_EQ(r.status, c.expectedStatus);
	EXPECT_EQ(err, c.expectedErr);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir), c.expectedFiles);
}

const std::string exampleFlag = "CTF{x0r_1s_n0t_crypt0}";
const std::string exampleHex = "41 39 d8 40 6f f4 82 f7 d4 5e 36 dd 97 7a 40 2f 70 14 ee 4f 27 b9";

// clang-format off
const std::vector<LimitCase> limitCases{
    LimitCase{"FileSizeOfZero", RLIMIT_FSIZE, 0, {"sample", exampleFlag}, false,
              1, writeError, {{"encrypted_output.txt", ""}}},
    // The first write takes the bytes below the limit, the next one fails.
    LimitCase{"FileSizeBelowTheFlag", RLIMIT_FSIZE, 16, {"sample", exampleFlag}, false,
              1, writeError, {{"encrypted_output.txt", fromHex(exampleHex.substr(0, 16 * 3))}}},
    LimitCase{"FileSizeOfTheFlag", RLIMIT_FSIZE, 22, {"sample", exampleFlag}, false,
              0, "", {{"encrypted_output.txt", fromHex(exampleHex)}}},
    // A standard error that is a file takes no byte past the limit either,
    // so the line is lost, but the run still ends in its own status.
    LimitCase{"UsageLineIntoAFileAtAFileSizeOfZero", RLIMIT_FSIZE, 0, {"sample"}, true,
              1, "", {}},
#if SAMPLE_TEST_MEMORY_LIMITS
    // Twice the bound below which the man page says that a short flag may
    // not fit the stack. Under emulation the limit would be the emulator's,
    // and the sanitizers' run time needs a stack of its own, so the trees
    // without the memory-limit tests leave it out.
    LimitCase{"StackOfTwiceTheManPagesBound", RLIMIT_STACK, 32 * KiB, {"sample", exampleFlag},
              false, 0, "", {{"encrypted_output.txt", fromHex(exampleHex)}}},
#endif
#if SAMPLE_TEST_OPEN_FILES_LIMIT
    LimitCase{"OpenFilesOfZero", RLIMIT_NOFILE, 0, {"sample", "A"}, false,
              1, openError, {}},
#endif
};
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, RunLimit, testing::ValuesIn(limitCases), ByName());
// clang-format on

// Exhausted memory. The sanitizers' shadow memory does not fit under a
// data or an address-space limit, and under emulation the limit would
// apply to the emulator, so those builds leave these out.

#if SAMPLE_TEST_MEMORY_LIMITS
class ExhaustedMemory : public EndToEnd {
protected:
	static rlim_t startUpFloor(int resource, const std::string &flag)
	{
		static std::map<std::pair<int, std::string>, rlim_t> floors;
		auto [floor, isNew] = floors.try_emplace({resource, flag}, 0);
		if (isNew)
			floor->second = findStartUpFloor(builtProgram, resource, flag);
		return floor->second;
	}

	Outcome runUnder(int resource, rlim_t limit, const std::string &flag)
	{
		return runIn({"sample", flag}, {"OUTPUT_DIR=" + dir.string()},
		             resourceLimit(resource, limit));
	}
};

TEST_F(ExhaustedMemory, IsReportedInOneLineAndCreatesNoFile)
{
	// Less than one more copy of the flag fits above what start-up takes.
	const std::string flag = printableFlag(longestArgument);
	Outcome r = runUnder(RLIMIT_DATA, startUpFloor(RLIMIT_DATA, flag) + 64 * KiB, flag);
	EXPECT_FALSE(r.signalled);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, allocationError);
	EXPECT_EQ(r.out, "");
	EXPECT_TRUE(tree(dir).empty());
}

// An address-space limit counts what a data limit counts, and the stack,
// the program's own mappings and the arguments besides.
struct MemoryCase {
	const char *name;
	int resource;
	std::size_t flagLength;
};

class ExhaustedMemoryForFlag : public ExhaustedMemory,
                               public testing::WithParamInterface<MemoryCase> {};

// Memory runs out at a different step for each length: in the copies of
// the flag for the longest, in the output stream's own allocation for a
// shorter one.
TEST_P(ExhaustedMemoryForFlag, UnderEveryLimitTheRunSucceedsOrReportsIt)
{
	const MemoryCase &c = GetParam();
	const std::string flag = printableFlag(c.flagLength);
	const rlim_t floor = startUpFloor(c.resource, flag);
	bool succeeded = false;
	bool failed = false;
	for (rlim_t limit = floor; limit <= floor + 512 * KiB; limit += 8 * KiB) {
		SCOPED_TRACE("limit of " + std::to_string(limit / KiB) + " KiB");
		fs::remove(dir / "encrypted_output.txt");
		Outcome r = runUnder(c.resource, limit, flag);
		EXPECT_FALSE(r.signalled);
		EXPECT_EQ(r.out, "");
		if (r.status == 0) {
			succeeded = true;
			EXPECT_EQ(r.err, "");
			EXPECT_TRUE(readFile(dir / "encrypted_output.txt") == encrypted(flag));
		} else {
			failed = true;
			EXPECT_EQ(r.status, 1);
			EXPECT_EQ(r.err, allocationError);
			EXPECT_TRUE(tree(dir).empty());
		}
	}
	// Otherwise the limits never crossed the point where the run fits.
	const std::string limits = "under no limit from the start-up floor of " +
	    std::to_string(floor / KiB) + " KiB to " + std::to_string(floor / KiB + 512) + " KiB ";
	EXPECT_TRUE(succeeded) << limits << "did the run succeed";
	EXPECT_TRUE(failed) << limits << "did memory run out: the floor found for start-up "
	                    << "left the run all that it needs";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Flags, ExhaustedMemoryForFlag, testing::Values(
    MemoryCase{"ThirtyThousandBytes", RLIMIT_DATA, 30000},
    MemoryCase{"SixtyFourKiB", RLIMIT_DATA, 65536},
    MemoryCase{"LongestArgument", RLIMIT_DATA, longestArgument},
    MemoryCase{"ThirtyThousandBytesInALimitedAddressSpace", RLIMIT_AS, 30000},
    MemoryCase{"SixtyFourKiBInALimitedAddressSpace", RLIMIT_AS, 65536},
    MemoryCase{"LongestArgumentInALimitedAddressSpace", RLIMIT_AS, longestArgument}),
    ByName());
// clang-format on
#endif

} // namespace sample_test
