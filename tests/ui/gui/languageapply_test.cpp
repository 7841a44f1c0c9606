/*
 * Tests ApplyLanguage, which reads a language file and sets texts on a form's widgets found by
 * object name. Sections match the form's name whatever the case, and keys take the form
 * component.property. "||" separates lines or list items. A [Font] section sets size, face,
 * character set and layout direction. LanguageForm supplies one named widget of each kind the file
 * addresses. Each test writes its own file through languageFile, and entries that do not fit are
 * skipped while the rest still apply.
 */
#include "gui/lang/applylanguage.h"

#include "testenv.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small form shaped like the program's: named components of the kinds the language file
// addresses.
class LanguageForm : public QDialog {
public:
    // The current index is set to 1 so a test can see it kept after the items are replaced. The
    // tab page gets its own name because its tab text is addressed through it. The tree has two
    // top-level items, the first with a child.
    LanguageForm()
    {
        setObjectName("frmMain");
        setWindowTitle("built-in");
        auto *layout = new QVBoxLayout(this);
        button = add<QPushButton>("sbtSorvaneAs", layout);
        label = add<QLabel>("lbtitle", layout);
        combo = add<QComboBox>("cmbDir", layout);
        combo->addItems({"C", "D"});
        combo->setCurrentIndex(1);
        list = add<QTreeWidget>("lvFiles", layout);
        list->setColumnCount(3);
        spinner = add<QSpinBox>("udRotation", layout);
        spinner->setRange(0, 100);
        edit = add<QLineEdit>("edtindir", layout);
        memo = add<QPlainTextEdit>("memoNote", layout);
        group = add<QGroupBox>("gbName", layout);
        dotted = add<QLabel>("dotted.name", layout);
        tabs = add<QTabWidget>("pcOptions", layout);
        page = new QWidget;
        page->setObjectName("tsWatermark");
        tabs->addTab(new QWidget, "first");
        tabs->addTab(page, "second");
        tree = add<QTreeWidget>("tvNodes", layout);
        auto *root = new QTreeWidgetItem(tree, QStringList{"r"});
        new QTreeWidgetItem(root, QStringList{"c"});
        new QTreeWidgetItem(tree, QStringList{"s"});
        // The action is a named child object rather than a widget, and must still be found by its
        // name.
        action = new QAction("a", this);
        action->setObjectName("actOpen");
    }

    // Creates a widget, names it, and adds it to the layout, which makes it a child of the form.
    template <typename W>
    W *add(const QString &name, QVBoxLayout *layout)
    {
        auto *w = new W;
        w->setObjectName(name);
        layout->addWidget(w);
        return w;
    }

    QPushButton *button;
    QLabel *label;
    QComboBox *combo;
    QTreeWidget *list;
    QSpinBox *spinner;
    QLineEdit *edit;
    QPlainTextEdit *memo;
    QGroupBox *group;
    QLabel *dotted;
    QTabWidget *tabs;
    QWidget *page;
    QTreeWidget *tree;
    QAction *action;
};

QString languageFile(const QByteArray &text)
{
    // The counter lasts across tests, so each call writes a new file and never overwrites one an
    // earlier call wrote.
    static int count = 0;
    return TestEnvironment::writeFile(
        TestEnvironment::root() + "/apply/" + QString::number(++count) + ".lng", text);
}

} // namespace

TEST(ApplyLanguage, TheFormIsAddressedByItsNameOrAnEmptyComponent)
{
    // The form can be addressed by its own name, by an empty component, with a different letter
    // case, or through the Qt property name windowTitle.
    for (const char *key : {"frmMain.Caption", ".Caption", "FRMMAIN.caption", "frmMain.windowTitle"}) {
        LanguageForm form;
        ApplyLanguage(&form, languageFile(QByteArray("[frmMain]\n") + key + "=Orvalis\n"));
        EXPECT_EQ(form.windowTitle(), QString("Orvalis")) << key;
    }
}

TEST(ApplyLanguage, SetsCaptionsHintsListsAndTextsByKindOfWidget)
{
    LanguageForm form;
    // CRLF line endings and an upper-case section name must still be read.
    ApplyLanguage(&form, languageFile("[FRMMAIN]\r\n"
                                      "sbtSorvaneAs.Caption=Convert And &Save As\r\n"
                                      "sbtSorvaneAs.Hint=Start||the run\r\n"
                                      "lbtitle.Caption=one||two\r\n"
                                      "cmbDir.Items=Drive C:||Drive D:||Drive E:\r\n"
                                      "edtindir.Text=/in\r\n"
                                      "memoNote.Lines=first||second\r\n"
                                      "gbName.Caption=Text Name\r\n"
                                      "tsWatermark.Caption=&Watermark\r\n"
                                      "actOpen.Caption=&Open\r\n"
                                      "tvNodes.TreeNodes=root||child\r\n"
                                      "\"dotted.name\".Caption=quoted\r\n"));
    EXPECT_EQ(form.button->text(), QString("Convert And &Save As"));
    // "||" becomes a line break in both hints and captions.
    EXPECT_EQ(form.button->toolTip(), QString("Start\nthe run"));
    EXPECT_EQ(form.label->text(), QString("one\ntwo"));
    // The items are replaced by the three given, but the current index stays at 1.
    ASSERT_EQ(form.combo->count(), 3);
    EXPECT_EQ(form.combo->itemText(2), QString("Drive E:"));
    EXPECT_EQ(form.combo->currentIndex(), 1);
    EXPECT_EQ(form.edit->text(), QString("/in"));
    EXPECT_EQ(form.memo->toPlainText(), QString("first\nsecond"));
    EXPECT_EQ(form.group->title(), QString("Text Name"));
    EXPECT_EQ(form.tabs->tabText(1), QString("&Watermark"));
    // Only the named page's tab changes; the first tab keeps its text.
    EXPECT_EQ(form.tabs->tabText(0), QString("first"));
    EXPECT_EQ(form.action->text(), QString("&Open"));
    // Tree nodes are renamed in order from the first top-level item down through its child. The
    // second top-level item keeps "s", because only two names were given.
    EXPECT_EQ(form.tree->topLevelItem(0)->text(0), QString("root"));
    EXPECT_EQ(form.tree->topLevelItem(0)->child(0)->text(0), QString("child"));
    EXPECT_EQ(form.tree->topLevelItem(1)->text(0), QString("s"));
    // A quoted component name may itself contain a dot.
    EXPECT_EQ(form.dotted->text(), QString("quoted"));
    // No caption was given for the form, so its title stays.
    EXPECT_EQ(form.windowTitle(), QString("built-in"));
}

TEST(ApplyLanguage, FaultyEntriesAreSkippedAndTheRestStillApplies)
{
    LanguageForm form;
    ApplyLanguage(&form, languageFile("[frmMain]\n"
                                      "udRotation.maximum=abc\n"
                                      "udRotation.Minimum=-5\n"
                                      "lvFiles.Columns=Name||Information||Size||Modified||Full file name\n"
                                      "nothere.Caption=ignored\n"
                                      "sbtSorvaneAs.noSuchProperty=ignored\n"
                                      "a.b.c=ignored\n"
                                      "sbtSorvaneAs.=ignored\n"
                                      "=ignored\n"
                                      "sbtSorvaneAs.Caption=applied\n"));
    // A non-numeric maximum is skipped and the old value 100 stays, while the minimum of -5 still
    // applies.
    EXPECT_EQ(form.spinner->maximum(), 100);
    EXPECT_EQ(form.spinner->minimum(), -5);
    // Five column names are given, but the column count stays at 3 and the first three names are
    // used.
    ASSERT_EQ(form.list->columnCount(), 3);
    EXPECT_EQ(form.list->headerItem()->text(0), QString("Name"));
    EXPECT_EQ(form.list->headerItem()->text(2), QString("Size"));
    // Unknown components, unknown properties, malformed keys and empty keys do not stop the entry
    // after them.
    EXPECT_EQ(form.button->text(), QString("applied"));
}

TEST(ApplyLanguage, FontSectionSetsSizeKnownFacesAndKeepsTheCharacterSet)
{
    LanguageForm form;
    const QString family = form.font().family();
    ApplyLanguage(&form, languageFile("[Font]\nSize=15\nName=No Such Face Anywhere\nCharSet=russian\n"));
    // The size reaches the child widgets as well as the form.
    EXPECT_EQ(form.font().pointSize(), 15);
    EXPECT_EQ(form.button->font().pointSize(), 15);
    // A face that is not installed leaves the family unchanged.
    EXPECT_EQ(form.font().family(), family);
    // The character set is stored as the charSet property on the form and on its children.
    EXPECT_EQ(form.property("charSet").toInt(), 204);
    EXPECT_EQ(form.combo->property("charSet").toInt(), 204);

    const QStringList installed = QFontDatabase::families();
    if (!installed.isEmpty()) {
        LanguageForm other;
        // The face is given in lower case, so the match must ignore case. The charSet of 1 is the
        // value the form already has without a CharSet entry, as the missing-file test also shows.
        ApplyLanguage(&other, languageFile("[Font]\nName=" + installed.last().toLower().toUtf8() + "\n"));
        EXPECT_EQ(other.font().family(), installed.last());
        EXPECT_EQ(other.property("charSet").toInt(), 1);
    }
}

TEST(ApplyLanguage, BiDiModeSetsTheLayoutDirection)
{
    LanguageForm form;
    const int before = form.font().pointSize();
    // BiDiMode 2 makes both the form and the application right to left. A Size of 0 leaves the
    // point size as it was.
    ApplyLanguage(&form, languageFile("[Font]\nBiDiMode=2\nSize=0\n"));
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.font().pointSize(), before);

    ApplyLanguage(&form, languageFile("[Font]\nBiDiMode=9\n"));
    // After BiDiMode 9, the direction is still right to left.
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);

    ApplyLanguage(&form, languageFile("[Font]\nBiDiMode=0\n"));
    // BiDiMode 0 turns both the form and the application back to left to right, so later tests
    // start left to right.
    EXPECT_EQ(form.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST(ApplyLanguage, AMissingFileChangesNothing)
{
    LanguageForm form;
    // Nothing changes: the title, the two combo items and the default charSet of 1 all stay.
    ApplyLanguage(&form, TestEnvironment::root() + "/no-such.lng");
    EXPECT_EQ(form.windowTitle(), QString("built-in"));
    EXPECT_EQ(form.combo->count(), 2);
    EXPECT_EQ(form.property("charSet").toInt(), 1);
}

// Reads the English language file from the program directory and expects its work-folder dialog
// section to set the title, the button text and four drive entries.
TEST(ApplyLanguage, TheShippedEnglishFileLocalisesTheWorkFolderDialog)
{
    QDialog dialog;
    dialog.setObjectName("frmSelectFolder");
    auto *drives = new QComboBox(&dialog);
    drives->setObjectName("cmbDir");
    auto *ok = new QPushButton(&dialog);
    ok->setObjectName("btnok");
    ApplyLanguage(&dialog, ORVALIS_PROGRAM_DIR "/English.lng");
    EXPECT_EQ(dialog.windowTitle(), QString("Select Temp Folder"));
    EXPECT_EQ(ok->text(), QString("OK"));
    ASSERT_EQ(drives->count(), 4);
    EXPECT_EQ(drives->itemText(0), QString("Drive C:"));
    EXPECT_EQ(drives->itemText(3), QString("Drive F:"));
}
