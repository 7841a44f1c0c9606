/*
 * Tests the folder browsing helpers. BrowseStartFolder keeps a start folder only when it exists as
 * a directory. BrowseForFolder hands the title and that start folder to the installed picker. A
 * chosen folder replaces the caller's folder, and one that has vanished is cleared even on cancel.
 * The fixture installs a recording picker through SetFolderPicker and clears it afterwards. The
 * last two tests get the real QFileDialog and drive it by polling for it as the active modal
 * widget.
 */
#include "gui/util/browseforfolder.h"

#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets a fresh tree: two directories and a plain file, which must not count as a folder.
class BrowseForFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = TestEnvironment::root() + "/tmp/browse";
        // Removes what earlier tests left, such as a folder one of them deleted.
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/existing");
        QDir().mkpath(root + "/chosen");
        TestEnvironment::writeFile(root + "/a file.txt", "x");
    }
    // Clearing the picker restores the real dialog, which the dialog tests below depend on.
    void TearDown() override { SetFolderPicker({}); }

    // Installs a picker that records what it was shown and answers `answer`.
    void answerWith(const QString &answer)
    {
        SetFolderPicker([this, answer](QWidget *, const QString &title, const QString &start) {
            shownTitle = title;
            shownStart = start;
            ++calls;
            return answer;
        });
    }

    QString root;
    QString shownTitle, shownStart;
    // Counts how many times the picker ran, to prove that one browse asks exactly once.
    int calls = 0;
};

TEST_F(BrowseForFolderTest, StartFolderIsKeptOnlyWhenItExistsAsAFolder)
{
    EXPECT_EQ(BrowseStartFolder(root + "/existing"), root + "/existing");
    EXPECT_EQ(BrowseStartFolder(root + "/deleted"), QString());
    EXPECT_EQ(BrowseStartFolder(root + "/a file.txt"), QString());
    EXPECT_EQ(BrowseStartFolder(QString()), QString());
}

TEST_F(BrowseForFolderTest, ChoiceReplacesTheFolder)
{
    answerWith(root + "/chosen");
    QString folder = root + "/existing";
    EXPECT_TRUE(BrowseForFolder(nullptr, "Output folder", folder));
    EXPECT_EQ(folder, root + "/chosen");
    EXPECT_EQ(shownStart, root + "/existing");
    EXPECT_EQ(shownTitle, "Output folder");
}

// The vanished folder is passed on as an empty start, and the caller's folder stays empty after
// cancel.
TEST_F(BrowseForFolderTest, DeletedFolderIsClearedAndStaysClearedOnCancel)
{
    answerWith(QString());
    QString folder = root + "/existing";
    QDir(folder).removeRecursively();
    EXPECT_FALSE(BrowseForFolder(nullptr, "t", folder));
    EXPECT_EQ(shownStart, QString());
    EXPECT_EQ(folder, QString());
    EXPECT_EQ(calls, 1);
}

TEST_F(BrowseForFolderTest, CancelKeepsAnExistingFolder)
{
    answerWith(QString());
    QString folder = root + "/existing";
    EXPECT_FALSE(BrowseForFolder(nullptr, "t", folder));
    EXPECT_EQ(folder, root + "/existing");
}

// Acts on the folder dialog as soon as it is up (it runs its own modal loop).
void whenDialogShows(QObject *context, const std::function<void(QFileDialog *)> &action)
{
    // BrowseForFolder blocks in the dialog's modal loop, so a timer parented to the test's context
    // polls every 20 ms. It is deleted together with that context when the test ends.
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, action] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Stopping first makes the action run only once, even if the dialog stays up.
            timer->stop();
            action(dialog);
        }
    });
    timer->start(20);
}

// The real dialog: it opens in the preselected folder, and choosing answers that folder.
TEST_F(BrowseForFolderTest, RealDialogOpensInTheFolderAndAnswersTheChoice)
{
    QObject context;
    QString seenDirectory;
    bool sawDialog = false;
    whenDialogShows(&context, [&](QFileDialog *dialog) {
        sawDialog = true;
        seenDirectory = dialog->directory().absolutePath();
        // Accepting without changing the selection must answer the folder the dialog opened in.
        static_cast<QDialog *>(dialog)->accept();
    });
    QString folder = root + "/existing";
    const bool chosen = BrowseForFolder(nullptr, "Pick", folder);
    ASSERT_TRUE(sawDialog);
    // Canonical paths are compared so that symlinks or trailing slashes in the paths do not
    // matter.
    EXPECT_EQ(QDir(seenDirectory).canonicalPath(), QDir(root + "/existing").canonicalPath());
    EXPECT_TRUE(chosen);
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(root + "/existing").canonicalPath());
}

TEST_F(BrowseForFolderTest, RealDialogCancelledAnswersFalse)
{
    QObject context;
    bool sawDialog = false;
    whenDialogShows(&context, [&](QFileDialog *dialog) {
        sawDialog = true;
        dialog->reject();
    });
    QString folder = root + "/existing";
    EXPECT_FALSE(BrowseForFolder(nullptr, "Pick", folder));
    ASSERT_TRUE(sawDialog);
    // A rejected dialog leaves the caller's folder untouched.
    EXPECT_EQ(folder, root + "/existing");
}

} // namespace
