/*
 * Builds each test's own document engine, pointed at the build's program folder, and turns
 * corpus-relative names into full paths.
 */
#include "enginetestsupport.h"

#include "testworld.h"


std::unique_ptr<engine::DocumentEngine> MakeTestEngine()
{
    TestWorld::process();
    auto documentEngine = std::make_unique<engine::DocumentEngine>();
    documentEngine->setProgramPath(QStringLiteral(ORVALIS_PROGRAM_DIR "/vellengine"));
    return documentEngine;
}

QString CorpusFile(const QString &relativePath)
{
    return QStringLiteral(ORVALIS_CORPUS_DIR "/") + relativePath;
}
