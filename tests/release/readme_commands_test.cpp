// The README's commands as a reader runs them, taken from the README itself,
// and the check that each of them is run by a test or says why not.
// tests/release/readme_commands.txt names the test of each command.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <fnmatch.h>

#include "support/program_run.h"
#include "support/readme_commands.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan {
namespace {

namespace fs = std::filesystem;
using support::Invocation;
using support::Outcome;

const fs::path source = FLIGHTPLAN_SOURCE_DIR;
const fs::path readme = source / "README.md";

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The README's command `shown`; the test fails when the README has none.
std::string shownCommand(const std::string& shown) {
    const auto found = support::readmeCommand(readme, shown);
    EXPECT_EQ(found.command, shown) << "the README no longer shows this command";
    return found.command;
}

// `command` through the shell in `folder`, the built programs first in PATH.
Outcome runShell(const std::string& command, const std::string& input, const std::string& folder,
                 support::Environment environment = {}) {
    Invocation invocation;
    invocation.argv = {"/bin/sh", "-c", command};
    invocation.input = input;
    invocation.workingDirectory = folder;
    environment.emplace_back("PATH", support::programFolder() + ":" + variable("PATH"));
    invocation.environment = std::move(environment);
    invocation.limit = std::chrono::minutes(5);
    return support::runProgram(invocation);
}

// Width and height of a PNG file, or {0, 0} when it is not one.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& path) {
    const std::string bytes = support::contentsOf(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// A picture script writes a PNG of the committed picture's size to --output,
// and leaves the committed one alone.
void expectPicture(const std::string& script, const std::string& committed, support::Environment environment) {
    support::TempFolder work;
    const fs::path picture = source / committed;
    const std::string before = support::contentsOf(picture);
    const auto made =
        runShell(script + " --output " + quoted(work / "picture.png"), "", source.string(), std::move(environment));
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const auto size = pngSize(work / "picture.png");
    EXPECT_NE(size.first, 0u) << "not a PNG";
    EXPECT_EQ(size, pngSize(picture));
    EXPECT_EQ(support::contentsOf(picture), before) << committed << " was overwritten";
}

TEST(ReadmeCommands, EachIsRunByATestOrMarkedWhyNot) {
    const auto commands = support::readmeCommands(readme);
    ASSERT_GE(commands.size(), 10u) << "the README's commands were not found";

    std::ifstream list(source / "tests/release/readme_commands.txt");
    std::map<std::string, std::string> placeOf;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        placeOf[line.substr(space + 1)] = line.substr(0, space);
    }

    // A command marked where it is shown once is marked wherever it is named.
    std::set<std::string> shown;
    std::set<std::string> marked;
    for (const auto& command : commands)
        if (command.comment.find(support::notRunMark) != std::string::npos) marked.insert(command.command);
    for (const auto& command : commands) {
        shown.insert(command.command);
        const auto mark = command.comment.find(support::notRunMark);
        if (marked.count(command.command) != 0 && mark == std::string::npos) continue;
        if (mark != std::string::npos) {
            EXPECT_EQ(placeOf.count(command.command), 0u) << command.command << ": marked as not run, yet listed";
            EXPECT_GT(command.comment.size(), mark + support::notRunMark.size() + 1)
                << "README line " << command.line << ": says it is not run, but not why";
            continue;
        }
        EXPECT_EQ(placeOf.count(command.command), 1u)
            << "README line " << command.line << ": no test runs `" << command.command
            << "`: name one in tests/release/readme_commands.txt, or say beside it why it cannot run ("
            << support::notRunMark << " ...)";
    }

    // Each place is a test that exists, or a pass script that runs the command.
    static const std::regex testName{R"(([a-z0-9]+)\.([A-Za-z0-9]+)\.([A-Za-z0-9]+))"};
    for (const auto& [command, place] : placeOf) {
        EXPECT_EQ(shown.count(command), 1u) << "listed, but not in the README: " << command;
        std::smatch parts;
        if (std::regex_match(place, parts, testName)) {
            const std::regex definition{"TEST(_F)?\\(" + parts[2].str() + ", " + parts[3].str() + "\\)"};
            const fs::path folder = source / "tests" / parts[1].str();
            bool defined = false;
            if (fs::is_directory(folder))
                for (const auto& file : fs::directory_iterator(folder))
                    defined = defined || std::regex_search(support::contentsOf(file.path()), definition);
            EXPECT_TRUE(defined) << place << " (for " << command << ") is not a test";
        } else {
            const std::string script = command.substr(0, command.find(' '));
            EXPECT_TRUE(place.rfind("scripts/", 0) == 0 && fs::exists(source / place) &&
                        support::contentsOf(source / place).find(script) != std::string::npos)
                << place << " does not run " << command;
        }
    }
}

// Each through a pipe, in a folder of its own, against what the README says
// it gives.
TEST(ReadmeCommands, UseExamplesThroughPipes) {
    const auto& plan = support::code1234count5;
    struct Case {
        std::string command;
        std::optional<std::string> out;  // on standard output, where the README says
        std::string planFile;            // in plan.txt, when the command makes it
    };
    const Case cases[] = {
        {"printf '1234\\n5\\n' | flightplan-screen", support::planScreenText(plan), ""},
        {"printf '1234\\n5\\n' | flightplan-screen > plan.txt", "", support::planScreenText(plan)},
        {"printf 'plan.txt\\n1234\\n5\\n' | flightplan-file", std::nullopt, support::planFileBytes(plan)},
    };
    for (const auto& c : cases) {
        support::TempFolder work;
        const auto run = runShell(shownCommand(c.command), "", work.path().string());
        EXPECT_EQ(run.status, 0) << c.command << run.err;
        if (c.out) {
            EXPECT_EQ(run.out, *c.out) << c.command;
        }
        if (!c.planFile.empty()) {
            EXPECT_EQ(support::contentsOf(work / "plan.txt"), c.planFile) << c.command;
        }
    }
}

// The answers on the command line give the plan the same answers typed give;
// a question without its option is answered from standard input.
TEST(ReadmeCommands, AnswersOnTheCommandLine) {
    const auto plan = support::modelledPlan(1234, 12);
    const std::string screen = support::planScreenText(plan);
    const std::string onScreen[] = {
        shownCommand("flightplan-screen --code 1234 --count 12"),
        "printf '12\\n' | flightplan-screen -c 1234",
    };
    for (const auto& command : onScreen) {
        support::TempFolder work;
        const auto run = runShell(command, "", work.path().string());
        EXPECT_EQ(run.status, 0) << command << run.err;
        EXPECT_EQ(run.out, screen) << command;
    }
    support::TempFolder work;
    const auto file = runShell(shownCommand("flightplan-file -f plan.txt -c 1234 -n 12"), "", work.path().string());
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(support::contentsOf(work / "plan.txt"), support::planFileBytes(plan));
}

// The spooler is a stand-in `lp` first in PATH that keeps what it is given:
// no test prints on this machine's printers.
TEST(ReadmeCommands, PrintThroughTheSpooler) {
    support::TempFolder work;
    fs::create_directory(work / "bin");
    support::writeFile(work / "bin/lp", "#!/bin/sh\ncat > " + quoted(work / "printed") + "\n");
    fs::permissions(work / "bin/lp", fs::perms::owner_all);
    const auto run =
        runShell("PATH=" + quoted(work / "bin") + ":$PATH; " + shownCommand("FLIGHTPLAN_LPT1='|lp' flightplan-file"),
                 "LPT1:\n" + support::answers(support::code1234count5), work.path().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(support::contentsOf(work / "printed"), support::planFileBytes(support::code1234count5));
}

// On this build, which is up to date: the program starts without building.
TEST(ReadmeCommands, PlayStartsTheScreenProgram) {
    const auto run =
        runShell(source.string() + "/" + shownCommand("scripts/play"), support::answers(support::code1234count5),
                 source.string(), {{"FLIGHTPLAN_BUILD_DIR", support::buildFolder()}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, support::planScreenText(support::code1234count5));
}

TEST(ReadmeCommands, ScreenshotMakesItsPicture) {
    shownCommand("scripts/screenshot [code] [count]");
    expectPicture("scripts/screenshot", "docs/screen.png", {{"FLIGHTPLAN_BUILD_DIR", support::buildFolder()}});
}

// scripts/test runs scripts/package once, before the suite, and names the
// .deb in FLIGHTPLAN_DEB (release.Package tests its contents): it is where
// the README's apt line looks for it.
TEST(ReadmeCommands, PackageIsTheOneAptIsShown) {
    shownCommand("scripts/package");
    const std::string deb = variable("FLIGHTPLAN_DEB");
    if (deb.empty()) GTEST_SKIP() << "FLIGHTPLAN_DEB not set: scripts/test sets it";
    const std::string install = "sudo apt install ./";
    std::string pattern;
    for (const auto& command : support::readmeCommands(readme))
        if (command.command.rfind(install, 0) == 0) pattern = command.command.substr(install.size());
    ASSERT_FALSE(pattern.empty()) << "the README shows no apt install";
    const std::string relative = fs::relative(deb, source).string();
    EXPECT_EQ(fnmatch(pattern.c_str(), relative.c_str(), FNM_PATHNAME), 0) << relative << " against " << pattern;
}

// The README's lines on the release tree scripts/package made (the same
// options, so nothing is built again), installed without sudo into a prefix
// of the test's own, as the README says --prefix does.
TEST(ReadmeCommands, InstallFromABuild) {
    const std::string tree = variable("FLIGHTPLAN_RELEASE_BUILD");
    if (tree.empty()) GTEST_SKIP() << "FLIGHTPLAN_RELEASE_BUILD not set: scripts/test sets it";
    support::TempFolder prefix;
    const std::vector<std::string> lines = {
        shownCommand("cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DFLIGHTPLAN_TESTS=OFF "
                     "-DFLIGHTPLAN_BENCH=OFF"),
        shownCommand("cmake --build build-release"),
        shownCommand("sudo cmake --install build-release").substr(5) + " --prefix " + quoted(prefix / ""),
    };
    for (std::string line : lines) {
        line.replace(line.find("build-release"), 13, quoted(tree));
        const auto run = runShell(line, "", source.string());
        ASSERT_EQ(run.status, 0) << line << "\n" << run.out << run.err;
    }
    for (const char* installed : {"share/man/man1/flightplan-screen.1.gz", "share/man/man1/flightplan-file.1.gz",
                                  "share/doc/flightplan/README.md"})
        EXPECT_TRUE(fs::exists(prefix / installed)) << installed;

    const auto& plan = support::code1234count5;
    const auto bin = prefix / "bin/";
    const auto screen = runShell(quoted(bin + "flightplan-screen"), support::answers(plan), prefix.file(""));
    EXPECT_EQ(screen.status, 0) << screen.err;
    EXPECT_EQ(screen.out, support::planScreenText(plan));
    const auto file = runShell(quoted(bin + "flightplan-file"), "CONS:\n" + support::answers(plan), prefix.file(""));
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, support::planFileBytes(plan));
}

// The browser pass (scripts/test-web) runs these with FLIGHTPLAN_WEB_SITE
// naming the site it has built.
#define REQUIRE_WEB_PASS()                                                \
    if (variable("FLIGHTPLAN_WEB_SITE").empty())                          \
    GTEST_SKIP() << "FLIGHTPLAN_WEB_SITE not set: scripts/test-web sets " \
                    "it"

// What the server at `url` answers, through Python's own client.
std::string fetched(const std::string& url) {
    return support::runCommand({"python3", "-c",
                                "import sys, urllib.request\n"
                                "sys.stdout.buffer.write(urllib.request.urlopen(sys.argv[1], timeout=5).read())",
                                url})
        .out;
}

TEST(ReadmeWeb, ServesThePage) {
    REQUIRE_WEB_PASS();
    const std::string port = support::runCommand({"python3", "-c",
                                                  "import socket\ns = socket.socket()\ns.bind(('127.0.0.1', 0))\n"
                                                  "print(s.getsockname()[1], end='')"})
                                 .out;
    const std::string url = "http://127.0.0.1:" + port + "/";
    const std::string site = variable("FLIGHTPLAN_WEB_SITE");
    std::string page;
    Invocation invocation;
    invocation.argv = {(source / shownCommand("scripts/web")).string()};
    invocation.environment = {{"PORT", port}};
    invocation.limit = std::chrono::minutes(5);
    invocation.terminateWhen = [&](const Outcome& sofar) {
        if (sofar.out.find("serving on " + url) == std::string::npos) return false;
        page = fetched(url);
        return !page.empty();
    };
    const auto run = support::runProgram(invocation);
    EXPECT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(page, support::contentsOf(site + "/index.html"));
}

TEST(ReadmeWeb, ScreenshotMakesItsPicture) {
    REQUIRE_WEB_PASS();
    expectPicture(shownCommand("scripts/screenshot-web"), "docs/web-page.png", {});
}

}  // namespace
}  // namespace flightplan
