/*
 * Declares the watermark page-selection record; a field is stored only if it has an entry in the
 * table in pdfwatermarksettings.cpp, so a new field needs one there too.
 */
#pragma once

#include "base/settings/basesettings.h"

// Page selection values for watermarks; only stored.
class TpdfWatermarkSettings final : public TBaseSettings {
    ORVALIS_PUBLISHED
public:
    TpdfWatermarkSettings();
    ~TpdfWatermarkSettings() override;

    bool PageSet{};
    bool PageNo{};
    bool PageOdd{};
    bool PageEven{};
    qint32 PageBegin{};
    qint32 PageEnd{};
    QString PageRange;
    bool cmisBackup{};
    bool cmbackuptoDir{};
    QString cmbackuppath;
};

extern TpdfWatermarkSettings *WatermarkSettings;
