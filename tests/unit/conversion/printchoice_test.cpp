#include "base/conversion/printtopdf.h"
#include "base/settings/securityset.h"

#include <gtest/gtest.h>

namespace {

// The Page Setting page set to pages 1 to 2, odd pages only, of the document's properties.
TSecuritySet &NarrowPageSetting(TSecuritySet &settings, bool applied)
{
    settings.hifPagerange = applied;
    settings.hPagerange = true;
    settings.hPrintFrom = 1;
    settings.hPrintTo = 2;
    settings.hPrint = 1;
    settings.hMulitplepages = 1;
    return settings;
}

} // namespace

TEST(PrintChoice, ThePageSettingCutsTheBookOnlyWhileItIsApplied)
{
    const PrintChoice whole;
    PrintChoice narrowed;
    narrowed.pageType = 1;
    narrowed.item = 1;
    narrowed.fromPage = 1;
    narrowed.toPage = 2;
    narrowed.useRange = true;

    TSecuritySet settings;
    EXPECT_EQ(PrintChoiceOf(&NarrowPageSetting(settings, true)), narrowed);
    // Unticked, the page is greyed: every book is whole again, range and all.
    EXPECT_EQ(PrintChoiceOf(&NarrowPageSetting(settings, false)), whole);
    EXPECT_EQ(PrintChoiceOf(nullptr), whole);
}

TEST(PrintChoice, AllPagesTicksOffOnlyTheRange)
{
    TSecuritySet settings;
    NarrowPageSetting(settings, true).hPagerange = false;
    const PrintChoice choice = PrintChoiceOf(&settings);
    EXPECT_FALSE(choice.useRange);
    EXPECT_EQ(choice.pageType, 1);
}
