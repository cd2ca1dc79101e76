// SPDX-License-Identifier: GPL-3.0-or-later
// The README says what the tree does: its Layout table is the stack the
// build checks (scripts/check-layers --list), and its quick start is the one
// the manual page and the build command's help give, none of whose commands
// writes over one of its inputs.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/files/ToolRun.h"

using namespace files_test;

namespace {

// Splits a comma-separated list into a set of words trimmed of spaces, dropping empty pieces and a
// lone "-"; for example " core, io , -" gives {"core", "io"}. Being a set, it ignores the order of
// the uses and any repeated word.
std::set<std::string> Split(const std::string& list)
{
    std::set<std::string> words;
    std::istringstream in(list);
    for (std::string w; std::getline(in, w, ',');) {
        const size_t first = w.find_first_not_of(' ');
        if (first != std::string::npos && w.substr(first) != "-")
            words.insert(w.substr(first, w.find_last_not_of(' ') - first + 1));
    }
    return words;
}

// Runs the command through the shell and collects its standard output; its exit status is ignored,
// and a command that cannot be started gives an empty string.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            text.append(buf, n);
        ::pclose(pipe);
    }
    return text;
}

std::string Readme()
{
    return ReadAll(std::string(VT_SOURCE_DIR) + "/README.md");
}

} // namespace

// The layer script's list has lines like "3 core: base, io"; only folder names made of lowercase
// letters match, so "app/..." lines are left to the next test.
TEST(ReadmeLayout, TheTableIsTheStackTheBuildChecks)
{
    const std::string stack = Output("python3 '" + std::string(VT_SOURCE_DIR) + "/scripts/check-layers' --list");
    std::vector<std::pair<std::string, std::set<std::string>>> built;
    const std::regex line("^[0-9]+ ([a-z]+): (.*)$");
    std::istringstream in(stack);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line))
            built.emplace_back(m[1], Split(m[2]));
    }
    // Without this floor, a script that fails or prints nothing would compare two empty lists and
    // pass.
    ASSERT_GT(built.size(), 10u) << stack;

    std::vector<std::pair<std::string, std::set<std::string>>> table;
    // A row matches when its first cell is a backticked folder with a trailing slash; the middle
    // cell is skipped and the last cell holds the uses, split as the script's are.
    const std::regex row("^\\| `([a-z]+)/` \\| [^|]* \\| ([^|]*) \\|$");
    std::istringstream readme(Readme());
    for (std::string l; std::getline(readme, l);) {
        std::smatch m;
        // The tools row is left out of the comparison.
        if (std::regex_match(l, m, row) && m[1] != "tools")
            table.emplace_back(m[1], Split(m[2]));
    }
    // The same folders with the same uses, in the same order.
    ASSERT_EQ(table.size(), built.size());
    // Rows are compared by position, so the README must list the folders in the script's order,
    // while each folder's uses are compared as sets.
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].first, built[i].first) << "row " << i;
        EXPECT_EQ(table[i].second, built[i].second) << table[i].first;
    }
}

TEST(ReadmeLayout, ThePartsTableIsTheProgramsStack)
{
    const std::string stack = Output("python3 '" + std::string(VT_SOURCE_DIR) + "/scripts/check-layers' --list");
    std::vector<std::pair<std::string, std::set<std::string>>> built;
    // Same parse as the previous test, but only for the "app/" lines.
    const std::regex line("^[0-9]+ (app/[a-z]+): (.*)$");
    std::istringstream in(stack);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line))
            built.emplace_back(m[1], Split(m[2]));
    }
    ASSERT_GT(built.size(), 5u) << stack;

    std::vector<std::pair<std::string, std::set<std::string>>> table;
    const std::regex row("^\\| `(app/[a-z]+)/` \\| [^|]* \\| ([^|]*) \\|$");
    std::istringstream readme(Readme());
    for (std::string l; std::getline(readme, l);) {
        std::smatch m;
        if (std::regex_match(l, m, row))
            table.emplace_back(m[1], Split(m[2]));
    }
    ASSERT_EQ(table.size(), built.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].first, built[i].first) << "row " << i;
        EXPECT_EQ(table[i].second, built[i].second) << table[i].first;
    }
}

// One build command line must appear verbatim in the README, the manual page source and the build
// command's help output.
TEST(ReadmeLayout, TheQuickStartIsTheSameEverywhereAndKeepsItsInputs)
{
    const std::string build = "build --front me-front.png --side me-side.png --hints me.txt me.vtp";
    const std::string readme = Readme();
    const std::string manual = ReadAll(std::string(VT_SOURCE_DIR) + "/packaging/man/vtptool.1.scd");
    const std::string help = Output("'" + Vtptool() + "' build --help");
    EXPECT_NE(readme.find("vtptool " + build), std::string::npos);
    EXPECT_NE(manual.find("vtptool " + build), std::string::npos);
    EXPECT_NE(help.find("vtptool " + build), std::string::npos) << help;
    // The photos are read, never written: no later line of the quick start
    // names them.
    const size_t start = readme.find("vtptool " + build);
    // The block runs from the build command to the next code fence; with no fence, find gives npos
    // and the block runs to the end of the README.
    const std::string block = readme.substr(start, readme.find("```", start) - start);
    for (const char* photo : { "me-front.png", "me-side.png", "me.txt" }) {
        // Starting at the first newline skips the build line itself, which names the photos as
        // inputs.
        const std::string rest = block.substr(block.find('\n'));
        EXPECT_EQ(rest.find(photo), std::string::npos) << photo << " is written by a later line";
    }
    // The quick start must also name the still image.
    EXPECT_NE(block.find("me-still.png"), std::string::npos);
}
