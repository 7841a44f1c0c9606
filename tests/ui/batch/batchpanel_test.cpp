/*
 * Drives the batch panel as a user would, through clicks on its buttons, header and rows, its menu
 * actions and file drops, and checks the list's rows, cells, sort marks and messages. Each test
 * gets an emptied folder named after it and a new panel shown at 800 by 400. The file dialogs are
 * set per test through BatchDialogs, while prompt and shell record what the panel asks of them.
 * TearDown resets the dialog hooks and puts back the previous prompt and shell.
 */
#include "base/batch/documentlistmodel.h"
#include "base/conversion/printerhandshake.h"
#include "gui/batch/batchdialogs.h"
#include "gui/batch/tbatchpanel.h"
#include "recordingprompt.h"
#include "gui/workview/statuspanels.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "base/lang/languagestrings.h"
#include "base/platform/desktopshell.h"
#include "base/platform/programfile.h"
#include "base/settings/securityset.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Counts the times a window is shown.
struct ShowCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        // Returning false lets the event reach the window as usual.
        return false;
    }
};

class BatchPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProgramFolder(QStringLiteral(ORVALIS_PROGRAM_DIR));
        LoadInterfaceStrings();
        UserPrompt::install(&prompt);
        // The shell in place before is kept so that TearDown can put it back.
        previousShell = platform::DesktopShell::install(&shell);
        // Each test has its own folder, emptied first so that files from an earlier run cannot
        // show up in the list.
        folder = TestEnvironment::root() + QStringLiteral("/panel/") + QString::fromLatin1(
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        status = new TStatusPanels;
        panel = new TBatchPanel(status);
        // An empty function, so whatever the panel does through it has no effect in these tests.
        panel->endPrinterHelpers = [] {};
        // The fixture's own progress window, so tests can show it or watch its Show events.
        panel->setProgressWindow(&progress);
        // As on the main window: files dropped anywhere on it reach the list.
        panel->registerDropTarget(panel);
        panel->resize(800, 400);
        panel->show();
    }
    void TearDown() override
    {
        // The panel is deleted before the status panels it was given.
        delete panel;
        delete status;
        // Dialog hooks hold lambdas that capture test locals by reference. Clearing them keeps the
        // next test from calling into a finished one.
        BatchDialogs::current() = BatchDialogs{};
        UserPrompt::install(nullptr);
        platform::DesktopShell::install(previousShell);
    }
    QString file(const QString &name, qint64 size = 10)
    {
        // Each file holds size bytes of 'x', ten by default, and the call returns its path.
        return TestEnvironment::writeFile(folder + QLatin1Char('/') + name, QByteArray(size, 'x'));
    }
    QStringList paths() const
    {
        QStringList list;
        // Full paths in list order, as the model holds them.
        for (const TDocumentRow &row : panel->model()->rows())
            list << row.subItem(rowfield::FullPath);
        return list;
    }
    QString cell(int row, int column) const
    {
        return panel->model()->index(row, column).data().toString();
    }
    // The panel as the user reaches it: its buttons, list, column headers, menus and drops.
    void click(const char *button) const
    {
        QTest::mouseClick(panel->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    void clickColumn(int column) const
    {
        QHeaderView *header = panel->lvFiles()->header();
        // The click lands in the middle of the section as it lies now, so a moved or resized
        // column still gets it.
        const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    }
    void clickRow(int row) const
    {
        QTreeView *list = panel->lvFiles();
        // The row's centre in the first column; clicking there also selects the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(panel->model()->index(row, 0)).center());
    }
    void choose(const char *menuEntry) const { panel->findChild<QAction *>(QLatin1String(menuEntry))->trigger(); }
    void drop(const QStringList &files) const
    {
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        QMimeData data;
        data.setUrls(urls);
        // A drop goes where the drag entered.
        QWidget *list = panel->lvFiles()->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &drop);
    }

    RecordingPrompt prompt{QMessageBox::Cancel};
    platform::RecordingDesktopShell shell;
    platform::DesktopShell *previousShell = nullptr;
    QString folder;
    TStatusPanels *status = nullptr;
    TfrmAddDirProgressing progress;
    TBatchPanel *panel = nullptr;
};

} // namespace

TEST_F(BatchPanelTest, AddDialogRemovesTheSamePathTwiceButKeepsOtherLetterCase)
{
    // Two paths that differ only in letter case count as different files, so both rows stay while
    // the exact repeat is dropped.
    const QString lower = file(QStringLiteral("report.doc"));
    const QString upper = file(QStringLiteral("REPORT.doc"));
    BatchDialogs::current().openDocuments = [&](QWidget *, const QString &) { return QStringList{lower, lower}; };
    click("btnadd");
    EXPECT_EQ(paths(), QStringList{lower});
    BatchDialogs::current().openDocuments = [&](QWidget *, const QString &) { return QStringList{upper}; };
    click("btnadd");
    EXPECT_EQ(paths(), (QStringList{lower, upper}));
}

TEST_F(BatchPanelTest, DroppingKeepsDuplicatesAndTakesOnlyAcceptedFiles)
{
    const QString doc = file(QStringLiteral("a.doc"));
    const QString mixed = file(QStringLiteral("b.DoCx"));
    const QString pdf = file(QStringLiteral("c.pdf"));
    QDir().mkpath(folder + QStringLiteral("/d.doc"));
    // b.DoCx is taken although its extension mixes cases. c.pdf and the folder named d.doc are not
    // taken, and the doubled a.doc stays doubled.
    drop({doc, doc, pdf, folder + QStringLiteral("/d.doc"), mixed});
    EXPECT_EQ(paths(), (QStringList{doc, doc, mixed}));

}

TEST_F(BatchPanelTest, CancellingTheAddDialogStillRemovesDuplicates)
{
    const QString doc = file(QStringLiteral("a.rtf"));
    drop({doc, doc});
    ASSERT_EQ(panel->model()->rowCount(), 2);
    // The dialog gives an empty list, as on cancel; the duplicate left by the drop is still
    // removed.
    BatchDialogs::current().openDocuments = [](QWidget *, const QString &) { return QStringList{}; };
    click("btnadd");
    EXPECT_EQ(paths(), QStringList{doc});
}

TEST_F(BatchPanelTest, SizesShowWholeKibibytesPlusOne)
{
    // Worked sizes: 0 bytes is 0 whole KiB plus one, giving 1 KB; 1536 bytes is 1 whole KiB plus
    // one, giving 2 KB.
    drop({file(QStringLiteral("empty.txt"), 0), file(QStringLiteral("half.txt"), 1536)});
    EXPECT_EQ(cell(0, 2), QStringLiteral("1 KB"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("2 KB"));
    // A fresh row's Information cell holds Strings[21], and column 4 holds the full path.
    EXPECT_EQ(cell(0, 1), Strings[21]);
    EXPECT_EQ(cell(0, 4), folder + QStringLiteral("/empty.txt"));
}

TEST_F(BatchPanelTest, SizeColumnClickedTwiceSortsUpThenDownWithHeaderMarks)
{
    drop(
        {file(QStringLiteral("m.doc"), 5000), file(QStringLiteral("s.doc"), 10), file(QStringLiteral("l.doc"), 90000)});
    // With sizes of 10, 5000 and 90000 bytes, the first click orders s, m, l ascending and the
    // second click reverses them.
    clickColumn(2);
    EXPECT_EQ((QStringList{cell(0, 0), cell(1, 0), cell(2, 0)}), (QStringList{"s.doc", "m.doc", "l.doc"}));
    EXPECT_EQ(panel->model()->sortMark(2), 10);
    clickColumn(2);
    EXPECT_EQ((QStringList{cell(0, 0), cell(1, 0), cell(2, 0)}), (QStringList{"l.doc", "m.doc", "s.doc"}));
    EXPECT_EQ(panel->model()->sortMark(2), 11);
    EXPECT_FALSE(panel->model()->headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());
    // A click on another column clears the size column's mark to -1 and marks the new column.
    clickColumn(0);
    EXPECT_EQ(panel->model()->sortMark(2), -1);
    EXPECT_EQ(panel->model()->sortMark(0), 10);
}

TEST_F(BatchPanelTest, SortingByInformationPutsEmptyStatusesFirst)
{
    drop({file(QStringLiteral("a.doc")), file(QStringLiteral("b.doc")), file(QStringLiteral("c.doc"))});
    // Only b's status is emptied; that empty text sorts before the other rows' text.
    panel->model()->setSubItem(1, rowfield::Status, QString());
    clickColumn(1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("b.doc"));
    EXPECT_TRUE(cell(0, 1).isEmpty());
}

TEST_F(BatchPanelTest, QuickFolderScanNeverShowsTheProgressWindow)
{
    file(QStringLiteral("top.DOC"));
    file(QStringLiteral("sub/inner.txt"));
    file(QStringLiteral("sub/skip.pdf"));
    ShowCounter shows;
    // Every Show of the progress window during the scan is counted.
    progress.installEventFilter(&shows);
    BatchDialogs::current().selectAddFolder = [&](QWidget *, QString &f, QString &mask, bool &sub) {
        f = folder;
        // The mask has no *.pdf, so skip.pdf is left out. top.DOC is taken although its extension
        // is upper case, and sub set to true brings in sub/inner.txt.
        mask = QStringLiteral("*.docx,*.doc,*.dot,*.txt,*.rtf,*.wri");
        sub = true;
        return true;
    };
    click("btnadddir");
    EXPECT_EQ(shows.count, 0);
    EXPECT_EQ(paths(), (QStringList{folder + QStringLiteral("/top.DOC"), folder + QStringLiteral("/sub/inner.txt")}));
    // The chosen folder and the subfolder choice are kept on the panel for the next add.
    EXPECT_EQ(panel->LastAddFolder, folder);
    EXPECT_TRUE(panel->LastAddSubfolders);
}

TEST_F(BatchPanelTest, OpenWithNothingSelectedDoesNothingAndClearOnEmptyTells)
{
    drop({file(QStringLiteral("a.doc"))});
    // No row is selected yet, so Open makes no shell call.
    choose("popOpen");
    EXPECT_TRUE(shell.opened.isEmpty());
    // A click on the row selects it, and Open then hands that row's full path to the shell once.
    clickRow(0);
    choose("popOpen");
    EXPECT_EQ(shell.opened, QStringList{folder + QStringLiteral("/a.doc")});
    EXPECT_EQ(status->panelText(0), QStringLiteral("1 ") + Strings[110]);
    // While the progress window is up (a folder scan) the buttons keep their state: Clear
    // stays at hand after the list is empty.
    progress.show();
    // The first Clear empties the list. The second, on an empty list, shows exactly one prompt,
    // Strings[82].
    click("actClear");
    EXPECT_EQ(panel->model()->rowCount(), 0);
    click("actClear");
    EXPECT_EQ(prompt.texts(), QStringList{Strings[82]});
}

TEST_F(BatchPanelTest, ExportThenImportRestoresRowsInOrderWithFreshStatus)
{
    const QString a = file(QStringLiteral("z.doc"));
    const QString b = file(QStringLiteral("a.txt"));
    drop({a, b});
    panel->model()->setSubItem(0, rowfield::Status, QStringLiteral("Converted"));
    panel->model()->setResult(0, QStringLiteral("/out/z.epub"), QStringLiteral("2024-01-31 14:05:09"));
    const QString list = folder + QStringLiteral("/list.txt");
    BatchDialogs::current().saveFile = [&](QWidget *, const QString &, const QString &) { return list; };
    BatchDialogs::current().openFile = [&](QWidget *, const QString &, const QString &) { return list; };
    choose("ExportList1");
    // A folder line and a missing-file line are appended with CRLF endings, and the import skips
    // both.
    TestEnvironment::writeFile(list, TestEnvironment::readFile(list) + folder.toUtf8() + "\r\n"
                                         + folder.toUtf8() + "/missing.doc\r\n");
    choose("ImportList1");
    // Rows come back in their exported order, z.doc before a.txt, not sorted by name.
    EXPECT_EQ(paths(), (QStringList{a, b}));
    EXPECT_EQ(cell(0, 1), Strings[21]);
    // Only the sub-items of a newly added row come back; the status and result set before the
    // export are not restored.
    EXPECT_EQ(panel->model()->row(0).subItems.size(), rowfield::AddedCount);
}

TEST_F(BatchPanelTest, RemovingFailedOrSucceededRowsGoesByIcon)
{
    drop({file(QStringLiteral("1.doc")), file(QStringLiteral("2.doc")), file(QStringLiteral("3.doc"))});
    // Only the icons are set, and removal goes by them: row 1 (Failed) goes first, then row 0
    // (Converted), while row 2 stays.
    panel->model()->setIcon(0, rowicon::Converted);
    panel->model()->setIcon(1, rowicon::Failed);
    choose("actRemoveFailedItems");
    EXPECT_EQ(paths(), (QStringList{folder + QStringLiteral("/1.doc"), folder + QStringLiteral("/3.doc")}));
    choose("actRemoveSuccededItems");
    EXPECT_EQ(paths(), QStringList{folder + QStringLiteral("/3.doc")});
}

TEST_F(BatchPanelTest, TheTimerShowsTheEmptyPanelAndEnablesConvertOnlyWithRows)
{
    QPushButton convert;
    panel->setConvertButton(&convert);
    // The timer's handler is called directly, so the test need not wait for the timer.
    panel->TimerstaTimer();
    EXPECT_TRUE(panel->panelempty()->isVisible());
    EXPECT_FALSE(convert.isEnabled());
    drop({file(QStringLiteral("1.doc"))});
    panel->TimerstaTimer();
    EXPECT_FALSE(panel->panelempty()->isVisible());
    EXPECT_TRUE(convert.isEnabled());
}

TEST_F(BatchPanelTest, DemoLinkAddsTheDemoDocumentsBesideTheProgram)
{
    // Clicking the demo link adds four demo documents in this order, each row captioned with its
    // file name.
    QTest::mouseClick(panel->findChild<QLabel *>(QStringLiteral("Label9")), Qt::LeftButton);
    QStringList names;
    for (const TDocumentRow &row : panel->model()->rows())
        names << row.caption;
    EXPECT_EQ(names, (QStringList{"Demo(Word).doc", "Demo(rtf).rtf", "Demo(wri).wri", "Demo(txt).txt"}));
}

TEST_F(BatchPanelTest, TheInformationCellShowsItsWholeReasonAsTipAndTakesTheFreeWidth)
{
    drop({file(QStringLiteral("a.doc")), file(QStringLiteral("b.doc"))});
    const QString reason =
        QStringLiteral("Failed: the document could not be opened: the engine found no text it could read in it");
    panel->model()->setSubItem(0, rowfield::Status, reason);
    // The full reason is the cell's tooltip, even where the cell shows it cut short.
    EXPECT_EQ(panel->model()->index(0, 1).data(Qt::ToolTipRole).toString(), reason);
    // Another column keeps its own tip (the details, empty here).
    EXPECT_TRUE(panel->model()->index(0, 0).data(Qt::ToolTipRole).isNull());

    QHeaderView *header = panel->lvFiles()->header();
    QWidget *viewport = panel->lvFiles()->viewport();
    const auto othersWidth = [header] {
        return header->sectionSize(0) + header->sectionSize(2) + header->sectionSize(3) + header->sectionSize(4);
    };
    // Narrow, Information keeps its own width; wide, it takes all the free width.
    panel->resize(600, 400);
    // Resizing lays out the header later, so the test waits until the viewport is narrower than
    // the other four columns together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewport->width() < othersWidth(); }, 2000));
    // With no width left over, Information stays at 100.
    EXPECT_EQ(header->sectionSize(1), 100);
    panel->resize(1600, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewport->width() > othersWidth() + 200; }, 2000));
    // When the panel is wide, Information's width is the viewport's width less the other four
    // columns, so together they fill it exactly.
    EXPECT_EQ(header->sectionSize(1), viewport->width() - othersWidth());
    // A column the user widens takes its width from Information.
    header->resizeSection(4, header->sectionSize(4) + 150);
    // Widening column 4 by 150 takes those 150 from Information, and the columns still fill the
    // viewport.
    EXPECT_EQ(header->sectionSize(1), viewport->width() - othersWidth());
}
