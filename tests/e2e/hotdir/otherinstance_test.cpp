// The real program in hot directory mode while another Orvalis of other settings runs on
// the same machine: only instances that share the work folder hold the hot directory back.
#include "base/lang/languagestrings.h"
#include "base/platform/process.h"
#include "base/platform/programfile.h"
#include "base/printer/printernames.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"
#include "testenv.h"
#include "chaininprocess.h"
#include "toolrunner.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Builds the executable's path from the compile-time program folder, so the test starts the
// freshly built program and not one found on the PATH.
QString Program()
{
    return QStringLiteral(ORVALIS_PROGRAM_DIR "/orvalis");
}

} // namespace

TEST(HotdirOtherInstance, AnUnrelatedOrvalisOfOtherSettingsDoesNotStopTheHotDirectory)
{
    QString worldError;
    // Every later step depends on this setup, so the test stops here and prints the reason if it
    // fails.
    ASSERT_TRUE(PrepareChainInProcess(&worldError)) << worldError.toStdString();
    const QString root = TestEnvironment::root() + QStringLiteral("/other-instance");
    const QString in = root + QStringLiteral("/in");
    const QString out = root + QStringLiteral("/books");
    const QString logs = root + QStringLiteral("/logs");
    // mkpath also succeeds when a folder is left from an earlier run, so a rerun does not fail
    // here.
    for (const QString &folder : {in, out, logs})
        ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The settings are written inside their own block, so this session has ended before either
        // program starts and reads them.
        SettingsSession settings;
        SecuritySet->hAutoRuntype = 2;
        // The started instance watches the in folder, writes books to the out folder and keeps its
        // log in the logs folder; the test waits on that log below.
        SecuritySet->hdIndir = in;
        SecuritySet->hdoutDir = out;
        SecuritySet->hdlogfile = logs;
        // If saving fails, the instance would start with other settings and never watch the in
        // folder.
        ASSERT_TRUE(SecuritySet->SaveToRegistry());
    }

    // Another user's setup of Orvalis: its own configuration, data, runtime and temporary
    // folders, so its own work folder and its own single-instance lock.
    QTemporaryDir otherHome;
    QProcessEnvironment otherEnvironment = QProcessEnvironment::systemEnvironment();
    // Each variable points to a folder of its own under the temporary home. The owner-only mode
    // matches what the XDG base directory rules require of a runtime folder.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const QString folder = otherHome.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        otherEnvironment.insert(QString::fromLatin1(name), folder);
    }
    // The offscreen platform lets the window start without a display.
    otherEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess other;
    other.setProcessEnvironment(otherEnvironment);
    other.start(Program(), {});
    // This wait only confirms the launch, not that the program is ready.
    ASSERT_TRUE(other.waitForStarted(10000));

    // This instance keeps the real environment, so it reads the settings saved above.
    QProcessEnvironment ownEnvironment = QProcessEnvironment::systemEnvironment();
    ownEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess instance;
    instance.setProcessEnvironment(ownEnvironment);
    instance.start(Program(), {});
    ASSERT_TRUE(instance.waitForStarted(10000));
    // The service runs once the start entry is in today's log.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QDir(logs).entryList(QDir::Files).isEmpty(); }, 60000));
    // Had the other program already exited, the test would pass without two instances running at
    // once.
    ASSERT_EQ(other.state(), QProcess::Running) << "the other Orvalis ended by itself";

    // Dropping the document into the watched folder is what the hot directory service reacts to.
    QFile::copy(QStringLiteral(ORVALIS_CORPUS_DIR "/textract/txt/standardized_text.txt"),
                in + QStringLiteral("/standardized_text.txt"));
    // The book keeps the document's base name and gets the .epub extension in the out folder.
    const QString book = out + QStringLiteral("/standardized_text.epub");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(book); }, 240000))
        << "the document waited while an unrelated Orvalis ran";
    // The file can appear before it is written, so the check waits for a non-zero size before
    // validating it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(book).size() > 0; }, 60000));
    const platform::RunResult check = EpubCheck(book);
    EXPECT_TRUE(check.succeeded()) << check.output.toStdString();

    // The instance is ended first and the other one only afterwards, so the other was running for
    // the whole conversion.
    EXPECT_EQ(TestEnvironment::endProgram(instance), 0);
    EXPECT_EQ(TestEnvironment::endProgram(other), 0);
}
