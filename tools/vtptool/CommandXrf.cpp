// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool xrf: looks into a resource container. Failures exit with the
// container's result code (16 no entry, 2 unreadable, 3 bad container ...).

#include <algorithm>
#include <cstdio>

#include "container/CXRFile.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"

// Prints the one-line usage error and answers kUsageExit (64), which lies outside the container's
// result codes, so a caller can tell wrong words from a bad container.
static int Usage()
{
    std::fprintf(stderr, "vtptool xrf: wrong usage: needs list|text|class|check|png FILE [NAME [OUT]] (see vtptool xrf "
                         "--help)\n");
    return kUsageExit;
}

// Reports a container failure and passes its code through unchanged, so the process exits with the
// container's own result.
static int Fail(int code, const std::string& what)
{
    std::fprintf(stderr, "vtptool xrf: %s (result %d)\n", what.c_str(), code);
    return code;
}

int RunXrf(const CommandArgs& words)
{
    CommandLine line("xrf");
    if (!line.Parse(words, 2, 4))
        return kUsageExit;
    const CommandArgs& args = line.Operands();
    if (args.size() < 2)
        return Usage();
    const std::string& verb = args[0];
    // check and png are handed off before the list/text/class test; with the wrong operand count
    // they fall through to that test and end in Usage, e.g. "check FILE NAME" has three operands
    // and check is neither list nor a name verb.
    if (verb == "check" && args.size() == 2)
        return RunXrfCheck(args[1]);
    if (verb == "png" && args.size() == 4)
        return RunXrfPng(args[1], args[2], args[3]);
    // text and class take exactly three operands (verb, FILE, NAME), list exactly two.
    const bool needsName = verb == "text" || verb == "class";
    if (!(verb == "list" || needsName) || args.size() != (needsName ? 3u : 2u))
        return Usage();

    CXRFile file;
    if (int rc = file.Open(args[1]); rc != CXRFile::Ok)
        return Fail(rc, args[1] + ": cannot open the container");

    if (verb == "list") {
        auto entries = file.Entries();
        // Sorted by name so the listing is the same from run to run, whatever order Entries()
        // answers in.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [name, e] : entries)
            std::printf("%s %u %u %u\n", name.c_str(), e.m_kind, e.m_packer, e.m_size);
        return 0;
    }

    const std::string& name = args[2];
    CXRFile::Item item;
    if (int rc = file.LoadObject(name, item); rc != CXRFile::Ok)
        return Fail(rc, "\"" + name + "\" cannot be loaded");
    if (verb == "text") {
        // text and class load the same item and differ only in which alternative of the variant
        // they accept; the other alternative is a WrongKind failure.
        const auto* text = std::get_if<std::string>(&item);
        if (!text)
            return Fail(CXRFile::WrongKind, "\"" + name + "\" is an object, not a text");
        std::fwrite(text->data(), 1, text->size(), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    const auto* object = std::get_if<std::shared_ptr<CSerialObject>>(&item);
    if (!object)
        return Fail(CXRFile::WrongKind, "\"" + name + "\" is a text, not an object");
    std::printf("%s\n", (*object)->GetClassInfo().name.c_str());
    return 0;
}
