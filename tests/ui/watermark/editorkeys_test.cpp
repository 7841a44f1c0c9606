// Both watermark editors give each of their controls an access key of its own.
#include "accesskeys.h"
#include "editorfixture.h"
#include "gui/watermark/tfrmimage.h"
#include "gui/watermark/tfrmtextset.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarklist.h"

class EditorKeys : public EditorTest {
protected:
    // Opens the given editor on a fresh entry of that kind and shows it. The test fails, listing
    // them, when SharedKeys finds any access key on more than one control.
    template <class Editor> void expectOwnKeys(int kind)
    {
        TWaterMark entry(QStringLiteral("Mark"), kind);
        TWatermarkList list;
        Editor dialog;
        dialog.Open(&entry, true, &list);
        dialog.show();
        const auto shared = accesskeys::SharedKeys(&dialog);
        EXPECT_TRUE(shared.isEmpty()) << dialog.objectName().toStdString() << ": " << accesskeys::Describe(shared);
    }
};

// Runs the same check once for each editor, text first and then image.
TEST_F(EditorKeys, EveryControlOfBothEditorsHasItsOwnAccessKey)
{
    expectOwnKeys<TfrmTextSet>(WatermarkKind::Text);
    expectOwnKeys<TfrmImage>(WatermarkKind::Image);
}
