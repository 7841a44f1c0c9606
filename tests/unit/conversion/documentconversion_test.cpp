#include "conversion/documentconversion.h"
#include "conversion/printerhandshake.h"
#include "conversion/wordobject.h"
#include "engine/documentengine.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentKinds, OnlyTheSixWordProcessorKindsInAnyLetterCase)
{
    const struct {
        const char *path;
        bool accepted;
    } cases[] = {
        {"/in/a.doc", true},          {"/in/a.DOCX", true},       {"/in/a.Dot", true},
        {"/in/a.txt", true},          {"/in/a.rtf", true},        {"/in/a.WRI", true},
        {"/in/a.DoCx", true},         {"/in/a.pdf", false},       {"/in/a.docm", false},
        {"/in/doc", false},           {"/in/a.doc/b", false},     {"/in/report.final.docx", true},
        {"/in/a.doc.pdf", false},     {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAcceptedDocument(QString::fromUtf8(c.path)), c.accepted) << c.path;
}

TEST(DocumentKinds, TheBookIsNamedByDroppingOnlyTheLastExtension)
{
    EXPECT_EQ(EpubPathFor("/out", "/in/Report.Final.DOCX"), "/out/Report.Final.epub");
    EXPECT_EQ(EpubPathFor("/out/", "/in/x.rtf"), "/out//x.epub");
    EXPECT_EQ(EpubPathFor("/out", "/in/Rapport d'été \"v2\" $1.txt"), "/out/Rapport d'été \"v2\" $1.epub");
}

TEST(ConvertDocument, AnotherKindIsSkippedWithoutStartingTheEngine)
{
    DocumentConverted = true;
    PrinterWaiting = true;
    ConvertDocument("/nowhere/list.pdf");
    EXPECT_FALSE(DocumentConverted);
    EXPECT_FALSE(PrinterWaiting);
    EXPECT_FALSE(engine::DocumentEngine::instance().isRunning());
    EXPECT_EQ(WordObject, nullptr);
}

TEST(ConvertFromCommandLine, WithoutBothPathsTheProgramStartsNormally)
{
    EXPECT_EQ(ConvertFromCommandLine("", "out.epub"), NoCommandLineConversion);
    EXPECT_EQ(ConvertFromCommandLine("in.docx", "  "), NoCommandLineConversion);
}

} // namespace

TEST(DocumentKinds, ABookNameInUseGetsTheFirstFreeNumber)
{
    const QStringList taken = {"/out/report.epub", "/out/report (2).epub"};
    const auto inUse = [&taken](const QString &p) { return taken.contains(p); };
    EXPECT_EQ(FreeEpubPath("/out/other.epub", inUse), "/out/other.epub");
    EXPECT_EQ(FreeEpubPath("/out/report.epub", inUse), "/out/report (3).epub");
    EXPECT_EQ(FreeEpubPath("/out/report (2).epub", inUse), "/out/report (2) (2).epub");
}
