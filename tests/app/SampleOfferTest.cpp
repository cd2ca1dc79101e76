// SPDX-License-Identifier: GPL-3.0-or-later
// The sample offered on a first start: found where the package installs it,
// offered only when nothing else is to be shown.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/CInstallPaths.h"
#include "app/shell/CSampleOffer.h"

static void Touch(const QString& path)
{
    // The last path component is dropped to get the directory: for ".../usr/bin/vtplus" that is
    // ".../usr/bin".
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The layout copies an install under a prefix: the binary in bin and the container in
// share/vtplus; the sample is only found once samples/sample.vtp exists there.
TEST(SampleOffer, FoundBesideTheInstalledContainer)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.path() + QStringLiteral("/usr");
    Touch(prefix + QStringLiteral("/bin/vtplus"));
    Touch(prefix + QStringLiteral("/share/vtplus/") + QLatin1String(CInstallPaths::kContainerName));
    EXPECT_TRUE(CSampleOffer::SampleFor(prefix + QStringLiteral("/bin/vtplus")).isEmpty()) << "no sample installed";
    Touch(prefix + QStringLiteral("/share/vtplus/samples/sample.vtp"));
    EXPECT_EQ(CSampleOffer::SampleFor(prefix + QStringLiteral("/bin/vtplus")),
              prefix + QStringLiteral("/share/vtplus/samples/sample.vtp"));
}

TEST(SampleOffer, OnlyAFirstStartWithNothingToShowIsOffered)
{
    const QString sample = QStringLiteral("/usr/share/vtplus/samples/sample.vtp");
    struct Case {
        const char* what;
        bool firstStart;
        const char* commandLine;
        bool shown;
        QString sample;
        bool offered;
    } cases[] = {
        { "first start, empty room", true, "", false, sample, true },
        { "first start, blank command line", true, "  ", false, sample, true },
        { "a later start", false, "", false, sample, false },
        { "a project named", true, "head.vtp", false, sample, false },
        { "a project restored", true, "", true, sample, false },
        { "no sample installed", true, "", false, QString(), false },
    };
    // Only the first two rows are offered: a command line of spaces counts as empty, and an empty
    // sample path is never offered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString offered = CSampleOffer::ToOffer(c.firstStart, QLatin1String(c.commandLine), c.shown, c.sample);
        // Not offered means an empty QString; offered means the sample path passed in.
        EXPECT_EQ(offered, c.offered ? sample : QString());
    }
}
