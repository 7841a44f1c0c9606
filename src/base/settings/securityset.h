#pragma once

#include "base/settings/basesettings.h"

// Print options and page setup, start-up mode, bookmarks, time-out, hot directory folders
// and remembered folders.
class TSecuritySet final : public TBaseSettings {
    ORVALIS_PUBLISHED
public:
    TSecuritySet();
    ~TSecuritySet() override;

    bool hDeleteSourceAfter{};
    bool cmisBackup{};
    QString hloadpdfpath;
    quint16 cmbackupop{};
    QString cmbackuppath;
    QString hSaveallpdfpath;
    qint32 hJpegQ{};
    QString hAppPath;
    qint32 hResampleWidth{};
    qint32 hResampleHeight{};
    qint32 hBookmarkLevel{};
    bool hBookmarkEanbled{};
    qint32 hTimeout{};
    // Seconds the shared document engine stays warm without a client; 0: it ends with its last.
    qint32 hEngineIdle{};
    bool usehotdir{};
    QString hdIndir;
    QString hdoutDir;
    QString hdlogfile;
    bool hdincludesub{};
    // Documents already in the input folder when the service starts are converted too.
    bool hdConvertExisting{};
    qint32 hGutterPostion{};
    qint32 hOrientation{};
    qint32 hMulitplepages{};
    qint32 hPrintFrom{};
    qint32 hPrintTo{};
    qint32 hPapersize{};
    qint32 hFirstpage{};
    qint32 hOtherpage{};
    qint32 hSectionstart{};
    qint32 hVerticalalignment{};
    bool hPagerange{};
    bool hSuppressendnotes{};
    bool hDifferentoddandeven{};
    bool hDifferentfirstpage{};
    bool hifPagerange{};
    qint32 hmargtop{};
    qint32 hmargleft{};
    qint32 hmargright{};
    qint32 hmargbottom{};
    qint32 hGutter{};
    qint32 hPaperwidth{};
    qint32 hPaperHeight{};
    qint32 hHeader{};
    qint32 hFooter{};
    qint32 hPrint{};
    qint32 hAutoRuntype{};
    bool hAutoRun{};
    // Where the Orvalis printer puts the books printed to it; empty for the default folder.
    QString hPrinterBookDir;
};

// The process-wide instance, alive between the start and the end of a SettingsSession.
extern TSecuritySet *SecuritySet;
