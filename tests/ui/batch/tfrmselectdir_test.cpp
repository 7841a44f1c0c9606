// The add-folder dialog's tree opens where the user last was, or at home: that folder
// selected, the folders above it open and its row in view, however late the tree loads.
#include "gui/batch/tfrmselectdir.h"

#include "accesskeys.h"
#include "testenv.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

struct StartCase {
    const char *name;
    const char *lastFolder; // below the test's world; empty: none chosen yet
    bool removeLastFolder;  // chosen, then removed before the dialog opens again
    const char *opensAt;    // below the test's world
};

class SelectDirStart : public ::testing::TestWithParam<StartCase> {
protected:
    void SetUp() override
    {
        // Folders that sort before the ones the tree opens at, many more than the tree shows
        // at once: the row is only in view when the tree scrolled to it.
        world = TestEnvironment::root() + QStringLiteral("/selectdir/") + QString::fromLatin1(GetParam().name);
        QDir(world).removeRecursively();
        for (int i = 0; i < 60; ++i) {
            QDir().mkpath(world + QStringLiteral("/aa%1").arg(i, 2, 10, QLatin1Char('0')));
            QDir().mkpath(world + QStringLiteral("/home/aa%1").arg(i, 2, 10, QLatin1Char('0')));
        }
        QDir().mkpath(world + QStringLiteral("/home/user/Documents"));
        QDir().mkpath(world + QStringLiteral("/zz/last"));
        oldHome = qgetenv("HOME");
        qputenv("HOME", (world + QStringLiteral("/home/user")).toLocal8Bit());
    }
    void TearDown() override { qputenv("HOME", oldHome); }

    QString world;
    QByteArray oldHome;
};

} // namespace

TEST_P(SelectDirStart, TheTreeOpensSelectsAndShowsTheFolder)
{
    const StartCase &c = GetParam();
    const QString last = *c.lastFolder ? world + QLatin1Char('/') + QString::fromLatin1(c.lastFolder) : QString();
    if (c.removeLastFolder)
        QDir(last).removeRecursively();
    const QString expected = world + QLatin1Char('/') + QString::fromLatin1(c.opensAt);

    TfrmSelectDir dialog;
    dialog.prepare(last, false);
    dialog.show();
    QTreeView *tree = dialog.stvDir();
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    ASSERT_NE(model, nullptr);

    EXPECT_EQ(dialog.selectedFolder(), expected);
    EXPECT_TRUE(dialog.bOk()->isEnabled());
    // The row stays in view while the folders above it are read and sorted.
    const auto inView = [&] {
        const QRect row = tree->visualRect(tree->currentIndex());
        return row.isValid() && tree->viewport()->rect().contains(row);
    };
    // The world holds aa00..aa59, home and zz; home holds aa00..aa59 and user.
    const QModelIndex home = model->index(world + QStringLiteral("/home"));
    const auto loaded = [&] {
        return model->rowCount(model->index(world)) == 62 && (!tree->isExpanded(home) || model->rowCount(home) == 61);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() && inView(); }, 10000))
        << "row at " << tree->visualRect(tree->currentIndex()).y() << " of a view " << tree->viewport()->height()
        << " high; loaded: " << loaded();
    QTest::qWait(300);
    EXPECT_TRUE(inView()) << "a late load moved the row out of view";
    for (QModelIndex above = tree->currentIndex().parent(); above.isValid(); above = above.parent())
        EXPECT_TRUE(tree->isExpanded(above)) << model->filePath(above).toStdString();
    // The tree's top is still the root folder, so the user can go up.
    EXPECT_FALSE(tree->rootIndex().isValid());
    EXPECT_EQ(model->filePath(model->index(0, 0)), QDir::rootPath());
    EXPECT_EQ(dialog.selectedFolder(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SelectDirStart,
    ::testing::Values(StartCase{"LastFolder", "zz/last", false, "zz/last"},
                      StartCase{"NoneYet", "", false, "home/user"},
                      StartCase{"LastFolderGone", "zz/last", true, "home/user"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SelectDirPath, AFolderCanBeTypedAndEnterTakesIt)
{
    const QString world = TestEnvironment::root() + QStringLiteral("/selectdir-typed");
    QDir(world).removeRecursively();
    QDir().mkpath(world + QStringLiteral("/books/new"));
    TfrmSelectDir dialog;
    dialog.prepare(world, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *path = dialog.edtPath();
    EXPECT_EQ(path->text(), world);

    path->setFocus();
    path->selectAll();
    QTest::keyClicks(path, world + QStringLiteral("/books/ne"));
    // Half typed, the field names no folder: OK would take another one.
    EXPECT_FALSE(dialog.bOk()->isEnabled());
    QTest::keyClicks(path, QStringLiteral("w"));
    EXPECT_EQ(dialog.selectedFolder(), world + QStringLiteral("/books/new"));
    EXPECT_TRUE(dialog.bOk()->isEnabled());
    EXPECT_EQ(path->text(), world + QStringLiteral("/books/new"));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(SelectDirPath, EveryControlHasItsOwnAccessKey)
{
    TfrmSelectDir dialog;
    dialog.prepare(QString(), false);
    dialog.show();
    const auto shared = accesskeys::SharedKeys(&dialog);
    EXPECT_TRUE(shared.isEmpty()) << accesskeys::Describe(shared);
}
