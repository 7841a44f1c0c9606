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
#include "base/hotdir/stablesize.h"
#include "base/printer/printernames.h"
#include "base/runlog/runlog.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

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

// A hot directory's folders below root, made.
struct HotdirFolders {
    explicit HotdirFolders(const QString &root)
        : in(root + QStringLiteral("/in"))
        , out(root + QStringLiteral("/books"))
        , logs(root + QStringLiteral("/logs"))
    {
        for (const QString &folder : {in, out, logs})
            EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    }
    QString todaysLog() const
    {
        return QString::fromUtf8(TestEnvironment::readFile(TFileLogs::LogFilePath(logs, QDate::currentDate())));
    }
    QString in, out, logs;
};

// One step of a writer that adds to a document: open, append, close.
void Append(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << path.toStdString();
    ASSERT_EQ(file.write(text), text.size());
}

// The text of every member of a book (its pages, table of contents and package).
QString BookText(const QString &epub)
{
    return QString::fromUtf8(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), epub}).output);
}

QString TodaysRunLog()
{
    return QString::fromUtf8(TestEnvironment::readFile(RunLogFilePath(RunLogWritingFolder(), QDateTime::currentDateTime())));
}

// The main window with its hot-directory panel, started through the panel's own controls,
// recording what the service queues.
struct HotdirWindow {
    enum Option { Subfolders = 1, DeleteSource = 2 };

    HotdirWindow() { platform::DesktopShell::install(&shell); }
    ~HotdirWindow()
    {
        UserPrompt::install(nullptr);
        platform::DesktopShell::install(nullptr);
    }

    void start(const QString &in, const QString &out, const QString &logs, int options)
    {
        MainWindowServices services = MainWindowServices::standard();
        services.trayAvailable = [] { return false; };
        // Other printer sides of this user (other test runs) are left alone.
        services.endPrinterHelpers = [] {};
        frame = std::make_unique<TfrmMain>(services);
        panel = frame->findChild<THotdirPanel *>();
        ASSERT_NE(panel, nullptr);
        // Only this test's own printer side may be ended.
        panel->endPrinterHelpers = [] {};
        QObject::connect(&panel->service(), &HotdirService::queued, [this](const QString &path) { queued << path; });

        panel->findChild<QLineEdit *>(QStringLiteral("edtindir"))->setText(in);
        panel->findChild<QLineEdit *>(QStringLiteral("edtoutdir"))->setText(out);
        panel->findChild<QLineEdit *>(QStringLiteral("edtlog"))->setText(logs);
        panel->findChild<QCheckBox *>(QStringLiteral("chksubdir"))->setChecked(options & Subfolders);
        panel->findChild<QCheckBox *>(QStringLiteral("chkdeletesource"))->setChecked(options & DeleteSource);
        panel->findChild<QAbstractButton *>(QStringLiteral("sbtrun"))->click();
    }

    // Every queued document has had its turn.
    bool idle() const { return panel->service().queue().isEmpty() && !panel->service().workerRunning(); }

    RecordingPrompt prompt;
    platform::RecordingDesktopShell shell;
    std::unique_ptr<TfrmMain> frame;
    THotdirPanel *panel = nullptr;
    QStringList queued;
};

// The conversion chain in this process, the user's settings, and the window to start.
class HotdirServiceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString worldError;
        ASSERT_TRUE(PrepareChainInProcess(&worldError)) << worldError.toStdString();
        settings.emplace();
    }
    // Starts the window's hot directory on `in` (the folders' own when empty), books and logs
    // in the folders.
    void start(const HotdirFolders &folders, int options, const QString &in = {})
    {
        window.emplace();
        ASSERT_NO_FATAL_FAILURE(window->start(in.isEmpty() ? folders.in : in, folders.out, folders.logs, options));
        ASSERT_TRUE(window->prompt.texts().isEmpty()) << window->prompt.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(window->frame->hotdirServiceRunning());
    }

    std::optional<SettingsSession> settings;
    std::optional<HotdirWindow> window;
};

} // namespace

TEST_F(HotdirServiceEndToEnd, ConvertsWhatArrivesOnceInArrivalOrderAndDeletesOnlyConvertedSources)
{
    const HotdirFolders folders(TestEnvironment::root() + QStringLiteral("/hotdir"));
    const QString &in = folders.in;
    const QString &out = folders.out;
    ASSERT_NO_FATAL_FAILURE(start(folders, HotdirWindow::Subfolders | HotdirWindow::DeleteSource));
    THotdirPanel *panel = window->panel;
    TfrmMain &frame = *window->frame;
    RecordingPrompt &prompt = window->prompt;
    const QStringList &queued = window->queued;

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
    ASSERT_TRUE(WaitFor(
        [&] { return queued.size() >= 6 && panel->service().queue().isEmpty() && !panel->service().workerRunning(); },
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
    const QString log = folders.todaysLog();
    qsizetype at = log.indexOf(HotdirStartEntry());
    EXPECT_GE(at, 0) << log.toStdString();
    for (const QString &path : expectedQueue) {
        // The document that could not be converted says so, and why.
        const QString name = QFileInfo(path).fileName();
        const QString entry = name == QLatin1String("broken.docx") ? HotdirFailedEntry(name, QString())
                                                                   : HotdirFileEntry(name) + QStringLiteral("\r\n");
        const qsizetype next = log.indexOf(entry, at);
        EXPECT_GT(next, at) << path.toStdString() << "\n" << log.toStdString();
        at = next;
    }
    EXPECT_FALSE(log.contains(HotdirFileEntry(QStringLiteral("broken.docx")))) << log.toStdString();
    EXPECT_EQ(log.count(HotdirFileEntry(QStringLiteral("raw_text.doc")) + QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("raw_text (2).epub")));

    panel->findChild<QAbstractButton *>(QStringLiteral("sbtend"))->click();
    EXPECT_FALSE(frame.hotdirServiceRunning());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(QLatin1Char('|')).toStdString();
}

// A shared drop folder (mode 1777): another user renames into it a link to a private file of
// the service's user, and a FIFO. Neither is read, converted or deleted, both logs say why,
// and that user's own document is converted.
TEST_F(HotdirServiceEndToEnd, ALinkOrFifoMovedInByAnotherUserIsRefusedAndKept)
{
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "acting as a second user needs root and setpriv";
    const QString root = TestEnvironment::root() + QStringLiteral("/shared-drop");
    const HotdirFolders folders(root);
    const QString secret = TestEnvironment::writeFile(root + QStringLiteral("/private/notes.txt"),
                                                      "The private notes of the service's user\n");
    ASSERT_EQ(::chmod(QFile::encodeName(root + QStringLiteral("/private")).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    // The drop folder lies where the other user can reach it, not below the private test root.
    QTemporaryDir drop(QStringLiteral("/tmp/orvalis-drop-XXXXXX"));
    ASSERT_TRUE(drop.isValid());
    const QString in = drop.filePath(QStringLiteral("in"));
    const QString theirs = drop.filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkpath(in) && QDir().mkpath(theirs));
    ASSERT_EQ(::chmod(QFile::encodeName(drop.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(in).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);

    ASSERT_NO_FATAL_FAILURE(start(folders, HotdirWindow::DeleteSource, in));

    const QString script =
        QStringLiteral("ln -s '%1' t.lnk && mv t.lnk '%2/report.txt' && mkfifo p && mv p '%2/pipe.txt'"
                       " && printf 'A document of the other user\\n' > d && mv d '%2/theirs.txt'")
            .arg(secret, in);
    const platform::RunResult dropped =
        RunTool(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                 QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script},
                60, std::nullopt, theirs);
    ASSERT_EQ(dropped.exitCode, 0) << dropped.errors.toStdString();
    ASSERT_TRUE(WaitFor([&] { return window->queued.size() >= 3 && window->idle(); }, 600));

    EXPECT_EQ(QDir(folders.out).entryList(QDir::Files), QStringList{QStringLiteral("theirs.epub")});
    EXPECT_FALSE(QFileInfo::exists(in + QStringLiteral("/theirs.txt")));
    EXPECT_EQ(QFileInfo(in + QStringLiteral("/report.txt")).symLinkTarget(), secret);
    struct stat pipe {};
    EXPECT_EQ(::lstat(QFile::encodeName(in + QStringLiteral("/pipe.txt")).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    EXPECT_EQ(TestEnvironment::readFile(secret), "The private notes of the service's user\n");
    const QString log = folders.todaysLog();
    const QString runLog = TodaysRunLog();
    for (const char *refused : {"/report.txt refused: a symbolic link", "/pipe.txt refused: a FIFO"}) {
        const QString reason = in + QString::fromLatin1(refused) + QStringLiteral(", not a regular file");
        EXPECT_TRUE(log.contains(reason)) << reason.toStdString() << "\n" << log.toStdString();
        EXPECT_TRUE(runLog.contains(reason)) << reason.toStdString();
    }
    window->panel->findChild<QAbstractButton *>(QStringLiteral("sbtend"))->click();
}

// Documents written in several open-append-close steps, with pauses shorter than the
// settling time, are each converted once, whole.
TEST_F(HotdirServiceEndToEnd, DocumentsWrittenInQuickPiecesAreConvertedOnceWhole)
{
    const HotdirFolders folders(TestEnvironment::root() + QStringLiteral("/pieces"));
    ASSERT_NO_FATAL_FAILURE(start(folders, 0));

    const QStringList names = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    constexpr int pieces = 5;
    for (int piece = 1; piece <= pieces; ++piece) {
        for (const QString &name : names)
            ASSERT_NO_FATAL_FAILURE(Append(folders.in + QLatin1Char('/') + name + QStringLiteral(".txt"),
                                           QStringLiteral("Piece %1 of %2\n").arg(piece).arg(name).toUtf8()));
        QTest::qWait(int(HotdirSettlingTime.count() / 4));
    }
    ASSERT_TRUE(WaitFor([&] { return window->queued.size() >= names.size() && window->idle(); }, 900));
    // The books are written after the worker's turn (the ePub converter runs on), each renamed
    // into place whole.
    for (const QString &name : names)
        EXPECT_TRUE(WaitFor(
            [&] { return QFileInfo::exists(folders.out + QLatin1Char('/') + name + QStringLiteral(".epub")); }, 300))
            << name.toStdString();
    // Each book's line follows once its converter has ended.
    const auto processed = [&](const QString &log) {
        return std::all_of(names.cbegin(), names.cend(), [&](const QString &name) {
            return log.contains(HotdirFileEntry(name + QStringLiteral(".txt")));
        });
    };
    EXPECT_TRUE(WaitFor([&] { return processed(folders.todaysLog()); }, 60));

    const QString log = folders.todaysLog();
    for (const QString &name : names) {
        EXPECT_EQ(log.count(HotdirFileEntry(name + QStringLiteral(".txt")) + QStringLiteral("\r\n")), 1)
            << name.toStdString() << "\n"
            << log.toStdString();
        const QString text = BookText(folders.out + QLatin1Char('/') + name + QStringLiteral(".epub"));
        for (int piece = 1; piece <= pieces; ++piece)
            EXPECT_TRUE(text.contains(QStringLiteral("Piece %1 of %2").arg(piece).arg(name)))
                << name.toStdString() << " piece " << piece;
    }
    window->panel->findChild<QAbstractButton *>(QStringLiteral("sbtend"))->click();
}

// A writer that pauses longer than the settling time makes several versions. With the source
// deleted after converting, each version that can no longer be made again keeps its book:
// no piece of the text is lost.
TEST_F(HotdirServiceEndToEnd, EveryVersionOfADeletedSourceKeepsItsText)
{
    const HotdirFolders folders(TestEnvironment::root() + QStringLiteral("/versions"));
    ASSERT_NO_FATAL_FAILURE(start(folders, HotdirWindow::DeleteSource));

    const QString gap = folders.in + QStringLiteral("/gap.txt");
    constexpr int pieces = 4;
    for (int piece = 1; piece <= pieces; ++piece) {
        ASSERT_NO_FATAL_FAILURE(Append(gap, QStringLiteral("Piece %1 of the gap\n").arg(piece).toUtf8()));
        QTest::qWait(int(3 * HotdirSettlingTime.count()));
    }
    ASSERT_TRUE(WaitFor([&] { return window->idle() && !QFileInfo::exists(gap); }, 900));

    QString text;
    const QStringList books = QDir(folders.out).entryList({QStringLiteral("gap*.epub")}, QDir::Files);
    for (const QString &book : books)
        text += BookText(folders.out + QLatin1Char('/') + book);
    for (int piece = 1; piece <= pieces; ++piece)
        EXPECT_TRUE(text.contains(QStringLiteral("Piece %1 of the gap").arg(piece)))
            << "piece " << piece << " is in none of " << books.join(QLatin1Char(' ')).toStdString();
    window->panel->findChild<QAbstractButton *>(QStringLiteral("sbtend"))->click();
}
