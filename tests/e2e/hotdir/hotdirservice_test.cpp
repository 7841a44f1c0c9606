// The hot directory service end to end: the real main window and panel, the inotify
// monitor, the worker, the engine, the printer side and the ePub converter, on corpus
// documents copied into a watched folder.
#include "recordingprompt.h"
#include "gui/hotdir/thotdirpanel.h"
#include "gui/mainwindow/tfrmmain.h"
#include "base/hotdir/hotdirservice.h"
#include "base/hotdir/tfilelogs.h"
#include "base/lang/languagestrings.h"
#include "base/platform/desktopshell.h"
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

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()> &done, int seconds)
{
    return QTest::qWaitFor(done, seconds * 1000);
}

QString Corpus(const char *relative)
{
    return QStringLiteral(ORVALIS_CORPUS_DIR "/") + QString::fromLatin1(relative);
}

// A copy as cp or a file manager makes it: the target opened by its name, written in
// pieces, closed at the end.
void CopyInto(const QString &source, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile from(source);
    QFile to(target);
    ASSERT_TRUE(from.open(QIODevice::ReadOnly)) << source.toStdString();
    ASSERT_TRUE(to.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.toStdString();
    while (!from.atEnd()) {
        const QByteArray piece = from.read(4096);
        ASSERT_EQ(to.write(piece), piece.size());
        to.flush();
    }
}

} // namespace

TEST(HotdirServiceEndToEnd, ConvertsWhatArrivesOnceInArrivalOrderAndDeletesOnlyConvertedSources)
{
    QString worldError;
    ASSERT_TRUE(PrepareChainInProcess(&worldError)) << worldError.toStdString();
    SettingsSession settings;
    const QString root = TestEnvironment::root() + QStringLiteral("/hotdir");
    const QString in = root + QStringLiteral("/in");
    const QString out = root + QStringLiteral("/books");
    const QString logs = root + QStringLiteral("/logs");
    for (const QString &folder : {in, out, logs})
        ASSERT_TRUE(QDir().mkpath(folder));

    RecordingPrompt prompt;
    platform::RecordingDesktopShell shell;
    platform::DesktopShell::install(&shell);

    MainWindowServices services = MainWindowServices::standard();
    services.trayAvailable = [] { return false; };
    // Other printer sides of this user (other test runs) are left alone.
    services.endPrinterHelpers = [] {};
    TfrmMain frame(services);
    auto *panel = frame.findChild<THotdirPanel *>();
    ASSERT_NE(panel, nullptr);
    // Only this test's own printer side may be ended.
    panel->endPrinterHelpers = [] {};
    QStringList queued;
    QObject::connect(&panel->service(), &HotdirService::queued, [&queued](const QString &path) { queued << path; });

    panel->findChild<QLineEdit *>(QStringLiteral("edtindir"))->setText(in);
    panel->findChild<QLineEdit *>(QStringLiteral("edtoutdir"))->setText(out);
    panel->findChild<QLineEdit *>(QStringLiteral("edtlog"))->setText(logs);
    panel->findChild<QCheckBox *>(QStringLiteral("chksubdir"))->setChecked(true);
    panel->findChild<QCheckBox *>(QStringLiteral("chkdeletesource"))->setChecked(true);
    panel->findChild<QAbstractButton *>(QStringLiteral("sbtrun"))->click();
    ASSERT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(frame.hotdirServiceRunning());

    // Three at once, then one after another; one into a subfolder with a name already used.
    CopyInto(Corpus("textract/doc/raw_text.doc"), in + QStringLiteral("/raw_text.doc"));
    CopyInto(Corpus("textract/docx/paragraphs_and_tables.docx"), in + QStringLiteral("/paragraphs_and_tables.docx"));
    CopyInto(Corpus("textract/txt/standardized_text.txt"), in + QStringLiteral("/standardized_text.txt"));
    ASSERT_TRUE(WaitFor([&] { return queued.size() >= 3; }, 30));
    TestEnvironment::writeFile(in + QStringLiteral("/~$raw_text.doc"), "lock");
    TestEnvironment::writeFile(in + QStringLiteral("/x"), "one letter");
    CopyInto(Corpus("textract/doc/raw_text.doc"), in + QStringLiteral("/report.pdf"));
    CopyInto(Corpus("textract/rtf/raw_text.rtf"), in + QStringLiteral("/sub/raw_text.rtf"));
    ASSERT_TRUE(WaitFor([&] { return queued.size() >= 4; }, 30));
    CopyInto(Corpus("made/letter.wri"), in + QStringLiteral("/letter.wri"));
    ASSERT_TRUE(WaitFor([&] { return queued.size() >= 5; }, 30));
    // A truncated DOCX: it cannot be converted, so it must stay.
    QFile whole(Corpus("textract/docx/paragraphs_and_tables.docx"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    TestEnvironment::writeFile(in + QStringLiteral("/broken.docx"), whole.read(whole.size() / 2));

    const QStringList expectedQueue = {in + QStringLiteral("/raw_text.doc"),
                                       in + QStringLiteral("/paragraphs_and_tables.docx"),
                                       in + QStringLiteral("/standardized_text.txt"),
                                       in + QStringLiteral("/sub/raw_text.rtf"),
                                       in + QStringLiteral("/letter.wri"),
                                       in + QStringLiteral("/broken.docx")};
    ASSERT_TRUE(WaitFor([&] { return queued.size() >= 6 && panel->service().queue().isEmpty()
                                     && !panel->service().workerRunning(); },
                        1500));
    EXPECT_EQ(queued, expectedQueue);

    const QStringList books = {QStringLiteral("raw_text.epub"), QStringLiteral("paragraphs_and_tables.epub"),
                               QStringLiteral("standardized_text.epub"), QStringLiteral("raw_text (2).epub"),
                               QStringLiteral("letter.epub")};
    QStringList made = QDir(out).entryList(QDir::Files);
    made.sort();
    QStringList expectedBooks = books;
    expectedBooks.sort();
    EXPECT_EQ(made, expectedBooks);
    for (const QString &book : books) {
        const QString epub = out + QLatin1Char('/') + book;
        ASSERT_TRUE(QFileInfo::exists(epub)) << epub.toStdString();
        const platform::RunResult check = EpubCheck(epub);
        EXPECT_TRUE(check.succeeded()) << epub.toStdString() << check.output.toStdString();
    }

    // The converted sources are gone; the failed one and what was never queued stay.
    for (const QString &path : expectedQueue.mid(0, 5))
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(in + QStringLiteral("/broken.docx")));
    for (const char *kept : {"/~$raw_text.doc", "/x", "/report.pdf"})
        EXPECT_TRUE(QFileInfo::exists(in + QString::fromLatin1(kept))) << kept;

    // The daily log: the start entry, then one entry per file in arrival order.
    const QString log = QString::fromUtf8(TestEnvironment::readFile(TFileLogs::LogFilePath(logs, QDate::currentDate())));
    qsizetype at = log.indexOf(HotdirStartEntry());
    EXPECT_GE(at, 0) << log.toStdString();
    for (const QString &path : expectedQueue) {
        const QString entry = HotdirFileEntry(QFileInfo(path).fileName()) + QStringLiteral("\r\n");
        const qsizetype next = log.indexOf(entry, at);
        EXPECT_GT(next, at) << path.toStdString() << "\n" << log.toStdString();
        at = next;
    }
    EXPECT_EQ(log.count(HotdirFileEntry(QStringLiteral("raw_text.doc")) + QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("raw_text (2).epub")));

    panel->findChild<QAbstractButton *>(QStringLiteral("sbtend"))->click();
    EXPECT_FALSE(frame.hotdirServiceRunning());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(QLatin1Char('|')).toStdString();
    UserPrompt::install(nullptr);
    platform::DesktopShell::install(nullptr);
}
