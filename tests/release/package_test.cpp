// The Debian package as a user gets it: the one scripts/package made when
// FLIGHTPLAN_DEB names it (scripts/test does so), else one built from this
// build; installed into a root of its own with dpkg, used, read about, and
// removed again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "release/project_version.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

namespace fs = std::filesystem;
using support::Invocation;
using support::Outcome;

// The command passes through a shell, so pipes, && and wildcards work, and paths put into it must
// go through shellQuoted first.
Outcome shell(const std::string& command) { return support::runCommand({"/bin/sh", "-c", command}); }

// Between single quotes the shell leaves spaces, dollar signs and backslashes as they are. The
// text itself must not contain a single quote, as that would end the quoting.
std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// GoogleTest makes a new fixture object for each test, so every test installs the package into a
// fresh root and may change or remove it without affecting the others.
class Package : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty variable counts as unset. The build helper's own assertion would return only
        // from the helper, so it is wrapped to stop SetUp too; a fatal failure in SetUp keeps the
        // test body from running.
        if (const char* made = std::getenv("FLIGHTPLAN_DEB"); made != nullptr && *made != '\0')
            deb = made;
        else
            ASSERT_NO_FATAL_FAILURE(buildFromThisBuild());

        root = work.file("root");
        // With --root, dpkg looks for its database under that root. It expects the info and
        // updates folders and a status file to exist, and an empty status file stands for a system
        // with nothing installed.
        const std::string admin = root + "/var/lib/dpkg";
        fs::create_directories(admin + "/info");
        fs::create_directories(admin + "/updates");
        std::ofstream{admin + "/status"};
        // The empty database knows no libraries: the dependencies are checked
        // on the control file instead.
        const auto installed = dpkg("--force-depends -i " + shellQuoted(deb));
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    }

    // Leaves the path of the new package in deb. The && chain fails when cpack fails or when no
    // .deb matches, so a zero status also means that there is a last line to cut out.
    void buildFromThisBuild() {
        const auto built =
            shell("cpack --config " + shellQuoted(support::buildFolder() + "/CPackConfig.cmake") + " -G DEB -B " +
                  shellQuoted(work.file("out")) + " && ls " + shellQuoted(work.file("out")) + "/*.deb");
        ASSERT_EQ(built.status, 0) << built.out << built.err;
        // The search starts before the final line end, to find the one that precedes the last
        // line. For "ok\n/a.deb\n", of size 10, it starts at 8, finds 2 and keeps "/a.deb\n" from
        // 3 on; pop_back then drops the line end. With a single line, npos + 1 is 0 and the whole
        // text is kept.
        deb = built.out.substr(built.out.rfind('\n', built.out.size() - 2) + 1);
        deb.pop_back();
    }

    // Lets an ordinary user install into the private root and keeps the log in the work folder
    // instead of the system's. The arguments are added as they are, so the caller quotes any path
    // in them.
    Outcome dpkg(const std::string& arguments) {
        return shell("dpkg --force-not-root --root=" + shellQuoted(root) +
                     " --log=" + shellQuoted(work.file("dpkg.log")) + " " + arguments);
    }

    // Asks the package file, not the installed database, so it works the same after a removal. The
    // status is not looked at, and one trailing line end is dropped to leave the bare value.
    std::string field(const std::string& name) {
        auto value = shell("dpkg-deb -f " + shellQuoted(deb) + " " + name).out;
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    // Starts the program by its full path under the root, without a shell, so arguments need no
    // quoting. It runs in the work folder, which is where a relative file name such as "plan.txt"
    // ends up.
    Outcome runInstalled(const std::string& program, std::string input, std::vector<std::string> args = {}) {
        Invocation invocation;
        invocation.argv = {root + "/usr/bin/" + program};
        invocation.argv.insert(invocation.argv.end(), args.begin(), args.end());
        invocation.input = std::move(input);
        invocation.workingDirectory = work.path().string();
        return support::runProgram(invocation);
    }

    support::TempFolder work;
    // The package under test, either the one named by the environment or the one built into the
    // work folder.
    std::string deb;
    std::string root;
};

TEST_F(Package, DescribesItself) {
    EXPECT_EQ(field("Package"), "flightplan");
    // The versions must be equal as a whole, so a Debian revision added to the package's version
    // would fail here.
    EXPECT_EQ(field("Version"), projectVersion());
    EXPECT_NE(field("Depends").find("libc6"), std::string::npos) << field("Depends");
    EXPECT_EQ(field("Depends").find("libasound"), std::string::npos) << "sound is loaded only when present";
    EXPECT_NE(field("Maintainer"), "");
}

// Debian's own checker: no error and no warning (its notes and pedantic
// remarks may stay). It prints its findings one a line, "E: " or "W: " first.
TEST_F(Package, LintianFindsNoErrorOrWarning) {
    // The display limit is lifted so that repeated findings are all printed and can be collected
    // below.
    const auto checked = shell("lintian --fail-on error,warning --no-tag-display-limit " + shellQuoted(deb));
    std::string findings;
    for (std::size_t at = 0; at < checked.out.size();) {
        const auto end = checked.out.find('\n', at);
        // On a last line without a line end, end is npos; substr cuts the huge length to what is
        // left, and the step below moves to the end of the text, since npos + 1 would start again
        // at 0.
        const std::string line = checked.out.substr(at, end - at);
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) findings += line + "\n";
        at = end == std::string::npos ? checked.out.size() : end + 1;
    }
    EXPECT_EQ(findings, "");
    // Also catches a checker that did not run at all: the shell returns 127 for a command it
    // cannot find, with no findings on standard output.
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// The licence statement: the machine-readable form, covering every file.
TEST_F(Package, CopyrightStatesTheLicence) {
    const std::string copyright = support::contentsOf(root + "/usr/share/doc/flightplan/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
        << copyright;
    // The line ends on both sides make this match a whole line, not a pattern that merely begins
    // with "*".
    EXPECT_NE(copyright.find("\nFiles: *\n"), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("\nLicense: "), std::string::npos) << copyright;
    // An empty maintainer would be found in any text; DescribesItself is the test that rules this
    // out.
    EXPECT_NE(copyright.find(field("Maintainer")), std::string::npos) << "the contact is the maintainer";
}

TEST_F(Package, InstalledProgramsRunAPlanThroughAPipe) {
    for (const char* program : {"flightplan-screen", "flightplan-file"}) {
        const auto version = runInstalled(program, "", {"--version"});
        EXPECT_EQ(version.out, std::string{program} + " " + field("Version") + "\n");
        EXPECT_TRUE(fs::exists(root + "/usr/share/man/man1/" + program + ".1.gz")) << program;
    }
    EXPECT_TRUE(fs::exists(root + "/usr/share/doc/flightplan/README.md"));

    const auto& plan = support::code1234count5;
    const auto screen = runInstalled("flightplan-screen", support::answers(plan));
    EXPECT_EQ(screen.status, 0) << screen.err;
    EXPECT_EQ(screen.out, support::planScreenText(plan));

    const std::string bytes = support::planFileBytes(plan);
    // The file program asks for the file name first, so the device comes before the plan's
    // answers. "CONS:" sends the plan to standard output, where the bytes must equal those saved
    // to plan.txt below.
    const auto piped = runInstalled("flightplan-file", "CONS:\n" + support::answers(plan));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, bytes);

    const auto saved = runInstalled("flightplan-file", "plan.txt\n" + support::answers(plan));
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(support::contentsOf(work.path() / "plan.txt"), bytes);
}

TEST_F(Package, ManualPagesRenderWithoutWarnings) {
    // The doubled backslashes stand for the two characters \n as the reader sees them in the page,
    // not for line ends.
    const std::pair<std::string, std::string> pages[] = {
        {"flightplan-screen", "printf '1234\\n5\\n' | flightplan-screen"},
        {"flightplan-file", "printf 'CONS:\\n1234\\n5\\n' | flightplan-file |"},
    };
    for (const auto& [page, example] : pages) {
        const std::string path = shellQuoted(root + "/usr/share/man/man1/" + page + ".1.gz");
        // Locale and width are fixed so that the text does not depend on the caller's terminal.
        // The empty MAN_KEEP_FORMATTING lets man strip bold and underline codes, which would
        // otherwise split the words searched for. Warnings go to standard error, hence the check
        // that it is empty.
        const auto rendered = shell("LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l " + path);
        EXPECT_EQ(rendered.status, 0) << page;
        EXPECT_EQ(rendered.err, "") << page;
        for (const char* section : {"NAME", "SYNOPSIS", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES", "FLIGHTPLAN_TONE",
                                    "CGASNOWCHK", "87", example.c_str()})
            EXPECT_NE(rendered.out.find(section), std::string::npos) << page << ": " << section;
        // The NAME line is what apropos and whatis index.
        const auto indexed = shell("lexgrog " + path);
        EXPECT_EQ(indexed.status, 0) << indexed.out << indexed.err;
        EXPECT_NE(indexed.out.find(page + " - "), std::string::npos) << indexed.out;
    }
}

// The installed README and the guides installed with it: every link that
// names a file (no scheme, no anchor alone) leads to an installed file.
TEST_F(Package, EveryRelativeLinkOfTheInstalledDocumentsResolves) {
    const fs::path docs = root + "/usr/share/doc/flightplan";
    ASSERT_TRUE(fs::exists(docs / "README.md"));
    // Matches the "](target)" part of a Markdown link and captures the target, which may hold
    // neither a blank nor a closing parenthesis.
    const std::regex link{R"(\]\(([^)\s]+)\))"};
    int links = 0;
    for (const auto& entry : fs::recursive_directory_iterator(docs)) {
        if (entry.path().extension() != ".md") continue;
        const std::string text = support::contentsOf(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            std::string target = (*it)[1];
            if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
            // Drops the anchor: "guide.md#usage" becomes "guide.md", and "#usage" becomes empty
            // and is skipped. Without a "#", find gives npos and the target stays whole.
            target = target.substr(0, target.find('#'));
            if (target.empty()) continue;
            ++links;
            // A relative link starts from the folder of the document that holds it, not from the
            // top of the documents.
            EXPECT_TRUE(fs::exists(entry.path().parent_path() / target))
                << entry.path().lexically_relative(docs) << " links to " << target;
        }
    }
    // Guards against a pass in which the pattern matched nothing and no link was checked.
    EXPECT_GE(links, 6) << "the README's own links were not found";
}

TEST_F(Package, RemovalLeavesNothingBehind) {
    const auto removed = dpkg("-r flightplan");
    ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
    // Looks for the installed state rather than a status, as dpkg may keep a record of a removed
    // package.
    EXPECT_EQ(dpkg("--status flightplan").out.find("install ok installed"), std::string::npos);
    std::vector<std::string> left;
    // dpkg may have removed the emptied folder itself, and the iterator throws on a path that does
    // not exist. Folders left behind count as well as files.
    if (fs::exists(root + "/usr"))
        for (const auto& entry : fs::recursive_directory_iterator(root + "/usr")) left.push_back(entry.path().string());
    // The streamed part is evaluated only on failure, so front() is not reached when the list is
    // empty.
    EXPECT_TRUE(left.empty()) << left.front();
}

// As the README suggests, read in place from the source tree: the footer
// names the version, and nothing is left to fill in.
TEST(ManualPages, ReadInPlaceShowTheVersion) {
    for (const char* page : {"flightplan-screen", "flightplan-file"}) {
        // The macro is a string literal that joins the one after it before the page's name is
        // added. These pages come from the source tree, so this test needs no package and no
        // fixture.
        const std::string path = shellQuoted(FLIGHTPLAN_SOURCE_DIR "/docs/man/" + std::string(page) + ".1");
        const auto rendered = shell("LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l " + path);
        EXPECT_EQ(rendered.status, 0) << page;
        EXPECT_EQ(rendered.err, "") << page;
        EXPECT_NE(rendered.out.find("flightplan " + projectVersion()), std::string::npos) << rendered.out;
        // Any "@" counts as an unfilled placeholder, so the pages cannot use that character for
        // anything else.
        EXPECT_EQ(rendered.out.find('@'), std::string::npos) << rendered.out;
    }
}

}  // namespace
}  // namespace flightplan
