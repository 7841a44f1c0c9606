/*
 * Defines the published table of the watermark page-selection record and ties defaults and saving
 * to its lifetime: the constructor gives each field its table default, and the destructor calls
 * saveBeforeDestruction.
 */
#include "base/settings/pdfwatermarksettings.h"

TpdfWatermarkSettings *WatermarkSettings = nullptr;

const published::Table &TpdfWatermarkSettings::staticProperties()
{
    using P = TpdfWatermarkSettings;
    using published::field;
    // Built once, on first call. These defaults, not the header's zero initialisers, are what a
    // new record holds, so cmisBackup starts true.
    static const published::Table table("TpdfWatermarkSettings", &TBaseSettings::staticProperties(), {
        field("PageSet", &P::PageSet, false),
        field("PageNo", &P::PageNo, false),
        field("PageOdd", &P::PageOdd, false),
        field("PageEven", &P::PageEven, false),
        field("PageBegin", &P::PageBegin, 0),
        field("PageEnd", &P::PageEnd, 0),
        field("PageRange", &P::PageRange, QString()),
        field("cmisBackup", &P::cmisBackup, true),
        field("cmbackuptoDir", &P::cmbackuptoDir, false),
        field("cmbackuppath", &P::cmbackuppath, QString()),
    });
    return table;
}

TpdfWatermarkSettings::TpdfWatermarkSettings()
{
    applyPublishedDefaults();
}

TpdfWatermarkSettings::~TpdfWatermarkSettings()
{
    saveBeforeDestruction();
}
