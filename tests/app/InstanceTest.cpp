// SPDX-License-Identifier: GPL-3.0-or-later
// Two starts of the program: the second hands its file to the first and
// ends; a first that does not answer leaves the file to the second. The
// second start is the real program; this test plays the first.

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

#include "app/shell/CInstanceChannel.h"
#include "app/shell/CVTPlusApp.h"
#include "project/CFaceProject.h"
#include "platform/CInstanceLock.h"

namespace {

class InstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A runtime folder of this test alone: tests run side by side.
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_oldRuntime); }

    // Starts the program with a file and runs the event loop until it ends.
    int RunSecond(const QString& file, QString& output, int handOverMs)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_dir.path());
        env.insert("XDG_CONFIG_HOME", m_dir.path() + "/config");
        env.insert("XDG_DATA_HOME", m_dir.path() + "/data");
        env.insert("XDG_STATE_HOME", m_dir.path() + "/state");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VTPLUS_NO_FILE_TYPE", "1");
        env.insert("VTPLUS_QUIT_AFTER_START", "1");
        env.insert("VTPLUS_HANDOVER_TIMEOUT_MS", QString::number(handOverMs));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        process.start(QStringLiteral(VT_BINARY_DIR "/app/VTPlus"), { file });
        if (!process.waitForStarted())
            return -1;
        loop.exec();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return -2;
        }
        output = QString::fromUtf8(process.readAll());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldRuntime;
};

} // namespace

TEST_F(InstanceTest, SecondStartHandsItsFileToTheFirst)
{
    CInstanceLock lock(CVTPlusApp::kInstanceName);
    ASSERT_TRUE(lock.TryLock());
    CInstanceChannel channel;
    ASSERT_TRUE(channel.Listen(QString::fromLatin1(CVTPlusApp::kInstanceName)));
    QStringList asked;
    QObject::connect(&channel, &CInstanceChannel::OpenRequested, [&](const QString& path) { asked << path; });

    // A relative name reaches the first start as an absolute path.
    QDir::setCurrent(m_dir.path());
    QString output;
    EXPECT_EQ(RunSecond(QStringLiteral("my head.vtp"), output, 5000), 0) << qPrintable(output);
    EXPECT_EQ(asked, QStringList { m_dir.path() + QStringLiteral("/my head.vtp") });
    EXPECT_FALSE(output.contains(QStringLiteral("first paint"))) << "the second start showed a window";
}

TEST_F(InstanceTest, AFirstThatDoesNotAnswerLeavesTheFileHere)
{
    CInstanceLock lock(CVTPlusApp::kInstanceName);
    ASSERT_TRUE(lock.TryLock());
    // Listening, but never reading: connections are taken and left hanging.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(CInstanceChannel::SocketPath(QString::fromLatin1(CVTPlusApp::kInstanceName))));

    const QString file = m_dir.path() + QStringLiteral("/here.vtp");
    CFaceProject project;
    project.New(0);
    ASSERT_TRUE(project.Save(file.toStdString()));
    QString output;
    EXPECT_EQ(RunSecond(file, output, 300), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("does not answer"))) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("Opened ") + file)) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("first paint"))) << qPrintable(output);
}

TEST_F(InstanceTest, ChannelCarriesPathsBothWays)
{
    // In one process the first start's answer needs the event loop, so the
    // second start runs on a thread.
    CInstanceChannel channel;
    const QString name = QStringLiteral("VTPLUSTEST");
    ASSERT_TRUE(channel.Listen(name));
    QStringList asked;
    QObject::connect(&channel, &CInstanceChannel::OpenRequested, [&](const QString& path) { asked << path; });
    for (const QString& path : { QStringLiteral("/a/b c.vtp"), QString(), QStringLiteral("/ü/ß.vtp") }) {
        SCOPED_TRACE(qPrintable(path));
        bool handed = false;
        std::thread second([&] { handed = CInstanceChannel::HandOver(name, path, 5000); });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!asked.isEmpty())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        second.join();
        EXPECT_TRUE(handed);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], path.isEmpty() ? QString() : path);
        asked.clear();
    }
    // Nobody listening: no hand-over.
    EXPECT_FALSE(CInstanceChannel::HandOver(QStringLiteral("VTPLUSNOBODY"), QStringLiteral("/x.vtp"), 200));
}
