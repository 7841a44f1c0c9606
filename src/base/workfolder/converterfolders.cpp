/*
 * Derives the converter and document folder paths from the user's temporary folder, each empty
 * when that folder is empty, and prepares them at start-up.
 */
#include "base/workfolder/converterfolders.h"

#include "base/platform/userfolders.h"
#include "base/util/paths.h"
#include "base/workfolder/cleanfolder.h"

QString GetTempFolder()
{
    return util::IncludeTrailingBackslash(platform::UserFolders::temp());
}

QString ConverterFolder()
{
    const QString temp = GetTempFolder();
    return temp.isEmpty() ? QString() : temp + QLatin1String("VellConvertToPDF/");
}

QString DocumentFolder()
{
    const QString converter = ConverterFolder();
    return converter.isEmpty() ? QString() : converter + QLatin1String("doc/");
}

QString PrepareConverterFolders()
{
    const QString documents = DocumentFolder();
    if (documents.isEmpty())
        return {};
    // The parent is made first and both folders are private. The document folder is then emptied
    // of files left by an earlier run, while its subfolders stay.
    platform::UserFolders::makePrivatePath(ConverterFolder());
    platform::UserFolders::makePrivatePath(documents);
    CleanFolder(documents);
    return documents;
}
