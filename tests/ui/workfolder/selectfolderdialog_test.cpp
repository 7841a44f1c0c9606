/*
 * Tests the work-folder chooser TfrmSelectFolder and CreatetmpFolder, which shows it modally and
 * makes the chosen folder, against two temporary directories mapped with platform::DriveMap as C:
 * and E:. Because the dialog blocks in its own modal loop, whenDialogShows polls for it with a
 * timer and presses its buttons from inside that loop. The tests then check the global WorkFolder,
 * the exchange files written into the new folder, its permissions, the run log and the messages
 * recorded by m_prompt. The fixture resets the drive map, WorkFolder and two interface strings for
 * each test.
 */
#include "recordingprompt.h"
#include "gui/mainwindow/tfrmmain.h"
#include "gui/workfolder/createtmpfolder.h"
#include "gui/workfolder/selectfolderdialog.h"
#include "base/lang/languagefile.h"
#include "base/lang/languagestrings.h"
#include "base/platform/drivemap.h"
#include "base/runlog/runlog.h"
#include "testenv.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Acts on the work folder dialog once it is shown modally.
void whenDialogShows(std::function<void(TfrmSelectFolder *)> action)
{
    // The timer polls every 10 ms because CreatetmpFolder shows the dialog modally and returns
    // only after it closes; it stops and schedules its own deletion before acting, so the action
    // runs once.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // timer and action are captured by value, as this function returns long before the first tick.
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto *dialog = qobject_cast<TfrmSelectFolder *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

class WorkFolderDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every letter is unmapped first, so only C: and E: exist whatever an earlier test or the
        // machine had mapped.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            platform::DriveMap::unmap(QLatin1Char(letter));
        ASSERT_TRUE(platform::DriveMap::map(QLatin1Char('C'), m_c.path()));
        ASSERT_TRUE(platform::DriveMap::map(QLatin1Char('E'), m_e.path()));
        // WorkFolder is global; clearing it keeps one test's folder from reaching the next.
        WorkFolder.set(QString());
        // String 105 is the failure message, and 130 both its caption and the name written into
        // config.dat, as the tests below check.
        Strings.table()[105] = "The folder cannot be created";
        Strings.table()[130] = "Orvalis";
        // m_prompt records each message the code asks; TearDown removes it again before the
        // fixture is destroyed.
        UserPrompt::install(&m_prompt);
    }
    void TearDown() override
    {
        UserPrompt::install(nullptr);
        platform::DriveMap::unmap(QLatin1Char('C'));
        platform::DriveMap::unmap(QLatin1Char('E'));
        WorkFolder.set(QString());
    }

    // C: and E: are mapped onto these directories, which are removed with the fixture.
    QTemporaryDir m_c;
    QTemporaryDir m_e;
    RecordingPrompt m_prompt;
};

} // namespace

TEST_F(WorkFolderDialog, OffersOnlyTheMappedDrivesWithCSelectedAndItsFolder)
{
    TfrmSelectFolder dialog;
    EXPECT_EQ(dialog.objectName(), QString("frmSelectFolder"));
    EXPECT_EQ(dialog.windowTitle(), QString("Select Temp Folder"));
    // C: and E: are folders here; D: and F: are not, so they are not offered.
    ASSERT_EQ(dialog.cmbDir->count(), 2);
    EXPECT_EQ(dialog.cmbDir->itemText(0), QString("Drive C:"));
    EXPECT_EQ(dialog.cmbDir->itemText(1), QString("Drive E:"));
    for (const char *name : {"cmbDir", "Labeldir", "btnok", "BitBtn2"})
        EXPECT_NE(dialog.findChild<QWidget *>(name), nullptr) << name;

    // Showing the dialog selects the first drive again whatever was chosen before, and the label
    // follows each later change.
    dialog.cmbDir->setCurrentIndex(1);
    dialog.show();
    EXPECT_EQ(dialog.cmbDir->currentIndex(), 0);
    EXPECT_EQ(dialog.Labeldir->text(), m_c.path() + "/$VELL/tmp/");
    dialog.cmbDir->setCurrentIndex(1);
    EXPECT_EQ(dialog.Labeldir->text(), m_e.path() + "/$VELL/tmp/");
}

TEST_F(WorkFolderDialog, AnIndexOutsideTheListMeansTheFirstDrive)
{
    TfrmSelectFolder dialog;
    // -1, 2 and 99 lie outside the two entries and fall back to C:; only index 1 gives E:.
    for (int index : {-1, 0, 2, 99})
        EXPECT_EQ(dialog.FolderForIndex(index), m_c.path() + "/$VELL/tmp/") << index;
    EXPECT_EQ(dialog.FolderForIndex(1), m_e.path() + "/$VELL/tmp/");
}

TEST_F(WorkFolderDialog, WithOnlyCMappedTheFolderIsCreatedWithoutAsking)
{
    // With one drive left there is nothing to choose, so the folder is made on C: without the
    // dialog; the action would press Cancel and fail the call if it showed.
    platform::DriveMap::unmap(QLatin1Char('E'));
    bool dialogShown = false;
    whenDialogShows([&](TfrmSelectFolder *dialog) {
        dialogShown = true;
        dialog->BitBtn2->click();
    });
    ASSERT_TRUE(CreatetmpFolder());
    EXPECT_FALSE(dialogShown);
    const QString folder = m_c.path() + "/$VELL/tmp/";
    EXPECT_EQ(WorkFolder.get(), folder);
    EXPECT_EQ(TestEnvironment::readFile(folder + "ProcessResult.dat"), QByteArray("2\r\n"));
    EXPECT_TRUE(m_prompt.asked.isEmpty());
    // and the run log says where it went
    const QByteArray log = TestEnvironment::readFile(RunLogFilePath(folder, QDateTime::currentDateTime()));
    EXPECT_TRUE(log.contains("only drive")) << log.constData();
    EXPECT_TRUE(log.contains(folder.toUtf8())) << log.constData();
}

TEST_F(WorkFolderDialog, OkCreatesThePrivateFolderAndWritesTheExchangeFiles)
{
    whenDialogShows([](TfrmSelectFolder *dialog) {
        dialog->cmbDir->setCurrentIndex(1); // E:
        dialog->btnok->click();
    });
    ASSERT_TRUE(CreatetmpFolder());

    const QString folder = m_e.path() + "/$VELL/tmp/";
    EXPECT_EQ(WorkFolder.get(), folder);
    EXPECT_EQ(TestEnvironment::readFile(folder + "ProcessResult.dat"), QByteArray("2\r\n"));
    EXPECT_EQ(TestEnvironment::readFile(folder + "Outputfile.dat"), QByteArray("noname\r\n"));
    EXPECT_EQ(ExchangeFileLines(TestEnvironment::readFile(folder + "config.dat")).value(1), QString("Orvalis"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // Mode 0700: only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(m_prompt.asked.isEmpty());
}

TEST_F(WorkFolderDialog, AFolderThatCannotBeCreatedKeepsTheDialogOpen)
{
    // On E: a file stands where the work folder's "$VELL" folder would go.
    QFile blocker(m_e.path() + "/$VELL");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bool stillOpen = false;
    whenDialogShows([&](TfrmSelectFolder *dialog) {
        dialog->cmbDir->setCurrentIndex(1);
        dialog->btnok->click();
        // Read right after the failed OK, still inside the modal loop; choosing C: afterwards lets
        // the call succeed.
        stillOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        dialog->cmbDir->setCurrentIndex(0);
        dialog->btnok->click();
    });
    ASSERT_TRUE(CreatetmpFolder());
    EXPECT_TRUE(stillOpen);
    // Exactly one information box, with caption 130 and text 105.
    ASSERT_EQ(m_prompt.asked.size(), 1);
    EXPECT_EQ(m_prompt.asked.first().icon, QMessageBox::Information);
    EXPECT_EQ(m_prompt.asked.first().caption, QString("Orvalis"));
    EXPECT_EQ(m_prompt.asked.first().text, QString("The folder cannot be created"));
    EXPECT_EQ(WorkFolder.get(), m_c.path() + "/$VELL/tmp/");
}

TEST_F(WorkFolderDialog, CancelCreatesNothing)
{
    whenDialogShows([](TfrmSelectFolder *dialog) { dialog->BitBtn2->click(); });
    // Cancel makes CreatetmpFolder return false, with no folder made and WorkFolder left empty.
    EXPECT_FALSE(CreatetmpFolder());
    EXPECT_FALSE(WorkFolderExists());
    EXPECT_TRUE(WorkFolder.get().isEmpty());
}

// Where no window can be seen (this suite's offscreen platform, a hot directory run as a
// service), the start does not wait on a dialog nobody can answer: it says why and gives up.
TEST_F(WorkFolderDialog, NobodyToAskGetsTheReasonInsteadOfAnUnseenDialog)
{
    ASSERT_EQ(QApplication::platformName(), "offscreen");
    bool dialogShown = false;
    QTimer watch;
    watch.setInterval(10);
    // Unlike whenDialogShows this timer keeps watching, so a dialog shown by mistake is counted
    // and cancelled rather than blocking the test.
    QObject::connect(&watch, &QTimer::timeout, [&dialogShown] {
        if (auto *dialog = qobject_cast<TfrmSelectFolder *>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->BitBtn2->click();
        }
    });
    watch.start();
    testing::internal::CaptureStderr();
    // Two drives are mapped, so there is a choice to make, yet no window can be seen: the call
    // returns false and writes the reason to stderr.
    const bool created = MainWindowServices::standard().createWorkFolder(nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(created);
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(WorkFolderExists());
    EXPECT_NE(said.find("orvalis: there is no work folder (2 drives are mapped), and no window can be seen"),
              std::string::npos)
        << said;
}

TEST_F(WorkFolderDialog, TheLanguageFilesDriveListNeverReplacesTheMappedDrives)
{
    QTemporaryDir languages;
    const QString german = languages.filePath("Deutsch.lng");
    TestEnvironment::writeFile(german,
                               "[frmSelectFolder]\r\ncmbDir.Items=Laufwerk C:||Laufwerk D:||Laufwerk E:||"
                               "Laufwerk F:\r\n");
    const struct {
        QString file;
        QStringList entries;
    } cases[] = {
        {QStringLiteral(ORVALIS_SOURCE_DIR "/data/English.lng"), {"Drive C:", "Drive E:"}},
        {german, {"Laufwerk C:", "Laufwerk E:"}},
    };
    // LanguageFile is global and is restored after the loop.
    const QString before = LanguageFile;
    for (const auto &c : cases) {
        LanguageFile = c.file;
        // Each case starts without a work folder on E:.
        QDir(m_e.path() + "/$VELL").removeRecursively();
        whenDialogShows([](TfrmSelectFolder *dialog) {
            dialog->cmbDir->setCurrentIndex(1);
            dialog->btnok->click();
        });
        // This dialog is built only to read its entries; CreatetmpFolder builds the one
        // whenDialogShows acts on.
        TfrmSelectFolder shown;
        QStringList entries;
        for (int i = 0; i < shown.cmbDir->count(); ++i)
            entries << shown.cmbDir->itemText(i);
        EXPECT_EQ(entries, c.entries) << c.file.toStdString();
        // The second entry is E:, and E: is where its folder is made.
        ASSERT_TRUE(CreatetmpFolder()) << c.file.toStdString();
        EXPECT_EQ(WorkFolder.get(), m_e.path() + "/$VELL/tmp/") << c.file.toStdString();
        // Nothing was made on C:, so index 1 meant E: under either language file.
        EXPECT_FALSE(QFileInfo::exists(m_c.path() + "/$VELL")) << c.file.toStdString();
    }
    LanguageFile = before;
}
