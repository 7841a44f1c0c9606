// The Debian package end to end, as root: built from this build folder, installed with apt,
// checked with Debian's own tools, used by another user from its read-only program folder
// (command line, window, documents handed over, file-manager verb) and by a batch run, then
// purged without a trace.
#include "anotheruser.h"
#include "base/batch/documentlistmodel.h"
#include "base/lang/languagestrings.h"
#include "base/platform/desktopshell.h"
#include "base/platform/programfile.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"
#include "gui/batch/tbatchpanel.h"
#include "gui/util/browseforfolder.h"
#include "gui/workview/statuspanels.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "recordingprompt.h"
#include "testenv.h"
#include "testworld.h"
#include "toolrunner.h"
#include "unprivilegedworld.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The program folder is snapshotted before and after use, and it must be gone after the purge.
const QString InstalledFolder = QStringLiteral("/usr/lib/orvalis");
const QString InstalledProgram = QStringLiteral("/usr/lib/orvalis/orvalis");

// Nothing is elevated here: the test is already root (see Unavailable).
// DEBIAN_FRONTEND=noninteractive keeps debconf from waiting for answers. The default limit is 600
// s.
platform::RunResult RunAsRoot(const QString &program, const QStringList &arguments, int seconds = 600)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    return RunTool(program, arguments, seconds, env);
}

// Joins standard output and then error output into one text for failure messages.
QString Said(const platform::RunResult &run)
{
    return QString::fromLocal8Bit(run.output + run.errors);
}

// Why the test cannot run here; empty when it can.
QString Unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("installing a package needs root");
    // A known package prints a status such as "install ok installed". The leading space in "
    // installed" keeps "not-installed" from matching. An unknown package prints nothing.
    const platform::RunResult status = RunAsRoot(QStringLiteral("dpkg-query"), {"-W", "-f=${Status}", "orvalis"}, 60);
    if (QString::fromLocal8Bit(status.output).contains(QStringLiteral(" installed")))
        return QStringLiteral("an orvalis package this test did not install is present; it is left alone");
    return {};
}

// Every entry below a folder with its size, mode and modification time.
QStringList Snapshot(const QString &folder)
{
    QStringList entries;
    // Hidden and System entries are included and subfolders are walked, so any file added anywhere
    // below the folder shows up.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Each line holds path, size, permission bits and modification time in milliseconds, so a
        // rewrite, a chmod or a new file changes the list.
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(int(info.permissions()))
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // Sorting makes the comparison independent of the order the iterator returns entries in.
    entries.sort();
    return entries;
}

QString Corpus(const char *relative)
{
    return QStringLiteral(ORVALIS_CORPUS_DIR "/") + QString::fromLatin1(relative);
}

// One document each in docx, rtf and txt.
QStringList ThreeDocuments()
{
    return {Corpus("textract/docx/paragraphs_and_tables.docx"), Corpus("textract/rtf/raw_text.rtf"),
            Corpus("textract/txt/standardized_text.txt")};
}

void ExpectValidBook(const QString &epub)
{
    // The fatal assertion returns only from this helper, so EpubCheck is skipped when the file is
    // missing.
    ASSERT_TRUE(QFileInfo(epub).isFile()) << epub.toStdString();
    const platform::RunResult check = EpubCheck(epub);
    EXPECT_TRUE(check.succeeded()) << epub.toStdString() << Said(check).toStdString();
}

// Debian's own checks of what the package put in place.
void CheckWithDebianTools(const QString &deb)
{
    // Lintian warnings fail the test as well as errors.
    const platform::RunResult lintian = RunAsRoot(QStringLiteral("lintian"), {"--fail-on", "error,warning", deb}, 900);
    EXPECT_TRUE(lintian.succeeded()) << Said(lintian).toStdString();
    const platform::RunResult desktop =
        RunAsRoot(QStringLiteral("desktop-file-validate"), {"/usr/share/applications/orvalis.desktop"}, 60);
    // The validator must succeed and print nothing, so a hint or warning counts as a finding too.
    EXPECT_TRUE(desktop.succeeded() && Said(desktop).trimmed().isEmpty()) << Said(desktop).toStdString();
    const platform::RunResult metainfo =
        RunAsRoot(QStringLiteral("appstreamcli"),
                  {"validate", "--pedantic", "--no-net", "/usr/share/metainfo/com.korvena.orvalis.metainfo.xml"}, 120);
    EXPECT_TRUE(metainfo.succeeded()) << Said(metainfo).toStdString();
    // man -w prints where the page is installed instead of showing it.
    const platform::RunResult manual = RunAsRoot(QStringLiteral("man"), {"-w", "orvalis"}, 60);
    EXPECT_EQ(QString::fromLocal8Bit(manual.output).trimmed(), "/usr/share/man/man1/orvalis.1.gz")
        << Said(manual).toStdString();
    // The bare name is found through the PATH, which checks the /usr/bin link as well.
    const platform::RunResult help = RunAsRoot(QStringLiteral("orvalis"), {"--help"}, 60);
    EXPECT_TRUE(help.succeeded());
    EXPECT_TRUE(QString::fromLocal8Bit(help.output).contains("exit codes")) << Said(help).toStdString();
    // canonicalFilePath follows the /usr/bin entry to its target, which must be the program inside
    // the installed folder.
    EXPECT_EQ(QFileInfo("/usr/bin/orvalis").canonicalFilePath(), InstalledProgram);
}

// Another user converts from the command line; nothing is written beside the program or
// into the folder it was started in.
void ConvertAsAnotherUser(UnprivilegedWorld &world)
{
    world.makeFolder(QStringLiteral("out"));
    const QString document = world.root() + QStringLiteral("/in.docx");
    // An empty result from Copy fails the test.
    ASSERT_FALSE(AnotherUser::Copy(Corpus("textract/docx/paragraphs_and_tables.docx"), document).isEmpty());
    world.handOver();
    // The listing is taken after the handover, so only the conversion itself can change it.
    const QStringList before = QDir(world.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const UnprivilegedWorld::Run run =
        world.runAsUser(QStringLiteral("/usr/bin/orvalis"), {document, world.root() + "/out/in.epub"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 8) << run.err.toStdString();
    ExpectValidBook(world.root() + "/out/in.epub");
    // The out folder already existed and the book lands inside it, so the top-level listing must
    // stay identical.
    EXPECT_EQ(QDir(world.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before)
        << "the run wrote into the folder it was started in";
}

// The verb that installpopmenu writes runs the installed program: its window starts
// (offscreen) with the document, a second start hands it three more, and it ends on SIGTERM.
void VerbAndWindowAsAnotherUser(UnprivilegedWorld &world)
{
    // The printer side is installed for the user before installpopmenu runs.
    const UnprivilegedWorld::Run printer =
        world.runAsUser(InstalledFolder + "/ConvertToPDF/printerconfig", {"install"});
    ASSERT_TRUE(printer.finished && printer.exitCode == 0) << printer.err.toStdString();
    world.makeFolder(QStringLiteral("data/Korvena/C/$VELL/tmp"));
    const UnprivilegedWorld::Run install = world.runAsUser(QStringLiteral("/usr/bin/orvalis"), {"installpopmenu"});
    ASSERT_TRUE(install.finished && install.exitCode == 0) << install.err.toStdString();

    const QString hive =
        QString::fromUtf8(TestEnvironment::readFile(world.root() + "/config/Korvena/HKEY_CLASSES_ROOT.reg"));
    // The expected line is the registry-file escaping of "/usr/lib/orvalis/orvalis" "%1", with the
    // program and the document each quoted.
    EXPECT_TRUE(hive.contains("@=\"\\\"" + InstalledProgram + "\\\" \\\"%1\\\"\"")) << hive.toStdString();
    const QString entry =
        QString::fromUtf8(TestEnvironment::readFile(world.root() + "/data/applications/orvalis-velltessivo.desktop"));
    // The file-manager entry must start the installed program with the selected file as %f.
    const QString exec = "Exec=\"" + InstalledProgram + "\" %f\n";
    ASSERT_TRUE(entry.contains(exec)) << entry.toStdString();

    QStringList documents;
    // Four documents: the last one, the .wri, opens the window, and the first three are handed
    // over with --add.
    const QStringList originals = ThreeDocuments() << Corpus("made/letter.wri");
    for (const QString &each : originals)
        documents << AnotherUser::Copy(each, world.root() + "/docs/" + QFileInfo(each).fileName());
    world.handOver();
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess window;
    window.setProcessEnvironment(world.environment(offscreen));
    window.setWorkingDirectory(world.root());
    // commandAsUser returns the full command line: its first element is the program to start and
    // the rest are its arguments.
    const QStringList verb = world.commandAsUser(InstalledProgram, {documents.last()});
    window.start(verb.first(), verb.mid(1));
    ASSERT_TRUE(window.waitForStarted(10000));
    // The guard ends the window on any early return from a failed assertion.
    const auto ended = qScopeGuard([&] { TestEnvironment::endProgram(window); });
    // Reads every .log file in the user's work folder. workFolder() is joined directly with the
    // file name, so it must end with a separator.
    const auto runLog = [&] {
        QString all;
        for (const QString &name : QDir(world.workFolder()).entryList({"*.log"}, QDir::Files))
            all += QString::fromUtf8(TestEnvironment::readFile(world.workFolder() + name));
        return all;
    };
    // This log line is what the test takes as the window having started; it waits up to 60 s for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runLog().contains("SetDefaultPrinter OK"); }, 60000))
        << "the window did not start: " << window.readAllStandardError().toStdString();

    const UnprivilegedWorld::Run add =
        world.runAsUser(QStringLiteral("/usr/bin/orvalis"), QStringList{"--add"} + documents.mid(0, 3), offscreen);
    ASSERT_TRUE(add.finished);
    EXPECT_EQ(add.exitCode, 0) << add.err.toStdString();
    EXPECT_TRUE(add.err.contains("the documents were handed to it for its list")) << add.err.toStdString();
    EXPECT_EQ(TestEnvironment::endProgram(window), 0) << window.readAllStandardError().toStdString();
}

// A batch of three documents from the installed program folder: its companions, language
// file and printer side do the work.
void BatchFromTheInstalledFolder()
{
    // The printer side is installed with the test's own process environment before the batch runs.
    const platform::RunResult printer =
        RunTool(InstalledFolder + "/ConvertToPDF/printerconfig", {"install"}, 60, TestWorld::process().environment());
    ASSERT_TRUE(printer.succeeded()) << Said(printer).toStdString();
    // Companion files are looked up in the installed folder from here on, and the guard restores
    // the empty default when the function returns.
    platform::SetProgramFolder(InstalledFolder);
    const auto back = qScopeGuard([] { platform::SetProgramFolder(QString()); });
    // The strings are reloaded after the folder switch, so the language file comes from the
    // installed folder.
    LoadInterfaceStrings();
    QString error;
    const QString work = WorkFolderOnDrive(QLatin1Char('C'));
    ASSERT_TRUE(CreateWorkFolder(work, &error) && WriteExchangeFilesTo(work, &error)) << error.toStdString();
    const QString out = TestEnvironment::root() + QStringLiteral("/books");
    ASSERT_TRUE(QDir().mkpath(out));

    platform::RecordingDesktopShell shell;
    platform::DesktopShell::install(&shell);
    // The folder question is always answered with the books folder. The guard below also removes
    // the recording shell.
    SetFolderPicker([out](QWidget *, const QString &, const QString &) { return out; });
    const auto restore = qScopeGuard([] {
        SetFolderPicker({});
        platform::DesktopShell::install(nullptr);
    });
    RecordingPrompt prompt{QMessageBox::Cancel};
    TStatusPanels status;
    TfrmAddDirProgressing progress;
    QPushButton convert;
    // The progress window and convert button are attached before documents are added, because
    // clicking the button starts the run.
    TBatchPanel panel{&status};
    panel.setProgressWindow(&progress);
    panel.setConvertButton(&convert);
    panel.AddDocuments(ThreeDocuments());
    ASSERT_EQ(panel.model()->rowCount(), 3);
    convert.click();
    // Waits up to 900 s for the batch to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.runActive(); }, 900 * 1000));
    for (int row = 0; row < 3; ++row) {
        const TDocumentRow &r = panel.model()->row(row);
        // Each row must show the converted icon, and the file named in its output column must pass
        // EpubCheck.
        EXPECT_EQ(r.icon, rowicon::Converted) << r.caption.toStdString() << ": " << r.subItem(0).toStdString();
        ExpectValidBook(r.subItem(rowfield::OutputFile));
    }
}

} // namespace

TEST(DebianPackage, InstallsWorksFromItsReadOnlyFolderForAnotherUserAndPurgesWithoutATrace)
{
    // Skips when the test is not root, or when an orvalis package it did not install is already
    // present.
    const QString unavailable = Unavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // package.sh gets the build folder through the environment and has up to 1200 s to build.
    env.insert(QStringLiteral("ORVALIS_BUILD_DIR"), QStringLiteral(ORVALIS_BUILD_DIR));
    const platform::RunResult built =
        RunTool(QStringLiteral("bash"), {QStringLiteral(ORVALIS_SOURCE_DIR "/scripts/package.sh")}, 1200, env);
    ASSERT_TRUE(built.succeeded()) << Said(built).toStdString();
    // The last line of the script's output is the path of the built .deb.
    const QString deb = QString::fromLocal8Bit(built.output).trimmed().split('\n').last();
    ASSERT_TRUE(deb.endsWith("_amd64.deb") && QFileInfo(deb).isFile()) << deb.toStdString();

    // apt-get installs a local .deb together with its dependencies. The lock timeout waits up to
    // 600 s for other package tools to finish.
    const platform::RunResult installed = RunAsRoot(
        QStringLiteral("apt-get"), {"-o", "DPkg::Lock::Timeout=600", "install", "-y", "--no-install-recommends", deb});
    // The purge guard is set before the install is checked, so even a failed or partial install is
    // removed.
    const auto purge = qScopeGuard([] {
        RunAsRoot(QStringLiteral("apt-get"), {"-o", "DPkg::Lock::Timeout=600", "purge", "-y", "orvalis"});
    });
    ASSERT_TRUE(installed.succeeded()) << Said(installed).toStdString();
    // Installing the same package again, as an upgrade does.
    const platform::RunResult again = RunAsRoot(QStringLiteral("dpkg"), {"-i", deb});
    ASSERT_TRUE(again.succeeded()) << Said(again).toStdString();
    QStringList files;
    // dpkg -L also lists shared folders such as /usr/bin, which stay after the purge, so only
    // files and links are kept for the check.
    for (const QString &path :
         QString::fromLocal8Bit(RunAsRoot(QStringLiteral("dpkg"), {"-L", "orvalis"}).output).split('\n'))
        if (QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
            files << path;
    ASSERT_TRUE(files.contains(InstalledProgram) && files.contains("/usr/bin/orvalis"))
        << files.join('\n').toStdString();
    // Taken after installation and before any use, so any later write into the folder shows up.
    const QStringList programFolder = Snapshot(InstalledFolder);

    {
        SCOPED_TRACE("Debian's checks");
        CheckWithDebianTools(deb);
    }
    UnprivilegedWorld world;
    // Without another user the failure is recorded, but the batch run and the purge still take
    // place.
    if (world.unavailable().isEmpty()) {
        TestEnvironment::seedEngineProfile(world.root() + QStringLiteral("/data"));
        world.handOver();
        SCOPED_TRACE("another user");
        // A fatal failure inside a helper returns only from that helper, so this stops the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(ConvertAsAnotherUser(world));
        ASSERT_NO_FATAL_FAILURE(VerbAndWindowAsAnotherUser(world));
    } else {
        ADD_FAILURE() << "no other user: " << world.unavailable().toStdString();
    }
    {
        SCOPED_TRACE("batch run");
        ASSERT_NO_FATAL_FAILURE(BatchFromTheInstalledFolder());
    }
    EXPECT_EQ(Snapshot(InstalledFolder), programFolder) << "something was written into the program folder";

    const platform::RunResult purged =
        RunAsRoot(QStringLiteral("apt-get"), {"-o", "DPkg::Lock::Timeout=600", "purge", "-y", "orvalis"});
    ASSERT_TRUE(purged.succeeded()) << Said(purged).toStdString();
    // exists() follows links, so the isSymLink check also catches a dangling link left behind.
    for (const QString &file : files)
        EXPECT_FALSE(QFileInfo::exists(file) || QFileInfo(file).isSymLink()) << file.toStdString() << " was left";
    EXPECT_FALSE(QFileInfo::exists(InstalledFolder));
    // The users' own settings and books are theirs.
    EXPECT_TRUE(QFileInfo(world.hive()).isFile());
    EXPECT_TRUE(QFileInfo(world.root() + "/out/in.epub").isFile());
}
