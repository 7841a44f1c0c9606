/*
 * Reads a language INI file and pushes its texts into a live form. The font section adjusts the
 * form's font and layout direction. Each "component.property" key in the form's section goes to a
 * widget-specific setter for the legacy names, or else to the Qt property of that name. A setter
 * that returns false hands the entry on to setQtProperty, so a legacy name that does not suit the
 * widget is still tried as a plain property. Components are looked up by objectName for every
 * entry, and the charSet dynamic property is written last on every widget below the form.
 */
#include "gui/lang/applylanguage.h"

#include "base/lang/languagefont.h"
#include "base/lang/languagestrings.h"
#include "base/util/inifile.h"
#include "base/util/textsplit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

namespace {

// Used for single texts and for joined lines; ExpandLineBreaks turns "||" inside a single value
// into this break.
const QString WidgetLineBreak = QStringLiteral("\n");

// Lists use the same splitting as keys: "||" separates parts, a backslash escapes and double
// quotes quote, so "a||b" gives two items.
QStringList splitList(const QString &value)
{
    return util::SplitString(value, QStringLiteral("||"), u'\\', QStringLiteral("\""));
}

bool isNamed(const QString &name, const char *alias)
{
    return name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0;
}

// An empty name or the form's own name means the form. Otherwise the first descendant in
// findChildren order whose name matches, ignoring case, wins, so duplicate names resolve to the
// first one found.
QObject *findComponent(QWidget *form, const QString &name)
{
    if (name.isEmpty() || name.compare(form->objectName(), Qt::CaseInsensitive) == 0)
        return form;
    const auto children = form->findChildren<QObject *>();
    for (QObject *child : children) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

// The Qt property of that name, exactly spelled or else in any letter case.
QMetaProperty findProperty(const QObject *object, const QString &name)
{
    // The exact Latin-1 lookup comes first. The loop runs only while nothing has been found, scans
    // inherited properties too, and stops at the first case-insensitive match.
    const QMetaObject *meta = object->metaObject();
    int index = meta->indexOfProperty(name.toLatin1().constData());
    for (int i = 0; index < 0 && i < meta->propertyCount(); ++i) {
        if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
            index = i;
    }
    return index >= 0 ? meta->property(index) : QMetaProperty();
}

// Returns false when the property is missing or read-only or the write fails, which lets callers
// fall through to another way of setting it.
bool writeNamedProperty(QObject *object, const char *name, const QVariant &value)
{
    const QMetaProperty property = findProperty(object, QLatin1String(name));
    return property.isValid() && property.isWritable() && property.write(object, value);
}

QTabWidget *tabWidgetOfPage(QWidget *page)
{
    // A QTabWidget keeps its pages in an inner stacked widget.
    QWidget *stack = page->parentWidget();
    // Only a widget whose grandparent is a QTabWidget that also lists it as a page counts; a
    // widget nested inside a page does not.
    auto *tabs = qobject_cast<QTabWidget *>(stack ? stack->parentWidget() : nullptr);
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// Order matters here. A tab page is checked before its own widget type, so a QGroupBox used as a
// page gets the tab's text, not its title. The window title is the last fixed case; anything else
// tries "text" and then "title".
bool setCaption(QObject *object, QWidget *form, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(object)) {
        action->setText(text);
        return true;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    // An object that is neither an action nor a widget can only take a writable "text" property.
    if (!widget)
        return writeNamedProperty(object, "text", text);
    if (QTabWidget *tabs = tabWidgetOfPage(widget)) {
        tabs->setTabText(tabs->indexOf(widget), text);
        return true;
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        group->setTitle(text);
        return true;
    }
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        menu->setTitle(text);
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
        return true;
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(text);
        return true;
    }
    if (widget == form || widget->isWindow()) {
        widget->setWindowTitle(text);
        return true;
    }
    return writeNamedProperty(widget, "text", text) || writeNamedProperty(widget, "title", text);
}

// Text edits get plain text, so markup in the value is not interpreted. Other widgets take their
// "text" property, and a widget without one returns false.
bool setText(QObject *object, const QString &text)
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(object)) {
        edit->setPlainText(text);
        return true;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(object)) {
        edit->setPlainText(text);
        return true;
    }
    return writeNamedProperty(object, "text", text);
}

// Only text edits take lines. For any other widget, false sends the entry on to setQtProperty
// under the name "Lines".
bool setLines(QObject *object, const QStringList &lines)
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(object)) {
        edit->setPlainText(lines.join(WidgetLineBreak));
        return true;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(object)) {
        edit->setPlainText(lines.join(WidgetLineBreak));
        return true;
    }
    return false;
}

// Nodes are numbered in QTreeWidgetItemIterator order, depth first from the top. Surplus texts are
// ignored and surplus nodes keep their text. Any tree returns true, even an empty one.
bool setTreeNodes(QObject *object, const QStringList &texts)
{
    auto *tree = qobject_cast<QTreeWidget *>(object);
    if (!tree)
        return false;
    qsizetype i = 0;
    for (QTreeWidgetItemIterator it(tree); *it && i < texts.size(); ++it, ++i)
        (*it)->setText(0, texts.at(i));
    return true;
}

// With an equal count, items are renamed in place and keep their data. Otherwise the list is
// rebuilt, and a combo keeps its old index only if that index still fits. For example, index 4
// with three new items becomes -1, meaning no selection.
bool setItems(QObject *object, const QStringList &items)
{
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        if (combo->count() == items.size()) {
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, items.at(i));
        } else {
            const int current = combo->currentIndex();
            combo->clear();
            combo->addItems(items);
            combo->setCurrentIndex(current < combo->count() ? current : -1);
        }
        return true;
    }
    if (auto *list = qobject_cast<QListWidget *>(object)) {
        if (list->count() == items.size()) {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setText(items.at(i));
        } else {
            // A rebuilt list widget loses its selection.
            list->clear();
            list->addItems(items);
        }
        return true;
    }
    // Items on a tree widget acts like TreeNodes; any other widget returns false.
    return setTreeNodes(object, items);
}

// Titles beyond the last column are dropped; the others still apply.
bool setColumns(QObject *object, const QStringList &titles)
{
    if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
        // For example, four titles on a three-column tree set columns 0 to 2, while two titles
        // leave column 2 as it was.
        const int count = std::min<qsizetype>(titles.size(), tree->columnCount());
        for (int i = 0; i < count; ++i)
            tree->headerItem()->setText(i, titles.at(i));
        return true;
    }
    if (auto *table = qobject_cast<QTableWidget *>(object)) {
        const int count = std::min<qsizetype>(titles.size(), table->columnCount());
        for (int i = 0; i < count; ++i) {
            // A table column without a header item gets a new one, which the table takes over.
            if (QTableWidgetItem *header = table->horizontalHeaderItem(i))
                header->setText(titles.at(i));
            else
                table->setHorizontalHeaderItem(i, new QTableWidgetItem(titles.at(i)));
        }
        return true;
    }
    // Any other item view sets its model's header data; a view without a model returns false.
    auto *view = qobject_cast<QAbstractItemView *>(object);
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return false;
    const int count = std::min<qsizetype>(titles.size(), model->columnCount());
    for (int i = 0; i < count; ++i)
        model->setHeaderData(i, Qt::Horizontal, titles.at(i));
    return true;
}

// Integer properties of every width and sign are written from a qlonglong, which the property
// write converts to the property's own type.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Enums, flags, read-only and unknown properties are skipped, as is every type besides integers,
// strings and string lists. A value such as "12px" does not parse and writes nothing, while " 12 "
// parses after trimming.
void setQtProperty(QObject *object, const QString &name, const QString &value)
{
    const QMetaProperty property = findProperty(object, name);
    if (!property.isValid() || !property.isWritable() || property.isEnumType() || property.isFlagType())
        return;
    const int type = property.metaType().id();
    if (isIntegerType(type)) {
        bool ok = false;
        const qlonglong number = value.trimmed().toLongLong(&ok);
        if (ok)
            property.write(object, number);
    } else if (type == QMetaType::QString) {
        // In strings "||" becomes a line break; string lists are split at "||" instead.
        property.write(object, ExpandLineBreaks(value, WidgetLineBreak));
    } else if (type == QMetaType::QStringList) {
        property.write(object, splitList(value));
    }
}

// The expanded text feeds only the single-text setters. The list setters split the raw value, so
// there "||" separates parts instead of breaking lines.
void applyEntry(QObject *component, QWidget *form, const QString &property, const QString &value)
{
    const QString text = ExpandLineBreaks(value, WidgetLineBreak);
    bool done = false;
    if (isNamed(property, "Caption"))
        done = setCaption(component, form, text);
    else if (isNamed(property, "Hint"))
        done = writeNamedProperty(component, "toolTip", text);
    else if (isNamed(property, "Text"))
        done = setText(component, text);
    else if (isNamed(property, "Items"))
        done = setItems(component, splitList(value));
    else if (isNamed(property, "Lines"))
        done = setLines(component, splitList(value));
    else if (isNamed(property, "Columns"))
        done = setColumns(component, splitList(value));
    else if (isNamed(property, "TreeNodes"))
        done = setTreeNodes(component, splitList(value));
    // Unmatched names and failed setters fall through to the plain property. For example, "Hint"
    // on an object without a toolTip is then looked up as a property named Hint.
    if (!done)
        setQtProperty(component, property, value);
}

// BiDiMode 0 means left to right and any other value right to left. The direction is set for the
// whole application as well as the form, and only when the font section gives one.
void applyFont(QWidget *form, const LanguageFont &font)
{
    if (font.hasBiDiMode()) {
        const Qt::LayoutDirection direction = font.BiDiMode == 0 ? Qt::LeftToRight : Qt::RightToLeft;
        QGuiApplication::setLayoutDirection(direction);
        form->setLayoutDirection(direction);
    }
    QFont formFont = form->font();
    bool changed = false;
    // A size of 0 or less leaves the point size as it is, and so does a family that is not
    // installed. A family is matched against the installed ones ignoring case and is used in the
    // installed spelling.
    if (font.Size > 0) {
        formFont.setPointSize(font.Size);
        changed = true;
    }
    if (!font.Name.isEmpty()) {
        const QStringList installed = QFontDatabase::families();
        for (const QString &family : installed) {
            if (family.compare(font.Name, Qt::CaseInsensitive) == 0) {
                formFont.setFamilies({family});
                changed = true;
                break;
            }
        }
    }
    if (changed)
        form->setFont(formFont);
    // CharSet is stored on the form even when nothing else about the font changed.
    form->setProperty("charSet", font.CharSet);
}

} // namespace

void ApplyLanguage(QWidget *form, const QString &file)
{
    if (!form)
        return;
    // The font section is read and applied before any entry of the form's own section.
    IniFile ini;
    ini.load(file);
    const LanguageFont font = ReadLanguageFont(ini);
    applyFont(form, font);

    // The section is chosen by objectName, so the form's name must be set before this call.
    const auto entries = ini.entries(form->objectName());
    for (const auto &[key, value] : entries) {
        if (key.isEmpty())
            continue;
        // Keys are split at "." with the same escaping. "Button1.Caption" gives two parts, while
        // "a.b.c" and "Button1." are skipped. ".Caption" gives an empty component, which stands
        // for the form.
        const QStringList parts = util::SplitString(key, QStringLiteral("."), u'\\', QStringLiteral("\""));
        if (parts.size() != 2 || parts.at(1).isEmpty())
            continue;
        // An unknown component skips its entry without a message.
        if (QObject *component = findComponent(form, parts.at(0)))
            applyEntry(component, form, parts.at(1), value);
    }

    // Every descendant widget gets charSet, named or not, including widgets the language file
    // never mentions.
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        widget->setProperty("charSet", font.CharSet);
}
