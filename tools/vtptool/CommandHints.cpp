// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool hints: a project's nose and ear hints written as a hints file
// (the text `build --hints` reads), so hints placed automatically or in the
// program can be looked at, edited and built with again. Every number is
// written to the precision it is stored at, so building with the file gives
// the same head.

#include <cstdio>
#include <string>

#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"
#include "face/CEarHint.h"
#include "face/CNoseHint.h"
#include "model/CVArray.h"
#include "project/CFaceProject.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

namespace {

void AddLines(std::string& text, const char* name, const CHint* hint)
{
    const CVArray* points = hint && hint->IsSet() ? hint->GetPointList() : nullptr;
    for (int i = 0; points && i < int(points->GetSize()); ++i) {
        const CVertex& p = (*points)[i];
        char line[160];
        std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g %.9g\n", name, double(p.x), double(p.y), double(p.z),
                      double(p.sideY));
        text += line;
    }
}

} // namespace

int RunHints(const CommandArgs& args)
{
    CommandLine line("hints");
    if (!line.Parse(args, 2, 2))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    const std::string& out = line.Operand(1);
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;
    CFaceProject project;
    project.New(0);
    if (!project.Load(in))
        return Diagnostics::Fail("hints", "loading the project failed",
                                 project.GetStatus() ? project.GetStatus() : ERR_FILE_READ);
    std::string text = "# Hints of " + in + "\n"
                       "# NAME FX FY SX SY: front x, front y, side x (z), side y in photo pixels, y down.\n";
    const size_t header = text.size();
    AddLines(text, "nose", project.GetNoseHint());
    AddLines(text, "ear1", project.GetRightEarHint()); // the person's right ear, on the front photo's left
    AddLines(text, "ear2", project.GetLeftEarHint());
    if (text.size() == header)
        return Diagnostics::Fail("hints", "writing the hints failed", in + ": the project has no hints", 1);
    if (const int result = CFileTarget::WriteBytes(out, text.data(), text.size()))
        return Diagnostics::Fail("hints", "writing the hints failed", result);
    return 0;
}
