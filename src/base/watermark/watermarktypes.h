#pragma once

#include <QFlags>
#include <QtGlobal>

// Enumerations of the watermark settings. The list file stores each as its ordinal and
// never range-checks it, so every one has a fixed underlying type that can hold any value
// read back.

enum TlinkPageMethod : qint32 { lp_none, lp_next, lp_pre, lp_last };
enum TDateMethod : qint32 { dm_syslong, dm_sysshort, dm_custom };
enum TTimeMethod : qint32 { tm_systime, tm_custom };
enum TDashStyle : qint32 { ds_line, ds_dd, ds_md, ds_ld };
enum TWmUnit : qint32 { wmu_inch, wmu_milli, wmu_point };
enum Twmlayout : qint32 { wm_fit, wm_strech, wm_origin };
enum TwmPosition : qint32 { WM_LT, WM_LM, WM_LB, WM_MT, WM_MM, WM_MB, WM_RT, WM_RM, WM_RB };
enum TshapeType : qint32 { st_line, st_box, st_circle };

// Font style bits as stored: bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
enum TFontStyle : qint32 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// A colour value 0x00BBGGRR: the red byte is the lowest.
using TColor = qint32;

namespace WatermarkColors {
constexpr TColor Blue = 16711680;
constexpr TColor White = 16777215;
constexpr TColor Gray = 8421504;
constexpr TColor Black = 0;
} // namespace WatermarkColors

// The 14 standard PDF fonts; a font's number is its position here. Any other number
// selects the TrueType font named by the watermark's font name.
inline constexpr const char *StandardFontNames[14] = {
    "Courier",   "CourierBold",  "CourierBoldOblique", "CourierOblique",  "Helvetica",
    "HelveticaBold", "HelveticaBoldOblique", "HelveticaOblique", "TimesRoman", "TimesBold",
    "TimesItalic", "TimesBoldItalic", "Symbol", "ZapfDingbats",
};
