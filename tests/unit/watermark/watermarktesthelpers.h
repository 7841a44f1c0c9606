#pragma once

#include "base/settings/publishedproperties.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarklist.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A list that destroys its entries with itself, as the Watermark page's items would.
struct OwnedWatermarkList {
    TWatermarkList list;
    OwnedWatermarkList() = default;
    OwnedWatermarkList(const OwnedWatermarkList &) = delete;
    ~OwnedWatermarkList() { DestroyWatermarkEntries(list); }
    TWaterMark *add(const QString &name, int kind)
    {
        auto *entry = new TWaterMark(name, kind);
        list.Add(entry);
        return entry;
    }
};

// A list file written from XML text; the "WaterMarks" frame is added around `entries`.
QString writeListFile(const QTemporaryDir &dir, const QString &name, const QByteArray &entries);

// Gives every published setting of the object a value that differs from its default.
void setEveryValueAwayFromDefault(TComponent &settings, int seed);
