/*
 * Tests SetControlsEnabled on a small nested page. In Subtree reach, it sets each widget under the
 * given roots on its own. In its default reach, it sets only the listed controls, whose children
 * then follow them through Qt's parent chain.
 */
#include "gui/util/enablecontrols.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A page with nested containers, like an options page.
struct Page {
    // The tree is page → group → box → edit, with check directly under page, so a subtree can be
    // told apart from its siblings.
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
    // Lists the page with all its widgets, for the loops below to check every one.
    QList<QWidget *> all() const { return {&const_cast<QWidget &>(page), group, box, edit, check}; }
    QWidget page;
    QGroupBox *group;
    QWidget *box;
    QLineEdit *edit;
    QCheckBox *check;
};

TEST(SetControlsEnabledSubtree, DisablesEveryChildExplicitly)
{
    Page p;
    // Subtree reach sets each widget in the tree explicitly, not just the roots.
    SetControlsEnabled({&p.page}, false, EnableReach::Subtree);
    for (QWidget *w : p.all())
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // Each was disabled on its own: enabling the page alone leaves them disabled.
    p.page.setEnabled(true);
    EXPECT_FALSE(p.group->isEnabled());
    EXPECT_FALSE(p.edit->isEnabled());
    EXPECT_FALSE(p.check->isEnabled());
}

TEST(SetControlsEnabledSubtree, EnablesChildrenThatWereDisabledOnTheirOwn)
{
    Page p;
    p.edit->setEnabled(false);
    p.group->setEnabled(false);
    p.page.setEnabled(false);
    SetControlsEnabled({&p.page}, true, EnableReach::Subtree);
    for (QWidget *w : p.all())
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

TEST(SetControlsEnabledSubtree, OnlyTheGivenSubtree)
{
    Page p;
    SetControlsEnabled({p.group}, false, EnableReach::Subtree);
    EXPECT_FALSE(p.group->isEnabled());
    EXPECT_FALSE(p.edit->isEnabled());
    EXPECT_TRUE(p.check->isEnabled());
    EXPECT_TRUE(p.page.isEnabled());
    // A null root is skipped.
    SetControlsEnabled({nullptr}, false, EnableReach::Subtree); // nothing to do, no crash
}

// Disabling controls whose parent is already disabled must leave them following that parent: once
// the group is enabled, both the box and the edit are enabled again.
TEST(SetControlsEnabled, AChildOfADisabledParentFollowsThatParentAgain)
{
    Page p;
    p.group->setEnabled(false);
    SetControlsEnabled({p.box, p.edit}, false);
    p.group->setEnabled(true);
    EXPECT_TRUE(p.box->isEnabled());
    EXPECT_TRUE(p.edit->isEnabled());
}

TEST(SetControlsEnabled, SetsOnlyTheControlsGiven)
{
    Page p;
    SetControlsEnabled({p.box, p.check}, false);
    EXPECT_FALSE(p.box->isEnabled());
    EXPECT_FALSE(p.edit->isEnabled()); // follows its parent
    EXPECT_FALSE(p.check->isEnabled());
    EXPECT_TRUE(p.group->isEnabled());
    // Re-enabling the same controls restores the whole page, the edit included through its parent.
    SetControlsEnabled({p.box, p.check}, true);
    for (QWidget *w : p.all())
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

} // namespace
