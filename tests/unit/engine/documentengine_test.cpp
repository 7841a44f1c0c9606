// The client's handling of engines that never get ready.

#include "base/engine/documentengine.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using engine::DocumentEngine;
using namespace std::chrono_literals;

// Three programs stand in for the engine: a path inside a fresh temporary folder that does not
// exist, and two programs that exit without the greeting. For each, open must fail with the
// matching phrase and leave nothing running, with processId 0. A later exportPdf must then fail
// with "No document is open", so a failed start leaves no half-open document behind.
TEST(DocumentEngine, EngineThatCannotStartFailsTheRequest)
{
    QTemporaryDir folder;
    const struct {
        QString program;
        QString error;
    } cases[] = {
        {folder.filePath("missing-engine"), "cannot be started"},
        // Ends without saying it is ready.
        {"/bin/true", "The document engine did not start"},
        // Answers something that is not the engine's greeting.
        {"/bin/echo", "The document engine did not start"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        DocumentEngine documentEngine;
        documentEngine.setProgramPath(c.program);
        // The one-second limit bounds how long each case can wait for a greeting that never comes.
        documentEngine.setStartupTimeout(1s);
        QString error;
        // letter.doc is never created, and the expected messages are about starting the engine,
        // not about the file.
        EXPECT_FALSE(documentEngine.open(folder.filePath("letter.doc"), &error));
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_FALSE(documentEngine.isRunning());
        EXPECT_EQ(documentEngine.processId(), 0);
        EXPECT_FALSE(documentEngine.exportPdf(folder.filePath("letter.pdf"), 0, &error));
        EXPECT_EQ(error, QString("No document is open"));
    }
}

// setDocumentTimeout takes whole seconds and documentTimeout returns a duration. 45 gives 45s,
// while 0 and -5 both give the 120s bound.
TEST(DocumentEngine, DocumentTimeoutFollowsTheSetting)
{
    DocumentEngine documentEngine;
    documentEngine.setDocumentTimeout(45);
    EXPECT_EQ(documentEngine.documentTimeout(), 45s);
    // The setting's 0 (no limit in the dialog) still leaves a bound.
    documentEngine.setDocumentTimeout(0);
    EXPECT_EQ(documentEngine.documentTimeout(), 120s);
    documentEngine.setDocumentTimeout(-5);
    EXPECT_EQ(documentEngine.documentTimeout(), 120s);
}

TEST(DocumentEngine, EngineProgramDefaultsToTheProgramFolder)
{
    DocumentEngine documentEngine;
    // Without a setting the path ends in /vellengine, and setProgramPath replaces it exactly as
    // given.
    EXPECT_TRUE(documentEngine.programPath().endsWith("/vellengine"));
    documentEngine.setProgramPath("/opt/elsewhere/vellengine");
    EXPECT_EQ(documentEngine.programPath(), QString("/opt/elsewhere/vellengine"));
}
