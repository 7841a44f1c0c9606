#include "gui/options/pages/optionbindings.h"

#include <gtest/gtest.h>

namespace {

struct Record {
    bool shown = false;
    bool hidden = false;
    qint32 position = 0;
};

struct BindingCase {
    const char *name;
    Record stored;
    bool shownChecked;
    bool hiddenChecked;
    int listIndex;
};

class OptionBindings : public ::testing::TestWithParam<BindingCase> {};

} // namespace

// Each control shows its own field and writes only that field back, a position the list
// does not have selects nothing, and nothing selected is saved as -1.
TEST_P(OptionBindings, LoadShowsEachFieldAndSaveWritesItBack)
{
    const BindingCase c = GetParam();
    QCheckBox shown, hidden;
    QComboBox list;
    list.addItems({"a", "b", "c"});
    TOptionBindings<Record> bindings;
    bindings.add(&shown, &Record::shown);
    bindings.add(&hidden, &Record::hidden);
    bindings.add(&list, &Record::position);

    bindings.load(c.stored);
    EXPECT_EQ(shown.isChecked(), c.shownChecked);
    EXPECT_EQ(hidden.isChecked(), c.hiddenChecked);
    EXPECT_EQ(list.currentIndex(), c.listIndex);

    Record saved{!c.stored.shown, !c.stored.hidden, 99};
    bindings.save(saved);
    EXPECT_EQ(saved.shown, c.shownChecked);
    EXPECT_EQ(saved.hidden, c.hiddenChecked);
    EXPECT_EQ(saved.position, c.listIndex);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionBindings,
                         ::testing::Values(BindingCase{"first", {true, false, 0}, true, false, 0},
                                           BindingCase{"last", {false, true, 2}, false, true, 2},
                                           BindingCase{"beyond", {true, true, 3}, true, true, -1},
                                           BindingCase{"negative", {false, false, -1}, false, false, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

// A choice among radio buttons: the stored position checks its button, a position without
// a button leaves the choice as it is, and with no button checked the stored value stays.
TEST(OptionBindingsChoice, StoredPositionChecksItsButtonAndUnknownPositionsChangeNothing)
{
    QWidget group;
    auto *first = new QRadioButton(&group);
    auto *second = new QRadioButton(&group);
    auto *third = new QRadioButton(&group);
    TOptionBindings<Record> bindings;
    bindings.add({first, second, third}, &Record::position);

    bindings.load(Record{false, false, 1});
    EXPECT_TRUE(second->isChecked());
    bindings.load(Record{false, false, 3});
    EXPECT_TRUE(second->isChecked());
    bindings.load(Record{false, false, -1});
    EXPECT_TRUE(second->isChecked());

    third->setChecked(true);
    Record saved{false, false, 0};
    bindings.save(saved);
    EXPECT_EQ(saved.position, 2);

    third->setAutoExclusive(false);
    third->setChecked(false);
    saved.position = 7;
    bindings.save(saved);
    EXPECT_EQ(saved.position, 7);
}

// A spinner shows a stored value outside its range as the nearest bound and saves that.
TEST(OptionBindingsSpinner, StoredValuesOutsideTheRangeShowAndSaveAsTheNearestBound)
{
    QLineEdit edit;
    TUpDown upDown(nullptr);
    upDown.setMinimum(10);
    upDown.setMaximum(400);
    upDown.setBuddy(&edit);
    TOptionBindings<Record> bindings;
    bindings.add(&upDown, &Record::position);

    const std::pair<qint32, qint32> cases[] = {{0, 10}, {10, 10}, {55, 55}, {400, 400}, {70000, 400}, {-5, 10}};
    for (const auto &[stored, shown] : cases) {
        bindings.load(Record{false, false, stored});
        EXPECT_EQ(edit.text(), QString::number(shown)) << stored;
        Record saved{false, false, -99};
        bindings.save(saved);
        EXPECT_EQ(saved.position, shown) << stored;
    }
}

// Set from a form file: the range is kept within 16 bits and the position follows it.
TEST(OptionBindingsSpinner, RangeSetAfterCreationHoldsThePosition)
{
    TUpDown upDown(nullptr);
    EXPECT_EQ(upDown.minimum(), 0);
    EXPECT_EQ(upDown.maximum(), 100);
    upDown.setMinimum(60);
    upDown.setMaximum(100000);
    EXPECT_EQ(upDown.position(), 60);
    EXPECT_EQ(upDown.maximum(), 32767);
    upDown.setPosition(90);
    upDown.setMaximum(80);
    EXPECT_EQ(upDown.position(), 80);
}
