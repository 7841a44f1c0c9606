// A row's status carries the reason the engine gave, as the command line's message does.
#include "base/conversion/documentconversion.h"
#include "base/conversion/printerhandshake.h"
#include "base/lang/languagestrings.h"
#include "chaininprocess.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(BatchRowStatus, ADocumentTheEngineCannotOpenSaysWhy)
{
    QString worldError;
    ASSERT_TRUE(PrepareChainInProcess(&worldError)) << worldError.toStdString();
    const QString folder = TestEnvironment::root() + QStringLiteral("/row-status");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Bytes of no document under a DOCX's name: the engine refuses them before LibreOffice sees them.
    const QString document = TestEnvironment::writeFile(folder + QStringLiteral("/noise.docx"), QByteArray(4096, 'x'));
    ConversionHooks hooks;
    hooks.epubPath = folder + QStringLiteral("/noise.epub");

    ConvertDocument(document, hooks);

    EXPECT_FALSE(DocumentConverted);
    EXPECT_EQ(LastStatusText.get(),
              Strings[118]
                  + QStringLiteral(": The document is not a DOCX document (no ZIP package holding word/document.xml)"));
    EXPECT_FALSE(QFileInfo::exists(hooks.epubPath));
}
