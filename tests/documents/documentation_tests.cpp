// The man page's DIAGNOSTICS and EXIT STATUS, which the READMEs point
// at, show the lines and statuses that the built program gives: each line
// is provoked from the binary and must stand whole in DIAGNOSTICS, and each
// section, read whole, lists those lines or statuses and nothing else.
// What the lines must say is the end-to-end tests' concern.
//
// The page's claims of what the program writes each stand, in their words
// here, beside an example that shows them, which the page's own run holds
// to the program: so a claim that changes, true or false, fails here
// until it is held again, and a false one contradicts its example.
//
// The figures of its BUGS for the data, the address space and the stack
// that the static program needs are held to the built program, where the
// tree may limit its memory.

#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sample_test {

// Runs the program so that it fails with one of its lines, and returns that
// line without its newline. programName is the first word of its argument
// vector: the documents write the usage line with a placeholder there.
using Provoke = std::function<Outcome(const std::string &programName, const fs::path &dir)>;

struct MessageCase {
	const char *name;
	Provoke provoke;
};

Outcome provokeUsage(const std::string &programName, const fs::path &dir)
{
	return runBuilt(builtProgram, {programName}, {}, dir);
}

Outcome provokeOpenError(const std::string &programName, const fs::path &dir)
{
	return runBuilt(builtProgram, {programName, "A"},
	                {"OUTPUT_DIR=" + (dir / "missing").string()}, dir);
}

Outcome provokeWriteError(const std::string &programName, const fs::path &dir)
{
	fs::create_symlink("/dev/full", dir / "encrypted_output.txt");
	return runBuilt(builtProgram, {programName, "A"}, {}, dir);
}

#if SAMPLE_TEST_MEMORY_LIMITS
// Less than one more copy of the longest flag fits above what start-up takes.
Outcome provokeAllocationError(const std::string &programName, const fs::path &dir)
{
	const std::string flag = printableFlag(longestArgument);
	return runBuilt(builtProgram, {programName, flag}, {}, dir,
	                dataLimit(findStartUpFloor(builtProgram, RLIMIT_DATA, flag) + 64 * KiB));
}
#endif

std::string provokedLine(const Provoke &provoke, const std::string &programName)
{
	TempDir dir;
	Outcome r = provoke(programName, dir.path());
	EXPECT_EQ(r.status, 1) << "standard error: " << r.err;
	EXPECT_FALSE(r.err.empty());
	EXPECT_EQ(r.err.find('\n'), r.err.length() - 1) << "not one line: " << r.err;
	return r.err.substr(0, r.err.find('\n'));
}

std::vector<std::string> lines(const std::string &text)
{
	std::vector<std::string> output;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
		output.push_back(line);
	return output;
}

// The words of text, one space between each two.
std::string words(const std::string &text)
{
	std::istringstream in(text);
	std::string output;
	for (std::string word; in >> word;)
		output += (output.empty() ? "" : " ") + word;
	return output;
}

// The man page as groff renders it, in lines long enough to hold any.
std::string renderedManPage()
{
	TempDir dir;
	const char *path = std::getenv("PATH");
	Outcome r =
	    run(GROFF_EXECUTABLE, {"groff", "-man", "-Tascii", "-P-cbu", "-rLL=200n", manPage},
	        {std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")}, dir.path());
	EXPECT_EQ(r.status, 0) << r.err;
	return r.out;
}

// The lines of the man page's DIAGNOSTICS section as groff renders it,
// without their indent.
std::set<std::string> manPageDiagnostics()
{
	std::set<std::string> diagnostics;
	bool inSection = false;
	for (const std::string &line : lines(renderedManPage())) {
		if (!line.empty() && line[0] != ' ')
			inSection = line == "DIAGNOSTICS";
		else if (inSection && line.find_first_not_of(' ') != std::string::npos)
			diagnostics.insert(line.substr(line.find_first_not_of(' ')));
	}
	return diagnostics;
}

// The man page's sections as groff renders them: the tags of a section's
// tagged paragraphs, the lines at its first indent that a deeper one
// follows.
std::vector<std::string> manPageTags(const std::string &section)
{
	std::vector<std::string> body;
	bool inSection = false;
	for (const std::string &line : lines(renderedManPage())) {
		if (!line.empty() && line[0] != ' ')
			inSection = line == section;
		else if (inSection)
			body.push_back(line);
	}
	// The section's own indent, and the deeper one of its paragraphs.
	std::size_t base = std::string::npos;
	std::size_t deeper = std::string::npos;
	for (const std::string &line : body) {
		std::size_t indent = line.find_first_not_of(' ');
		if (indent == std::string::npos)
			continue;
		if (base == std::string::npos)
			base = indent;
		else if (indent > base && deeper == std::string::npos)
			deeper = indent;
	}
	// Where every paragraph fits on its tag's line, the deeper indent is
	// groff's default for a tagged paragraph.
	if (deeper == std::string::npos && base != std::string::npos)
		deeper = base + 7;
	std::vector<std::string> tags;
	for (std::size_t i = 0; i < body.size(); i++) {
		const std::string &line = body[i];
		if (line.find_first_not_of(' ') != base)
			continue;
		// A short tag shares its line with its paragraph, which starts at
		// the deeper indent; a longer one has the paragraph below it.
		std::size_t gap = line.find("  ", base);
		if (gap != std::string::npos && line.find_first_not_of(' ', gap) == deeper)
			tags.push_back(line.substr(base, gap - base));
		else if (i + 1 < body.size() && body[i + 1].find_first_not_of(' ') == deeper)
			tags.push_back(line.substr(base));
	}
	return tags;
}

// A block of a rendered section: lines between blank ones.
struct Block {
	std::size_t indent; // of its first line
	std::string text;   // its words
};

// The man page's section as groff renders it, in blocks.
std::vector<Block> manPageBlocks(const std::string &section)
{
	std::vector<Block> blocks;
	bool inSection = false;
	bool blank = true;
	for (const std::string &line : lines(renderedManPage())) {
		std::size_t indent = line.find_first_not_of(' ');
		if (!line.empty() && line[0] != ' ')
			inSection = line == section;
		else if (!inSection || indent == std::string::npos)
			blank = true;
		else if (blank) {
			blocks.push_back(Block{indent, words(line)});
			blank = false;
		} else
			blocks.back().text += ' ' + words(line);
	}
	return blocks;
}

// A claim of the man page about the bytes that the program writes: its
// words, as groff renders them, in the section that holds them.
struct ClaimCase {
	const char *name;
	const char *section;
	const char *words;
};

class Claim : public testing::TestWithParam<ClaimCase> {};

// The example beside a claim is the block that follows the claim's, deeper
// than it, whose first line is a command.
TEST_P(Claim, StandsInItsSectionBesideAnExample)
{
	const ClaimCase &claim = GetParam();
	std::vector<Block> blocks = manPageBlocks(claim.section);
	ASSERT_FALSE(blocks.empty()) << "no " << claim.section << " section found in " << manPage;
	auto block = std::find_if(blocks.begin(), blocks.end(), [&](const Block &b) {
		return b.text.find(claim.words) != std::string::npos;
	});
	ASSERT_TRUE(block != blocks.end())
	    << claim.section << " of " << manPage << " does not say \"" << claim.words << '"';
	auto example = std::next(block);
	ASSERT_TRUE(example != blocks.end()) << "no example follows \"" << claim.words << '"';
	EXPECT_GT(example->indent, block->indent) << "after \"" << claim.words << '"';
	EXPECT_TRUE(example->text.compare(0, 2, "$ ") == 0)
	    << "\"" << claim.words << "\" is followed by \"" << example->text
	    << "\", not by an example";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Documents, Claim, testing::Values(
    ClaimCase{"KeyByteIMod16", "DESCRIPTION",
              "Byte i of the file is byte i of flag XOR key byte i mod 16."},
    ClaimCase{"AsManyBytesAsTheFlag", "DESCRIPTION",
              "The file holds exactly as many bytes as flag, with no header, separator or "
              "trailing newline;"},
    ClaimCase{"ZeroBytes", "DESCRIPTION",
              "zero bytes appear where a flag byte equals its key byte,"},
    ClaimCase{"TruncatedFirst", "DESCRIPTION",
              "An existing file is truncated first, and an empty flag leaves an empty file"},
    ClaimCase{"NoOptions", "DESCRIPTION",
              "the single argument is always the flag, so sample --help encrypts the text "
              "--help."},
    ClaimCase{"NothingOnStandardOutput", "DESCRIPTION",
              "Nothing is written to standard output"},
    ClaimCase{"OwnInverse", "DESCRIPTION",
              "XOR is its own inverse: applying the same key bytes to the file gives back the "
              "flag."},
    ClaimCase{"ModeLessTheUmask", "FILES",
              "created with mode 0666 less the umask, or truncated and rewritten."},
    ClaimCase{"SymbolicLinkFollowed", "FILES",
              "where it is a symbolic link, the file that the link names is written."}),
    ByName());
// clang-format on

#if SAMPLE_TEST_MEMORY_LIMITS
// The number that follows words in the man page's BUGS, or 0.
rlim_t bugsFigure(const std::string &words)
{
	for (const Block &block : manPageBlocks("BUGS"))
		if (std::size_t at = block.text.find(words); at != std::string::npos)
			return std::strtoul(block.text.c_str() + at + words.length(), nullptr, 10);
	return 0;
}

// A figure of the man page's BUGS for the memory that the static program
// needs to start: the limit that the page's ulimit option sets, in KiB.
struct StartUpFigureCase {
	const char *name;
	const char *option; // of ulimit, as the page gives it
	int resource;
};

class StartUpFigure : public testing::TestWithParam<StartUpFigureCase> {};

// The page's figure is the limit under which the run dies before the
// program's own code, and well above it the run is the program's own.
TEST_P(StartUpFigure, StandsBetweenARunThatDiesAndOneThatRuns)
{
	const StartUpFigureCase &c = GetParam();
	const std::string words = std::string("ulimit ") + c.option + ' ';
	const rlim_t figure = bugsFigure(words);
	ASSERT_NE(figure, 0u) << "the BUGS of " << manPage << " give no figure for \"" << words
	                      << "N\"";

	TempDir dir;
	Outcome under = runBuilt(builtProgram, {"sample", "A"}, {}, dir.path(),
	                         resourceLimit(c.resource, figure * KiB));
	EXPECT_TRUE(diedBeforeItsOwnCode(under))
	    << "under " << words << figure << ", as the BUGS of " << manPage
	    << " give it, the run ended with status " << under.status << " and \"" << under.err
	    << "\": the program's own code ran";
	const rlim_t above = figure * 3 / 2;
	Outcome over = runBuilt(builtProgram, {"sample", "A"}, {}, dir.path(),
	                        resourceLimit(c.resource, above * KiB));
	EXPECT_FALSE(over.signalled) << "under " << words << above;
	EXPECT_EQ(over.status, 0) << "under " << words << above << ", half as much again as the "
	                          << "BUGS of " << manPage << " give: " << over.err;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Documents, StartUpFigure, testing::Values(
    StartUpFigureCase{"Data", "-d", RLIMIT_DATA},
    StartUpFigureCase{"AddressSpace", "-v", RLIMIT_AS}),
    ByName());
// clang-format on

// The page's bound of the stack is one below which a run may die, so only
// a limit well above it is held to: there the run is the program's own.
TEST(ManPage, BugsBoundOfTheStackLeavesAShortFlagRoomToRun)
{
	const std::string words = "less than about ";
	const rlim_t figure = bugsFigure(words);
	ASSERT_NE(figure, 0u) << "the BUGS of " << manPage << " give no figure for \"" << words
	                      << "N KiB\" of stack";
	TempDir dir;
	const rlim_t above = figure * 2;
	// Where the stack starts varies from run to run, so a bound too near
	// the program's need lets some runs through: every one of many must run.
	for (int run = 1; run <= 16; ++run) {
		Outcome r = runBuilt(builtProgram, {"sample", "CTF{x0r_1s_n0t_crypt0}"}, {},
		                     dir.path(), resourceLimit(RLIMIT_STACK, above * KiB));
		ASSERT_FALSE(r.signalled) << "run " << run << " under ulimit -s " << above;
		ASSERT_EQ(r.status, 0)
		    << "run " << run << " under ulimit -s " << above << ", twice what the BUGS of "
		    << manPage << " give: " << r.err;
	}
}
#endif

// What the program prints, provoked: each failure's line with status 1,
// and nothing with status 0 for a run that succeeds. Where the tree cannot
// limit the program's data, exhausted memory cannot be provoked, and its
// line comes from the contract instead.
std::set<std::string> provokedRows(const std::string &programName);

class Message : public testing::TestWithParam<MessageCase> {};

TEST_P(Message, StandsInTheManPageDiagnostics)
{
	std::string line = provokedLine(GetParam().provoke, "name");
	std::set<std::string> diagnostics = manPageDiagnostics();
	ASSERT_FALSE(diagnostics.empty()) << "no DIAGNOSTICS section found in " << manPage;
	EXPECT_EQ(diagnostics.count(line), 1u)
	    << '"' << line << "\" is not a line of the DIAGNOSTICS of " << manPage;
}

// clang-format off
const std::vector<MessageCase> messageCases{
    MessageCase{"Usage", provokeUsage},
    MessageCase{"OpenError", provokeOpenError},
    MessageCase{"WriteError", provokeWriteError},
#if SAMPLE_TEST_MEMORY_LIMITS
    MessageCase{"AllocationError", provokeAllocationError},
#endif
};
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Documents, Message, testing::ValuesIn(messageCases), ByName());
// clang-format on

std::set<std::string> provokedRows(const std::string &programName)
{
	std::set<std::string> rows;
	TempDir dir;
	Outcome success = runBuilt(builtProgram, {programName, "A"}, {}, dir.path());
	EXPECT_TRUE(success.err.empty()) << success.err;
	rows.insert(std::to_string(success.status) + " nothing");
	for (const MessageCase &c : messageCases)
		rows.insert("1 " + provokedLine(c.provoke, programName));
#if !SAMPLE_TEST_MEMORY_LIMITS
	rows.insert("1 " + allocationError.substr(0, allocationError.length() - 1));
#endif
	return rows;
}

TEST(ManPage, DiagnosticsListWhatTheProgramPrintsAndNothingElse)
{
	std::set<std::string> expected;
	for (const std::string &row : provokedRows("name"))
		if (row.rfind("1 ", 0) == 0)
			expected.insert(row.substr(2));
	std::vector<std::string> tags = manPageTags("DIAGNOSTICS");
	EXPECT_EQ(std::set<std::string>(tags.begin(), tags.end()), expected);
	EXPECT_EQ(tags.size(), expected.size()) << "a line stands twice";
}

TEST(ManPage, ExitStatusListsTheStatusesThatTheProgramReturns)
{
	std::set<std::string> expected;
	for (const std::string &row : provokedRows("name"))
		expected.insert(row.substr(0, row.find(' ')));
	std::vector<std::string> tags = manPageTags("EXIT STATUS");
	EXPECT_EQ(std::set<std::string>(tags.begin(), tags.end()), expected);
	EXPECT_EQ(tags.size(), expected.size()) << "a status stands twice";
}

} // namespace sample_test
