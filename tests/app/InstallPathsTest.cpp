// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program finds its container and clips: beside itself in the
// build tree, under <prefix>/share/vtplus once installed; and the package's
// system-wide file type, which makes the per-user registration stand down.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/CInstallPaths.h"

// Tests how the program finds its container file and resource folder from the program's own path,
// and when the system-wide file type counts as installed. Touch builds the file layout for each
// case inside a fresh temporary folder, so the cases never see each other's files. The container
// is looked for beside the program first, then in the installed data folder, and the resource
// folder follows whichever one is found. The file type needs both of its files in a single folder.
static void Touch(const QString& path)
{
    // Cuts the path at its last slash to get the parent folder, and creates every missing folder
    // on the way; the empty file is then created by opening it for writing.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(InstallPaths, ContainerBesideProgramElseInstalledDataFolder)
{
    struct Case {
        const char* name;
        const char* program;
        std::vector<const char*> files;
        const char* container;
        const char* resourceDir;
    };
    const Case cases[] = {
        { "build tree", "build/app/VTPlus", { "build/app/VTPlus.xrf", "build/app/htlf_med.vta" },
          "build/app/VTPlus.xrf", "build/app" },
        { "installed", "usr/bin/vtplus", { "usr/share/vtplus/VTPlus.xrf" }, "usr/share/vtplus/VTPlus.xrf",
          "usr/share/vtplus" },
        { "beside wins over installed", "usr/bin/vtplus", { "usr/bin/vtplus.xrf", "usr/share/vtplus/VTPlus.xrf" },
          "usr/bin/vtplus.xrf", "usr/bin" },
        { "nowhere: the name beside, for the message", "opt/vt/vtplus", {}, "opt/vt/vtplus.xrf", "opt/vt" },
    };
    // Each case gets its own temporary root, removed when the loop turns, and every path is built
    // on that root.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString base = root.path() + QLatin1Char('/');
        for (const char* file : c.files)
            Touch(base + QLatin1String(file));
        const QString program = base + QLatin1String(c.program);
        // With nothing present, the path beside the program is still returned, so a message can
        // name it.
        EXPECT_EQ(CInstallPaths::ContainerFor(program), base + QLatin1String(c.container));
        EXPECT_EQ(CInstallPaths::ResourceDir(program), base + QLatin1String(c.resourceDir));
    }
}

TEST(InstallPaths, SystemFileTypeNeedsBothTypeAndEntry)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString empty = root.path() + QStringLiteral("/empty");
    const QString half = root.path() + QStringLiteral("/half");
    const QString package = root.path() + QStringLiteral("/package");
    Touch(half + QStringLiteral("/mime/packages/vtplus.xml"));
    Touch(package + QStringLiteral("/mime/packages/vtplus.xml"));
    Touch(package + QStringLiteral("/applications/vtplus.desktop"));

    // half has only the type file and no desktop entry, so it does not count even though it is in
    // the list.
    EXPECT_FALSE(CInstallPaths::SystemFileTypeInstalled({ empty, half }));
    EXPECT_TRUE(CInstallPaths::SystemFileTypeInstalled({ empty, package }));
}
