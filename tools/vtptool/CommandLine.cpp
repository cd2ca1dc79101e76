// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "base/CInputGuard.h"
#include "tools/vtptool/CommandHelp.h"

namespace {

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string Quoted(const std::string& value)
{
    return "'" + value + "'";
}

} // namespace

// Builds the option table from the command's help text; a command with no help entry gets no
// options, so Parse then calls every option word unknown.
CommandLine::CommandLine(std::string command)
    : m_command(std::move(command))
{
    const CommandHelp* help = FindHelp(m_command);
    if (!help)
        return;
    std::istringstream lines(help->options);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // Only lines that begin with '-' and hold a tab declare options; headings and other lines
        // are skipped.
        if (line.empty() || line[0] != '-' || tab == std::string::npos)
            continue;
        Spec spec;
        std::vector<std::string> values;
        // Worked example: "-s, --size WxH<TAB>..." gives "-s", then "--size" moved to the front
        // because it is the long name, then the value word "WxH", so names are {"--size", "-s"}
        // with one value.
        for (std::string word : Words(line.substr(0, tab))) {
            const bool more = !word.empty() && word.back() == ',';
            if (more)
                word.pop_back();
            // Once a value word has been seen, every later word is a value even if it starts with
            // '-'; a lone "-" is also a value.
            if (word.size() > 1 && word[0] == '-' && values.empty()) {
                // The long name first: it is the one the command asks for.
                if (word.rfind("--", 0) == 0 && !spec.names.empty() && spec.names[0].rfind("--", 0) != 0)
                    spec.names.insert(spec.names.begin(), word);
                else
                    spec.names.push_back(word);
            } else {
                values.push_back(word);
            }
        }
        // The count of value words is how many arguments Parse takes after the option's name.
        spec.values = values.size();
        for (const std::string& v : values)
            spec.valueWords += (spec.valueWords.empty() ? "" : " ") + v;
        // The phrase is looked for only in the meaning, after the tab, not in the names or value
        // words.
        spec.repeatable = line.find("may be repeated", tab) != std::string::npos;
        m_specs.push_back(std::move(spec));
    }
}

// Linear search over every name of every spec; the first match wins, so a name declared on two
// help lines resolves to the earlier one.
const CommandLine::Spec* CommandLine::Find(const std::string& word) const
{
    for (const Spec& spec : m_specs)
        for (const std::string& name : spec.names)
            if (name == word)
                return &spec;
    return nullptr;
}

// A name missing from the help is reported on stderr as internal, and the null spec it returns
// matches no use, so Has then answers false and Values answers empty.
const CommandLine::Spec* CommandLine::Known(const std::string& name) const
{
    const Spec* spec = Find(name);
    if (!spec)
        std::fprintf(stderr, "vtptool %s: internal: %s is not in the help\n", m_command.c_str(), name.c_str());
    return spec;
}

bool CommandLine::Parse(const CommandArgs& args, size_t least, size_t most)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // A one-character word such as "-", a word not starting with '-', and every word after
        // "--" are operands, kept in order.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            m_operands.push_back(word);
            continue;
        }
        std::string name = word;
        std::vector<std::string> values;
        // Only long options split at '=': "--steps=30" gives the name "--steps" and the value
        // "30", while "-s=3" stays whole and is looked up as a name.
        const size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        if (equals != std::string::npos)
            name = word.substr(0, equals);
        const Spec* spec = Find(name);
        if (!spec) {
            Usage("unknown option " + Quoted(name));
            return false;
        }
        if (equals != std::string::npos) {
            // The '=' form carries exactly one value, so it is refused for options declared with
            // none or with several.
            if (spec->values != 1) {
                Usage(spec->values == 0 ? name + " takes no value"
                                        : name + " takes " + std::to_string(spec->values) + " values: " + name + " "
                                              + spec->valueWords);
                return false;
            }
            values.push_back(word.substr(equals + 1));
        } else {
            // Example: for args {"--steps", "30"} at i=0, 2-0-1 = 1 word remains, enough for one
            // value; "--steps" alone leaves 0 and fails.
            if (args.size() - i - 1 < spec->values) {
                Usage(name + " needs " + (spec->values == 1 ? "a value" : std::to_string(spec->values) + " values") + ": "
                      + name + " " + spec->valueWords);
                return false;
            }
            // The next values words are taken whatever they look like, so "--offset -5" gets the
            // value "-5"; i then skips past them.
            values.assign(args.begin() + long(i) + 1, args.begin() + long(i + 1 + spec->values));
            i += spec->values;
        }
        m_uses.push_back({ spec, std::move(values) });
    }
    // Operand counts are checked only after every word, so an unknown option is reported before a
    // surplus or missing operand.
    if (m_operands.size() > most) {
        Usage("unexpected " + Quoted(m_operands[most]));
        return false;
    }
    if (m_operands.size() < least) {
        const CommandHelp* help = FindHelp(m_command);
        Usage(std::string("wrong usage: needs ") + (help ? help->usage : "more arguments"));
        return false;
    }
    return true;
}

bool CommandLine::Has(const std::string& name) const
{
    const Spec* spec = Known(name);
    for (const Use& use : m_uses)
        if (use.spec == spec)
            return true;
    return false;
}

const std::vector<std::string>& CommandLine::Values(const std::string& name) const
{
    // The static empty vector keeps the returned reference valid when the option was not given.
    static const std::vector<std::string> none;
    const Spec* spec = Known(name);
    // Walks the uses from the end so the last one wins: "--steps 10 --steps 20" gives {"20"}.
    for (auto use = m_uses.rbegin(); use != m_uses.rend(); ++use)
        if (use->spec == spec)
            return use->values;
    return none;
}

std::vector<std::vector<std::string>> CommandLine::Uses(const std::string& name) const
{
    std::vector<std::vector<std::string>> uses;
    const Spec* spec = Known(name);
    for (const Use& use : m_uses)
        if (use.spec == spec)
            uses.push_back(use.values);
    return uses;
}

bool CommandLine::Bad(const std::string& name, const std::string& range, const std::string& value)
{
    // A two-value option names the value meant ("--light STRENGTH").
    std::string what = name;
    // The value is matched by address, not text, so it names its word only when it is a reference
    // into the vector Values returns, as Int, Float, Size and Choice pass.
    if (const Spec* spec = Find(name); spec && spec->values > 1) {
        const std::vector<std::string>& values = Values(name);
        const std::vector<std::string> words = Words(spec->valueWords);
        for (size_t k = 0; k < values.size() && k < words.size(); ++k)
            if (&values[k] == &value)
                what += " " + words[k];
    }
    Usage(what + " takes " + range + ", not " + Quoted(value));
    return false;
}

bool CommandLine::ToInt(const std::string& s, int lo, int hi, int& out)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The empty check is needed because strtol on "" returns 0 with end at the terminator; *end
    // refuses trailing text such as "12x", and ERANGE refuses a long overflow before it is
    // narrowed to int.
    if (s.empty() || *end || errno == ERANGE || v < lo || v > hi)
        return false;
    out = int(v);
    return true;
}

bool CommandLine::Int(const std::string& name, int lo, int hi, int& out, size_t index)
{
    const std::vector<std::string>& values = Values(name);
    // An absent option or an index past its values leaves out unchanged, and the answer is false
    // only if a message was already printed, so a chain of checks stops at the first failure.
    if (values.size() <= index)
        return !m_failed;
    if (!ToInt(values[index], lo, hi, out))
        return Bad(name, std::to_string(lo) + " to " + std::to_string(hi), values[index]);
    return true;
}

bool CommandLine::IntOperand(size_t index, const std::string& name, int lo, int hi, int& out)
{
    // After a failure the operand is not checked again, so only one message is ever printed.
    if (index >= m_operands.size() || m_failed)
        return !m_failed;
    if (!ToInt(m_operands[index], lo, hi, out)) {
        Usage(name + " takes " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + Quoted(m_operands[index]));
        return false;
    }
    return true;
}

static std::string Figure(float v)
{
    char buf[32];
    // %g keeps bounds short in messages: 0.5 prints "0.5", 10000 prints "10000", 1000000 prints
    // "1e+06".
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

bool CommandLine::Float(const std::string& name, float lo, float hi, float& out, size_t index)
{
    const std::vector<std::string>& values = Values(name);
    if (values.size() <= index)
        return !m_failed;
    const std::string& s = values[index];
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // strtof accepts "inf" and "nan"; isfinite refuses both, and a NaN would otherwise pass both
    // range comparisons.
    if (s.empty() || *end || !std::isfinite(v) || v < lo || v > hi)
        return Bad(name, Figure(lo) + " to " + Figure(hi), s);
    out = v;
    return true;
}

bool CommandLine::Size(const std::string& name, int maxSide, int& width, int& height)
{
    const std::vector<std::string>& values = Values(name);
    if (values.empty())
        return !m_failed;
    int w = 0, h = 0;
    char tail = 0;
    // sscanf answers 2 only when nothing follows the height: "640x480" gives 2, "640x480px" gives
    // 3 and "640" gives 1, so only the first is taken.
    if (std::sscanf(values[0].c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > maxSide || h > maxSide)
        return Bad(name, "WxH with each side 1 to " + std::to_string(maxSide), values[0]);
    width = w;
    height = h;
    return true;
}

bool CommandLine::Choice(const std::string& name, const std::vector<std::string>& words, bool numbered, int& out,
                         const std::string& hint, size_t index)
{
    const std::vector<std::string>& values = Values(name);
    if (values.size() <= index)
        return !m_failed;
    const std::string& s = values[index];
    // An exact word wins first and gives the word's index.
    for (size_t n = 0; n < words.size(); ++n) {
        if (s == words[n]) {
            out = int(n);
            return true;
        }
    }
    if (numbered) {
        char* end = nullptr;
        const long v = std::strtol(s.c_str(), &end, 10);
        // With numbered set, a plain decimal index into words is taken too: for three words, "2"
        // is accepted and "3" or "-1" refused.
        if (!s.empty() && !*end && v >= 0 && v < long(words.size())) {
            out = int(v);
            return true;
        }
    }
    std::string range;
    if (!hint.empty()) {
        range = numbered ? "a name or a number 0 to " + std::to_string(words.size() - 1) + " (" + hint + ")" : hint;
    } else {
        // Without a hint every word is listed: {"a", "b", "c"} gives "a, b or c".
        for (size_t n = 0; n < words.size(); ++n)
            range += (n == 0 ? "" : n + 1 == words.size() ? " or " : ", ") + words[n];
    }
    return Bad(name, range, s);
}

bool CommandLine::Text(const std::string& name, std::string& out, size_t index)
{
    const std::vector<std::string>& values = Values(name);
    // Out is set only when the value exists; the answer still reports an earlier failure.
    if (values.size() > index)
        out = values[index];
    return !m_failed;
}

int CommandLine::Usage(const std::string& message)
{
    if (!m_failed)
        std::fprintf(stderr, "vtptool %s: %s (see vtptool %s --help)\n", m_command.c_str(), message.c_str(),
                     m_command.c_str());
    // Setting m_failed makes later Int, Float, Choice, Text and IntOperand calls answer false, and
    // answering kUsageExit lets callers write return line.Usage(...).
    m_failed = true;
    return kUsageExit;
}

bool CommandLine::Apart(const std::string& output, const std::vector<std::string>& inputs) const
{
    // "-" is standard output, which no input file can be.
    if (output == "-")
        return true;
    for (const std::string& input : inputs) {
        // Inputs named "-" are standard input and are skipped.
        if (input != "-" && CInputGuard::SameFile(output, input)) {
            std::fprintf(stderr, "vtptool %s: will not write over an input: %s: it is the same file as %s\n",
                         m_command.c_str(), output.c_str(), input.c_str());
            return false;
        }
    }
    return true;
}
