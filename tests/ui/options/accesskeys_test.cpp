// Every page of the options dialog, with its page captions and the dialog's buttons, gives
// each control an access key of its own.
#include "accesskeys.h"
#include "optionsfixture.h"

#include "base/settings/mergesetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

TEST_F(OptionsDialogTest, EveryPageGivesEachControlItsOwnAccessKey)
{
    // The watermark list's buttons show while watermarks are applied.
    child<QCheckBox>("chkwatermark")->setChecked(true);
    dialog().show();
    auto *pages = child<QTabWidget>("pcOption");
    for (int page = 0; page < pages->count(); ++page) {
        dialog().selectPage(page);
        QApplication::processEvents();
        const auto shared = accesskeys::SharedKeys(&dialog());
        EXPECT_TRUE(shared.isEmpty()) << pages->tabText(page).toStdString() << ": " << accesskeys::Describe(shared);
    }
}
