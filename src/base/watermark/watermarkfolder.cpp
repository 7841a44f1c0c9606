/*
 * Builds every watermark file path from the user data folder, recomputing each one on every call.
 * It also prepares the product folder by creating it and, when the list file is missing, seeding
 * it from the starting copy beside the program.
 */
#include "base/watermark/watermarkfolder.h"

#include "base/platform/programfile.h"
#include "base/platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString WatermarkVendorFolder()
{
    return platform::UserFolders::data() + QStringLiteral("/Korvena/");
}

QString WatermarkProductFolder()
{
    return WatermarkVendorFolder() + QStringLiteral("Tessivo/");
}

QString WatermarkListFilePath()
{
    return WatermarkProductFolder() + QStringLiteral("Default.wm");
}

QString WatermarkCheckStatusFilePath()
{
    return WatermarkProductFolder() + QStringLiteral("WaterMarkCheckStatus.txt");
}

QString WatermarkFontListFilePath()
{
    return WatermarkProductFolder() + QStringLiteral("FontList.txt");
}

QString StartingWatermarkListPath()
{
    return platform::ProgramFile(QStringLiteral("Default.wm"));
}

void PrepareWatermarkFolder()
{
    QDir().mkpath(WatermarkVendorFolder());
    QDir().mkpath(WatermarkProductFolder());
    const QString listFile = WatermarkListFilePath();
    // An existing list is never overwritten, so the user's edits survive every start.
    if (QFileInfo::exists(listFile))
        return;
    // A failed copy leaves no list file and is not reported here; the permission change is only
    // tried on a copy that succeeded.
    if (QFile::copy(StartingWatermarkListPath(), listFile)) {
        // An installed starting list may be read-only; the user's copy is theirs to change.
        QFile::setPermissions(listFile, QFile::ReadOwner | QFile::WriteOwner);
    }
}
