// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How every vtptool command reads its words, so they all take them the same
// way: options anywhere on the line, "--opt=value" for an option of one
// value, "--" ending the options, "-" an operand (standard output), each
// bad word named once and the command ended with status 64.
//
// The options a command takes are read from its help (CommandHelp.cpp):
// each help line "--name[, --other] VALUE...<TAB>meaning" declares an option
// with one value per word after its names, so the help, the completions
// (which read the help) and the parser never disagree. An option whose
// meaning says "may be repeated" keeps every use; any other keeps the last.
//
//   CommandLine line("render");
//   if (!line.Parse(args, 2, 2))
//       return kUsageExit;
//   int steps = 25;
//   if (!line.Int("--steps", 1, 10000, steps))
//       return kUsageExit;

#include <string>
#include <vector>

#include "tools/vtptool/Commands.h"

class CommandLine {
public:
    explicit CommandLine(std::string command);

    // Splits args into options and operands and checks that there are
    // least..most operands; false after one message.
    bool Parse(const CommandArgs& args, size_t least, size_t most);

    const std::vector<std::string>& Operands() const { return m_operands; }
    const std::string& Operand(size_t index) const { return m_operands.at(index); }
    // Whether the command's help declares the option at all.
    bool Takes(const std::string& name) const { return Find(name) != nullptr; }
    bool Has(const std::string& name) const;
    // The values of the last use of name (empty when not given).
    const std::vector<std::string>& Values(const std::string& name) const;
    // The values of every use, in order (for repeatable options).
    std::vector<std::vector<std::string>> Uses(const std::string& name) const;

    // Typed values of the last use. True when the option is absent (out
    // unchanged) or its value is in range; false after naming the option,
    // the range and the value.
    bool Int(const std::string& name, int lo, int hi, int& out, size_t index = 0);
    bool Float(const std::string& name, float lo, float hi, float& out, size_t index = 0);
    // WxH, each side 1..maxSide.
    bool Size(const std::string& name, int maxSide, int& width, int& height);
    // One of the words, or the number of one (when numbered); hint says
    // where the words are listed.
    bool Choice(const std::string& name, const std::vector<std::string>& words, bool numbered, int& out,
                const std::string& hint = "", size_t index = 0);
    bool Text(const std::string& name, std::string& out, size_t index = 0);
    // An operand that is a number (SIZE, SLOT), named as the help names it.
    bool IntOperand(size_t index, const std::string& name, int lo, int hi, int& out);

    // Prints "vtptool COMMAND: message (see vtptool COMMAND --help)" unless
    // a message was printed already; answers kUsageExit.
    int Usage(const std::string& message);
    bool Failed() const { return m_failed; }
    const std::string& Command() const { return m_command; }

    // An output that is the same file as one of the inputs would destroy
    // it: false after saying so (exit with ERR_FILE_NAME). Names that do
    // not exist yet, and "-", are never the same file. (The writing route
    // refuses such an output anyway; this says so before any work.)
    bool Apart(const std::string& output, const std::vector<std::string>& inputs) const;

private:
    struct Spec {
        std::vector<std::string> names; // the first is the one Has() and Values() take
        size_t values = 0;
        std::string valueWords;         // "WxH", for messages
        bool repeatable = false;
    };
    struct Use {
        const Spec* spec;
        std::vector<std::string> values;
    };
    const Spec* Find(const std::string& word) const;
    const Spec* Known(const std::string& name) const;
    bool Bad(const std::string& name, const std::string& range, const std::string& value);
    static bool ToInt(const std::string& s, int lo, int hi, int& out);

    std::string m_command;
    std::vector<Spec> m_specs;
    std::vector<Use> m_uses;
    std::vector<std::string> m_operands;
    bool m_failed = false;
};
