/*
 * Declares TMergeSetting, a final settings class whose fields are published through its property
 * table and loaded and saved by TBaseSettings. It also declares the global MergeSetting pointer,
 * which starts as null.
 */
#pragma once

#include "base/settings/basesettings.h"

// Viewer preferences of the produced document, the watermark switch and values that are
// only stored.
class TMergeSetting final : public TBaseSettings {
    ORVALIS_PUBLISHED
public:
    TMergeSetting();
    ~TMergeSetting() override;

    bool ifWatermark{};
    bool ogMakeOddDocumentToEven{};
    bool olHidetoolbar{};
    bool olHidemenubar{};
    bool olHideWindowUI{};
    bool olFitWindowToPage{};
    bool olCenterWindow{};
    bool olFullScreen{};
    bool olDisplayDocumentTitle{};
    qint32 olPageMode{};
    qint32 olOpenPage{};
    qint32 olOpenZoom{};
    qint32 olOpenZoomValue{}; // never stored
    bool otFromBookmark{};
    qint32 otInsertPage{};
    QString otInsertPageName;
    QString otTemplate;
    qint32 otMaxLevel{};
    QString otLevelSizes;
    QString otLevelColors;
    double otLeft{};
    double otTop{};
    double otRight{};
    double otBottom{};
    double otGap{};
    double oiDefaultDPI{};
};

// Defined as nullptr, so it stays null until something assigns an object to it.
extern TMergeSetting *MergeSetting;
