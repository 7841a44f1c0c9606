#pragma once

#include "base/watermark/watermarktypes.h"

#include <QColor>

// Stored colours are 0x00BBGGRR: the red byte is the lowest.
inline QColor ColorFromTColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline TColor TColorFromColor(const QColor &color)
{
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}
