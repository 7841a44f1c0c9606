/*
 * Declares the published property table of TMergeSetting with each property's default, and defines
 * the global MergeSetting pointer, which starts null. The constructor applies those defaults and
 * takes olOpenZoomValue out of storage. The destructor runs the base class's automatic save while
 * the whole object is still alive.
 */
#include "base/settings/mergesetting.h"

#include <limits>

TMergeSetting *MergeSetting = nullptr;

const published::Table &TMergeSetting::staticProperties()
{
    using P = TMergeSetting;
    using published::field;
    constexpr qint32 maxInt = std::numeric_limits<qint32>::max();
    // Chaining to the TBaseSettings table makes AutoLoad and RegistryKey part of this table too.
    // The largest qint32 is the default of olOpenZoomValue and otMaxLevel.
    static const published::Table table("TMergeSetting", &TBaseSettings::staticProperties(), {
        field("ifWatermark", &P::ifWatermark, false),
        field("ogMakeOddDocumentToEven", &P::ogMakeOddDocumentToEven, false),
        field("olHidetoolbar", &P::olHidetoolbar, false),
        field("olHidemenubar", &P::olHidemenubar, false),
        field("olHideWindowUI", &P::olHideWindowUI, false),
        field("olFitWindowToPage", &P::olFitWindowToPage, false),
        field("olCenterWindow", &P::olCenterWindow, false),
        field("olFullScreen", &P::olFullScreen, false),
        field("olDisplayDocumentTitle", &P::olDisplayDocumentTitle, false),
        field("olPageMode", &P::olPageMode, 0),
        field("olOpenPage", &P::olOpenPage, 1),
        field("olOpenZoom", &P::olOpenZoom, 0),
        field("olOpenZoomValue", &P::olOpenZoomValue, maxInt),
        field("otFromBookmark", &P::otFromBookmark, false),
        field("otInsertPage", &P::otInsertPage, 1),
        field("otInsertPageName", &P::otInsertPageName, QString()),
        field("otTemplate", &P::otTemplate, QString()),
        field("otMaxLevel", &P::otMaxLevel, maxInt),
        field("otLevelSizes", &P::otLevelSizes, QString()),
        field("otLevelColors", &P::otLevelColors, QString()),
        field("otLeft", &P::otLeft, 72.0),
        field("otTop", &P::otTop, 72.0),
        field("otRight", &P::otRight, 72.0),
        field("otBottom", &P::otBottom, 72.0),
        field("otGap", &P::otGap, 14.0),
        field("oiDefaultDPI", &P::oiDefaultDPI, 300.0),
    });
    return table;
}

TMergeSetting::TMergeSetting()
{
    // The defaults still apply to olOpenZoomValue; the exclusion only keeps it out of loading and
    // saving.
    applyPublishedDefaults();
    excludeProperty(QStringLiteral("olOpenZoomValue"));
}

TMergeSetting::~TMergeSetting()
{
    // The save must run here. Once the base destructor runs, this class's members are already
    // destroyed and could not be read for the save.
    saveBeforeDestruction();
}
