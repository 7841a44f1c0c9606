/*
 * Defines the published table of the security and print-setup record. Its entries follow the base
 * table's in the order listed, each with the default the constructor applies. The destructor calls
 * saveBeforeDestruction. SecuritySet stays null until SettingsSession points it at its loaded
 * record.
 */
#include "base/settings/securityset.h"

TSecuritySet *SecuritySet = nullptr;

const published::Table &TSecuritySet::staticProperties()
{
    using P = TSecuritySet;
    using published::field;
    // The stores walk entries in this order. The defaults here, not the header's zero
    // initialisers, are what a new record holds: for example hJpegQ 60 and a 595 by 842 paper.
    static const published::Table table("TSecuritySet", &TBaseSettings::staticProperties(), {
        field("hDeleteSourceAfter", &P::hDeleteSourceAfter, false),
        field("cmisBackup", &P::cmisBackup, true),
        field("hloadpdfpath", &P::hloadpdfpath, QString()),
        field("cmbackupop", &P::cmbackupop, 1),
        field("cmbackuppath", &P::cmbackuppath, QString()),
        field("hSaveallpdfpath", &P::hSaveallpdfpath, QString()),
        field("hJpegQ", &P::hJpegQ, 60),
        field("hAppPath", &P::hAppPath, QString()),
        field("hResampleWidth", &P::hResampleWidth, 500),
        field("hResampleHeight", &P::hResampleHeight, 380),
        field("hBookmarkLevel", &P::hBookmarkLevel, 3),
        field("hBookmarkEanbled", &P::hBookmarkEanbled, false),
        field("hTimeout", &P::hTimeout, 60),
        field("hEngineIdle", &P::hEngineIdle, 600),
        field("usehotdir", &P::usehotdir, false),
        field("hdIndir", &P::hdIndir, QString()),
        field("hdoutDir", &P::hdoutDir, QString()),
        field("hdlogfile", &P::hdlogfile, QString()),
        field("hdincludesub", &P::hdincludesub, false),
        field("hdConvertExisting", &P::hdConvertExisting, false),
        field("hGutterPostion", &P::hGutterPostion, 0),
        field("hOrientation", &P::hOrientation, 1),
        field("hMulitplepages", &P::hMulitplepages, 0),
        field("hPrintFrom", &P::hPrintFrom, 1),
        field("hPrintTo", &P::hPrintTo, 1),
        field("hPapersize", &P::hPapersize, 7),
        field("hFirstpage", &P::hFirstpage, 0),
        field("hOtherpage", &P::hOtherpage, 0),
        field("hSectionstart", &P::hSectionstart, 0),
        field("hVerticalalignment", &P::hVerticalalignment, 0),
        field("hPagerange", &P::hPagerange, false),
        field("hSuppressendnotes", &P::hSuppressendnotes, false),
        field("hDifferentoddandeven", &P::hDifferentoddandeven, false),
        field("hDifferentfirstpage", &P::hDifferentfirstpage, false),
        field("hifPagerange", &P::hifPagerange, false),
        field("hmargtop", &P::hmargtop, 0),
        field("hmargleft", &P::hmargleft, 0),
        field("hmargright", &P::hmargright, 0),
        field("hmargbottom", &P::hmargbottom, 0),
        field("hGutter", &P::hGutter, 0),
        field("hPaperwidth", &P::hPaperwidth, 595),
        field("hPaperHeight", &P::hPaperHeight, 842),
        field("hHeader", &P::hHeader, 0),
        field("hFooter", &P::hFooter, 0),
        field("hPrint", &P::hPrint, 0),
        field("hAutoRuntype", &P::hAutoRuntype, 0),
        field("hAutoRun", &P::hAutoRun, false),
        field("hPrinterBookDir", &P::hPrinterBookDir, QString()),
    });
    return table;
}

TSecuritySet::TSecuritySet()
{
    applyPublishedDefaults();
}

TSecuritySet::~TSecuritySet()
{
    saveBeforeDestruction();
}
