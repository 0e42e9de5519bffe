// Runs the built program with an exact argument vector and environment in a
// fresh directory, and checks its status, both output streams and every file
// left behind. The expected bytes are those of the shipped key text.

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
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
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace sample_test {

// The trailing newline is part of each expected text, so comparing with a whole captured stream
// also shows that nothing was printed before or after the line.
const std::string usageLine = "Usage: sample <flag>\n";
const std::string openError = "Error opening output file.\n";
const std::string writeError = "Error writing output file.\n";

// The status is the exit code, or 128 plus the signal number for a program that a signal killed,
// so signal 11 shows as 139 and cannot pass for an expected 0 or 1.
struct Outcome {
	int status;
	std::string out;
	std::string err;
};

std::string readAll(std::FILE *f)
{
	// The child writes through a duplicated descriptor that shares this file's offset, so the
	// offset stands after the child's last byte until it is moved back.
	std::rewind(f);
	std::string data;
	char buf[4096];
	std::size_t n;
	while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
		data.append(buf, n);
	return data;
}

// Starts the program with exactly these words as its argument vector (an
// empty list gives it none at all) and exactly this environment.
Outcome run(const std::vector<std::string> &args, const std::vector<std::string> &env,
            const fs::path &cwd)
{
	// The pointers borrow the strings of args and env, which outlive the execve call. The
	// const_cast is there only because execve's signature wants char pointers.
	std::vector<char *> argv;
	for (const std::string &a : args)
		argv.push_back(const_cast<char *>(a.c_str()));
	// With empty args this null is the only element, which is how a test asks for an argument
	// vector without a program name.
	argv.push_back(nullptr);
	std::vector<char *> envp;
	for (const std::string &e : env)
		envp.push_back(const_cast<char *>(e.c_str()));
	envp.push_back(nullptr);

	// Temporary files, unlike pipes, have no small capacity that could block the child while the
	// parent sits in waitpid, so the streams can be read after it has ended.
	std::FILE *out = std::tmpfile();
	std::FILE *err = std::tmpfile();
	if (out == nullptr || err == nullptr)
		throw std::runtime_error("tmpfile failed");

	pid_t pid = fork();
	if (pid == -1)
		throw std::runtime_error("fork failed");
	// The child leaves only through execve or _exit. A plain exit would run the test process's
	// exit handlers and flush its inherited stdio buffers a second time. Statuses 126 and 127 mark
	// a failed set-up and a failed start, and no test expects either.
	if (pid == 0) {
		// The directory changes before execve, so a relative OUTPUT_DIR is resolved below cwd; a
		// relative SAMPLE_BINARY would be resolved there as well.
		if (chdir(cwd.c_str()) == -1 || dup2(fileno(out), STDOUT_FILENO) == -1 ||
		    dup2(fileno(err), STDERR_FILENO) == -1)
			_exit(126);
		execve(SAMPLE_BINARY, argv.data(), envp.data());
		_exit(127);
	}
	int wstatus;
	if (waitpid(pid, &wstatus, 0) != pid)
		throw std::runtime_error("waitpid failed");

	Outcome result{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus),
	               readAll(out), readAll(err)};
	std::fclose(out);
	std::fclose(err);
	return result;
}

std::string readFile(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	// Stream buffer iterators take the bytes unformatted, so whitespace and zero bytes are kept. A
	// file that cannot be opened reads as an empty string.
	return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path &path, const std::string &data)
{
	// The temporary stream is closed at the end of this statement, so the data is in the file
	// before a program started next can look at it. Earlier contents are replaced.
	std::ofstream(path, std::ios::binary) << data;
}

// Every entry below dir, by relative path: a file's bytes, "<dir>" for a
// directory, "-> target" for a symbolic link.
using Tree = std::map<std::string, std::string>;

Tree tree(const fs::path &dir)
{
	Tree entries;
	for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir)) {
		std::string name = e.path().lexically_relative(dir).string();
		// Links are tested first because is_directory follows them, and because readFile on a link
		// to /dev/full would not come to an end.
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
std::string encrypted(const std::string &flag)
{
	std::string output = flag;
	// The key index wraps at the key's length; the output starts as a copy of the flag, so each
	// byte is replaced in place.
	for (std::size_t i = 0; i < output.length(); i++)
		output[i] = static_cast<char>(output[i] ^ shippedKeyBytes[i % shippedKeyBytes.length()]);
	return output;
}

bool isRoot()
{
	return geteuid() == 0;
}

// GoogleTest makes a new fixture object for each test, so each starts in its own empty directory
// and no file carries over to the next.
class EndToEnd : public testing::Test {
protected:
	void SetUp() override
	{
		std::string pattern = (fs::temp_directory_path() / "sample-test-XXXXXX").string();
		// mkdtemp overwrites the six X characters in pattern itself, so the string holds the real
		// directory name afterwards.
		ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
		dir = pattern;
	}

	void TearDown() override
	{
		// Tests take write access away; give it back so that the tree goes.
		for (const fs::directory_entry &e : fs::recursive_directory_iterator(dir))
			if (e.is_directory() && !e.is_symlink())
				fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
		// remove_all deletes a symbolic link itself and not its target, so a link to /dev/full
		// leaves the device alone.
		fs::remove_all(dir);
	}

	// By default the environment is empty. OUTPUT_DIR is then unset and the program writes to its
	// current directory, which is the test's own.
	Outcome runIn(const std::vector<std::string> &args,
	              const std::vector<std::string> &env = {})
	{
		return run(args, env, dir);
	}

	fs::path dir;
};

// Command line

struct UsageCase {
	// ByName turns this into the test's name, so it has to be unique within its instantiation and
	// free of spaces and punctuation.
	const char *name;
	std::vector<std::string> args;
	std::string expectedErr;
};

// EndToEnd already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UsageError : public EndToEnd, public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, PrintsUsageWithTheInvokedNameAndCreatesNoFile)
{
	Outcome r = runIn(GetParam().args);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, GetParam().expectedErr);
	EXPECT_EQ(r.out, "");
	EXPECT_TRUE(tree(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLine, UsageError, testing::Values(
    UsageCase{"NoArgument", {"sample"}, usageLine},
    UsageCase{"TwoArguments", {"sample", "a", "b"}, usageLine},
    UsageCase{"ThreeArguments", {"sample", "a", "b", "c"}, usageLine},
    UsageCase{"TwoEmptyArguments", {"sample", "", ""}, usageLine},
    UsageCase{"RelativeProgramPath", {"./build/sample"}, "Usage: ./build/sample <flag>\n"},
    UsageCase{"AbsoluteProgramPath", {"/usr/local/bin/sample", "x", "y"},
              "Usage: /usr/local/bin/sample <flag>\n"},
    UsageCase{"EmptyProgramName", {""}, "Usage:  <flag>\n"}),
    ByName());

bool kernelFillsInEmptyArgumentVector()
{
	utsname u{};
	// A release that cannot be parsed counts as a new kernel. Otherwise 5.17 gives false, while
	// 5.18 and 6.1 give true.
	int major = 0, minor = 0;
	if (uname(&u) != 0 || std::sscanf(u.release, "%d.%d", &major, &minor) != 2)
		return true;
	return major > 5 || (major == 5 && minor >= 18);
}

TEST_F(EndToEnd, EmptyArgumentVectorPrintsUsage)
{
	// Since 5.18 Linux starts such a program with one empty word instead.
	std::string name = kernelFillsInEmptyArgumentVector() ? "" : "sample";
	// Where the kernel supplies the empty word, argc is 1 and the name prints as nothing, leaving
	// two spaces after the colon. Otherwise argc is 0 and main falls back to "sample".
	Outcome r = runIn({}, {"OUTPUT_DIR=" + dir.string()});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "Usage: " + name + " <flag>\n");
	EXPECT_EQ(r.out, "");
	EXPECT_TRUE(tree(dir).empty());
}

TEST_F(EndToEnd, UsageErrorLeavesExistingOutputFileUnchanged)
{
	// Opening the output would already truncate it, so the surviving text shows that the argument
	// count is checked before the open.
	writeFile(dir / "encrypted_output.txt", "earlier run");
	Outcome r = runIn({"sample", "a", "b"}, {"OUTPUT_DIR=" + dir.string()});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, usageLine);
	// The extra parentheses keep the macro from splitting its arguments at the commas inside the
	// braces.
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

// In the seventeen-byte case the first and last bytes meet the same key byte: 41 becomes 43 and 51
// becomes 53, the same bits flipped. The flag equal to the key gives sixteen zero bytes, which
// shows that the output is not handled as a zero-terminated string.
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
    FlagCase{"OptionLookingFlagIsJustAFlag", "--help", "2f 40 f6 5e 7b b4"}),
    ByName());

TEST_F(EndToEnd, LongestArgumentLinuxPassesIsEncryptedWhole)
{
	std::string flag;
	// The text cycles through the 94 characters from '!' to '~', so index 94 is '!' again and no
	// zero byte cuts the argument short. As 94 is not a multiple of the key's 16 bytes, flag and
	// key drift against each other, and a key position lost between blocks would show.
	for (int i = 0; i < 131071; i++)
		flag.push_back(static_cast<char>('!' + i % 94));
	Outcome r = runIn({"sample", flag});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	// A plain boolean check keeps a failure from printing two strings of 131071 bytes.
	EXPECT_TRUE(readFile(dir / "encrypted_output.txt") == encrypted(flag));
}

TEST_F(EndToEnd, ExistingLongerOutputFileIsTruncated)
{
	// Without truncation, 99 of these characters would still follow the one encrypted byte.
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
	// The length rules out that the two runs agreed only because both results were empty.
	EXPECT_EQ(first.length(), 9u);
}

// OUTPUT_DIR

struct OutputDirCase {
	const char *name;
	std::optional<std::string> outputDir; // none: unset; a leading "@" is the test directory
	std::string made;                      // a directory the test makes first, or ""
	// Relative to the test directory with no trailing slash, because it is compared with a key of
	// tree().
	std::string expectedFile;
};

class OutputDir : public EndToEnd, public testing::WithParamInterface<OutputDirCase> {};

TEST_P(OutputDir, PutsTheFileWhereTheVariableSays)
{
	const OutputDirCase &c = GetParam();
	Tree expected{{c.expectedFile, "\x43"}};
	if (!c.made.empty()) {
		fs::create_directories(dir / c.made);
		// The tree lists parent directories too. For "a/b" the loop adds "a/b" and then "a", whose
		// parent is the empty path that ends it.
		for (fs::path p = c.made; !p.empty(); p = p.parent_path())
			expected[p.string()] = "<dir>";
	}
	std::vector<std::string> env;
	// An absent value leaves the variable out of the environment, which differs from an empty one:
	// that would put the file in the root directory.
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

INSTANTIATE_TEST_SUITE_P(Environment, OutputDir, testing::Values(
    OutputDirCase{"UnsetMeansCurrentDirectory", std::nullopt, "", "encrypted_output.txt"},
    OutputDirCase{"Dot", ".", "", "encrypted_output.txt"},
    OutputDirCase{"Relative", "out", "out", "out/encrypted_output.txt"},
    OutputDirCase{"RelativeNested", "a/b", "a/b", "a/b/encrypted_output.txt"},
    OutputDirCase{"TrailingSlash", "out/", "out", "out/encrypted_output.txt"},
    OutputDirCase{"Absolute", "@/out", "out", "out/encrypted_output.txt"},
    OutputDirCase{"AbsoluteWithTrailingSlash", "@/", "", "encrypted_output.txt"}),
    ByName());

TEST_F(EndToEnd, EmptyOutputDirMeansFileSystemRoot)
{
	const fs::path rootFile = "/encrypted_output.txt";
	// The empty value joined with "/encrypted_output.txt" names a file in the root directory, so
	// the expected outcome depends on whether this user may write there.
	if (access("/", W_OK) != 0) {
		Outcome r = runIn({"sample", "A"}, {"OUTPUT_DIR="});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, openError);
	} else {
		// symlink_status does not follow links, so even a dangling link of that name counts as
		// existing and skips the test.
		if (fs::exists(fs::symlink_status(rootFile)))
			GTEST_SKIP() << rootFile << " exists already; not touching it";
		Outcome r = runIn({"sample", "A"}, {"OUTPUT_DIR="});
		// The file lies outside the directory that TearDown clears, so it is read and removed
		// before the checks.
		std::string written = readFile(rootFile);
		fs::remove(rootFile);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(written, "\x43");
	}
	EXPECT_TRUE(tree(dir).empty());
}

// Failures to open and to write

struct FailureCase {
	const char *name;
	// Called with the test directory to build the obstacle that makes the open fail.
	std::function<void(const fs::path &)> prepare;
	std::string outputDir; // relative to the test directory
	bool needsUnprivileged;
};

class OpenFailure : public EndToEnd, public testing::WithParamInterface<FailureCase> {};

TEST_P(OpenFailure, ReportsItAndChangesNoFile)
{
	const FailureCase &c = GetParam();
	if (c.needsUnprivileged && isRoot())
		GTEST_SKIP() << "root is not refused by permissions";
	// The snapshot has to come after the preparation and before the run, so that it holds the
	// obstacle but nothing the program did.
	c.prepare(dir);
	Tree before = tree(dir);

	Outcome r = runIn({"sample", "A"}, {"OUTPUT_DIR=" + (dir / c.outputDir).string()});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, openError);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir), before);
}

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
			// Read and execute permission stay, so tree() can still list the directory while
			// creating a file in it is refused.
			fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
		},
                "ro", true},
    FailureCase{"ExistingFileNotWritable",
                [](const fs::path &d) {
			writeFile(d / "encrypted_output.txt", "earlier run");
			// Permission goes only after the text is written. The directory stays writable, so the
			// refusal comes from the file itself.
			fs::permissions(d / "encrypted_output.txt", fs::perms::owner_read);
		},
                "", true}),
    ByName());

struct WriteFailureCase {
	const char *name;
	std::size_t flagLength;
};

class WriteFailure : public EndToEnd, public testing::WithParamInterface<WriteFailureCase> {};

// /dev/full refuses every write with ENOSPC, as a full disk would.
TEST_P(WriteFailure, ReportsItAndExitsWithStatusOne)
{
	// The program's open follows the link and succeeds, so the failure arises only when the bytes
	// go out and gives the write message, not the open one.
	fs::create_symlink("/dev/full", dir / "encrypted_output.txt");
	Outcome r = runIn({"sample", std::string(GetParam().flagLength, 'f')});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, writeError);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(tree(dir), (Tree{{"encrypted_output.txt", "-> /dev/full"}}));
}

// Both lengths expect the same line, because main tests a short fwrite and a failed fclose in one
// condition.
INSTANTIATE_TEST_SUITE_P(Files, WriteFailure, testing::Values(
    WriteFailureCase{"SmallFlagFailsAtClose", 1},
    WriteFailureCase{"LargeFlagFailsAtWrite", 100000}),
    ByName());

} // namespace sample_test
