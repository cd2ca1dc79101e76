// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help of every vtptool subcommand, in one table: what `vtptool --help`,
// `vtptool CMD --help` and `vtptool help CMD` print, wrapped to the terminal.

#include <cstdio>
#include <string>
#include <vector>

struct CommandHelp {
    const char* name;
    const char* usage;    // the arguments after the name
    const char* summary;  // one sentence
    std::string options;  // lines "--opt VALUE<TAB>meaning, units, range", may be empty
    const char* example;  // the words after "vtptool "
    const char* exits;    // what the exit status means beyond the common ones
};

// The table, in the order the overview lists it.
const std::vector<CommandHelp>& AllHelp();
const CommandHelp* FindHelp(const std::string& name);

// Columns to wrap to: the terminal's width, 80 when out is not a terminal.
int HelpWidth(FILE* out);
// `text` wrapped to width, every line indented by indent (the first by first).
std::string WrapText(const std::string& text, int width, int indent, int first);

// The overview (the user's commands; all adds the developer commands) and
// the page of one subcommand.
void PrintOverview(FILE* out, bool all = false);
bool IsDeveloperCommand(const std::string& name);
void PrintCommandHelp(FILE* out, const CommandHelp& help);
// The command's options as the manual page's scdoc source lists them: the
// build puts this text into vtptool(1), so the page says what --help says.
void PrintCommandManual(FILE* out, const CommandHelp& help);
