/*
 * Tests SetEnabledDeep, which sets the given widget and every widget beneath it explicitly. It
 * runs on a nested page built like an options page, where the group holds a box with an edit, and
 * a check sits beside the group.
 */
#include "gui/util/enableddeep.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A page with nested containers, like an options page.
struct Page {
    Page()
    {
        auto *layout = new QVBoxLayout(&page);
        group = new QGroupBox("group", &page);
        layout->addWidget(group);
        auto *inner = new QVBoxLayout(group);
        box = new QWidget(group);
        inner->addWidget(box);
        edit = new QLineEdit(box);
        check = new QCheckBox("check", &page);
        layout->addWidget(check);
    }
    QList<QWidget *> all() const { return {&const_cast<QWidget &>(page), group, box, edit, check}; }
    QWidget page;
    QGroupBox *group;
    QWidget *box;
    QLineEdit *edit;
    QCheckBox *check;
};

TEST(SetEnabledDeep, DisablesEveryChildExplicitly)
{
    Page p;
    // Every widget in the tree must end up disabled on its own, not just through the page.
    SetEnabledDeep(&p.page, false);
    for (QWidget *w : p.all())
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // Each was disabled on its own: enabling the page alone leaves them disabled.
    p.page.setEnabled(true);
    EXPECT_FALSE(p.group->isEnabled());
    EXPECT_FALSE(p.edit->isEnabled());
    EXPECT_FALSE(p.check->isEnabled());
}

TEST(SetEnabledDeep, EnablesChildrenThatWereDisabledOnTheirOwn)
{
    Page p;
    p.edit->setEnabled(false);
    p.group->setEnabled(false);
    p.page.setEnabled(false);
    // Enabling deep must also clear the explicit disables set on the edit and the group
    // beforehand.
    SetEnabledDeep(&p.page, true);
    for (QWidget *w : p.all())
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

TEST(SetEnabledDeep, OnlyTheGivenSubtree)
{
    Page p;
    // Only the group's subtree changes; the check beside it and the page above it stay enabled.
    SetEnabledDeep(p.group, false);
    EXPECT_FALSE(p.group->isEnabled());
    EXPECT_FALSE(p.edit->isEnabled());
    EXPECT_TRUE(p.check->isEnabled());
    EXPECT_TRUE(p.page.isEnabled());
    // A null widget must be ignored.
    SetEnabledDeep(nullptr, false); // nothing to do, no crash
}

} // namespace
