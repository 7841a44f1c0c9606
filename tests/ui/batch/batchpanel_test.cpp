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
#include <QMimeData>
#include <QPushButton>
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
        previousShell = platform::DesktopShell::install(&shell);
        folder = TestEnvironment::root() + QStringLiteral("/panel/") + QString::fromLatin1(
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        status = new TStatusPanels;
        panel = new TBatchPanel(status);
        panel->endPrinterHelpers = [] {};
        panel->setProgressWindow(&progress);
        panel->resize(800, 400);
    }
    void TearDown() override
    {
        delete panel;
        delete status;
        BatchDialogs::current() = BatchDialogs{};
        UserPrompt::install(nullptr);
        platform::DesktopShell::install(previousShell);
    }
    QString file(const QString &name, qint64 size = 10)
    {
        return TestEnvironment::writeFile(folder + QLatin1Char('/') + name, QByteArray(size, 'x'));
    }
    QStringList paths() const
    {
        QStringList list;
        for (const TDocumentRow &row : panel->model()->rows())
            list << row.subItem(rowfield::FullPath);
        return list;
    }
    QString cell(int row, int column) const
    {
        return panel->model()->index(row, column).data().toString();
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
    const QString lower = file(QStringLiteral("report.doc"));
    const QString upper = file(QStringLiteral("REPORT.doc"));
    BatchDialogs::current().openDocuments = [&](QWidget *, const QString &) { return QStringList{lower, lower}; };
    panel->btnaddClick();
    EXPECT_EQ(paths(), QStringList{lower});
    BatchDialogs::current().openDocuments = [&](QWidget *, const QString &) { return QStringList{upper}; };
    panel->btnaddClick();
    EXPECT_EQ(paths(), (QStringList{lower, upper}));
}

TEST_F(BatchPanelTest, DroppingKeepsDuplicatesAndTakesOnlyAcceptedFiles)
{
    const QString doc = file(QStringLiteral("a.doc"));
    const QString mixed = file(QStringLiteral("b.DoCx"));
    const QString pdf = file(QStringLiteral("c.pdf"));
    QDir().mkpath(folder + QStringLiteral("/d.doc"));
    panel->FileDrag({doc, doc, pdf, folder + QStringLiteral("/d.doc"), mixed});
    EXPECT_EQ(paths(), (QStringList{doc, doc, mixed}));

}

TEST_F(BatchPanelTest, CancellingTheAddDialogStillRemovesDuplicates)
{
    const QString doc = file(QStringLiteral("a.rtf"));
    panel->FileDrag({doc, doc});
    ASSERT_EQ(panel->model()->rowCount(), 2);
    BatchDialogs::current().openDocuments = [](QWidget *, const QString &) { return QStringList{}; };
    panel->btnaddClick();
    EXPECT_EQ(paths(), QStringList{doc});
}

TEST_F(BatchPanelTest, SizesShowWholeKibibytesPlusOne)
{
    panel->AddDocuments({file(QStringLiteral("empty.txt"), 0), file(QStringLiteral("half.txt"), 1536)});
    EXPECT_EQ(cell(0, 2), QStringLiteral("1 KB"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("2 KB"));
    EXPECT_EQ(cell(0, 1), Strings[21]);
    EXPECT_EQ(cell(0, 4), folder + QStringLiteral("/empty.txt"));
}

TEST_F(BatchPanelTest, SizeColumnClickedTwiceSortsUpThenDownWithHeaderMarks)
{
    panel->AddDocuments({file(QStringLiteral("m.doc"), 5000), file(QStringLiteral("s.doc"), 10),
                         file(QStringLiteral("l.doc"), 90000)});
    panel->lvFiles()->header()->sectionClicked(2);
    EXPECT_EQ((QStringList{cell(0, 0), cell(1, 0), cell(2, 0)}), (QStringList{"s.doc", "m.doc", "l.doc"}));
    EXPECT_EQ(panel->model()->sortMark(2), 10);
    panel->lvFiles()->header()->sectionClicked(2);
    EXPECT_EQ((QStringList{cell(0, 0), cell(1, 0), cell(2, 0)}), (QStringList{"l.doc", "m.doc", "s.doc"}));
    EXPECT_EQ(panel->model()->sortMark(2), 11);
    EXPECT_FALSE(panel->model()->headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());
    panel->lvFilesColumnClick(0);
    EXPECT_EQ(panel->model()->sortMark(2), -1);
    EXPECT_EQ(panel->model()->sortMark(0), 10);
}

TEST_F(BatchPanelTest, SortingByInformationPutsEmptyStatusesFirst)
{
    panel->AddDocuments({file(QStringLiteral("a.doc")), file(QStringLiteral("b.doc")), file(QStringLiteral("c.doc"))});
    panel->model()->setSubItem(1, rowfield::Status, QString());
    panel->lvFilesColumnClick(1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("b.doc"));
    EXPECT_TRUE(cell(0, 1).isEmpty());
}

TEST_F(BatchPanelTest, QuickFolderScanNeverShowsTheProgressWindow)
{
    file(QStringLiteral("top.DOC"));
    file(QStringLiteral("sub/inner.txt"));
    file(QStringLiteral("sub/skip.pdf"));
    ShowCounter shows;
    progress.installEventFilter(&shows);
    BatchDialogs::current().selectAddFolder = [&](QWidget *, QString &f, QString &mask, bool &sub) {
        f = folder;
        mask = QStringLiteral("*.docx,*.doc,*.dot,*.txt,*.rtf,*.wri");
        sub = true;
        return true;
    };
    panel->actAddDirExecute();
    EXPECT_EQ(shows.count, 0);
    EXPECT_EQ(paths(), (QStringList{folder + QStringLiteral("/top.DOC"), folder + QStringLiteral("/sub/inner.txt")}));
    EXPECT_EQ(panel->LastAddFolder, folder);
    EXPECT_TRUE(panel->LastAddSubfolders);
}

TEST_F(BatchPanelTest, OpenWithNothingSelectedDoesNothingAndClearOnEmptyTells)
{
    panel->AddDocuments({file(QStringLiteral("a.doc"))});
    panel->actOpenExecute();
    EXPECT_TRUE(shell.opened.isEmpty());
    panel->lvFiles()->selectionModel()->select(panel->model()->index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    panel->actOpenExecute();
    EXPECT_EQ(shell.opened, QStringList{folder + QStringLiteral("/a.doc")});
    EXPECT_EQ(status->panelText(0), QStringLiteral("1 ") + Strings[110]);
    panel->actClearClick();
    EXPECT_EQ(panel->model()->rowCount(), 0);
    panel->actClearClick();
    EXPECT_EQ(prompt.texts(), QStringList{Strings[82]});
}

TEST_F(BatchPanelTest, ExportThenImportRestoresRowsInOrderWithFreshStatus)
{
    const QString a = file(QStringLiteral("z.doc"));
    const QString b = file(QStringLiteral("a.txt"));
    panel->AddDocuments({a, b});
    panel->model()->setSubItem(0, rowfield::Status, QStringLiteral("Converted"));
    panel->model()->setResult(0, QStringLiteral("/out/z.epub"), QStringLiteral("2024-01-31 14:05:09"));
    const QString list = folder + QStringLiteral("/list.txt");
    BatchDialogs::current().saveFile = [&](QWidget *, const QString &, const QString &) { return list; };
    BatchDialogs::current().openFile = [&](QWidget *, const QString &, const QString &) { return list; };
    panel->ExportList1Click();
    TestEnvironment::writeFile(list, TestEnvironment::readFile(list) + folder.toUtf8() + "\r\n"
                                         + folder.toUtf8() + "/missing.doc\r\n");
    panel->ImportList1Click();
    EXPECT_EQ(paths(), (QStringList{a, b}));
    EXPECT_EQ(cell(0, 1), Strings[21]);
    EXPECT_EQ(panel->model()->row(0).subItems.size(), rowfield::AddedCount);
}

TEST_F(BatchPanelTest, RemovingFailedOrSucceededRowsGoesByIcon)
{
    panel->AddDocuments({file(QStringLiteral("1.doc")), file(QStringLiteral("2.doc")), file(QStringLiteral("3.doc"))});
    panel->model()->setIcon(0, rowicon::Converted);
    panel->model()->setIcon(1, rowicon::Failed);
    panel->actRemoveFailedItemsExecute();
    EXPECT_EQ(paths(), (QStringList{folder + QStringLiteral("/1.doc"), folder + QStringLiteral("/3.doc")}));
    panel->actRemoveSuccededItemsExecute();
    EXPECT_EQ(paths(), QStringList{folder + QStringLiteral("/3.doc")});
}

TEST_F(BatchPanelTest, TheTimerShowsTheEmptyPanelAndEnablesConvertOnlyWithRows)
{
    QPushButton convert;
    panel->setConvertButton(&convert);
    panel->show();
    panel->TimerstaTimer(false);
    EXPECT_TRUE(panel->panelempty()->isVisible());
    EXPECT_FALSE(convert.isEnabled());
    panel->AddDocuments({file(QStringLiteral("1.doc"))});
    panel->TimerstaTimer(false);
    EXPECT_FALSE(panel->panelempty()->isVisible());
    EXPECT_TRUE(convert.isEnabled());
}

TEST_F(BatchPanelTest, DemoLinkAddsTheDemoDocumentsBesideTheProgram)
{
    panel->Label9Click();
    QStringList names;
    for (const TDocumentRow &row : panel->model()->rows())
        names << row.caption;
    EXPECT_EQ(names, (QStringList{"Demo(Word).doc", "Demo(rtf).rtf", "Demo(wri).wri", "Demo(txt).txt"}));
}
