#pragma once

#include "base/settings/publishedproperties.h"
#include "base/watermark/watermarktypes.h"

#include <QString>

#include <initializer_list>
#include <vector>

// The link settings that text, image and shape watermarks share, with the same names,
// order and defaults. Only the list file carries them; the preview draws an outline for
// LinkAdd with LinkBorder.
struct TWatermarkLink {
    bool LinkAdd = false;
    bool LinkIsWeb = true;
    QString LinkWeb;
    bool LinkIsPage = false;
    qint32 LinkPage = 1; // negative counts from the end
    TlinkPageMethod linkPageMethod = lp_none;
    qint32 linkPageCount = 1;
    bool LinkIsFile = false;
    QString LinkFile;
    qint32 LinkFilePage = 1;
    bool LinkBorder = false;
    bool LinkOpenNew = true;
};

// The link block's published properties for a watermark class P that derives from
// TWatermarkLink; it goes into P's table where P declares it.
template <class P> std::vector<published::Property> linkProperties()
{
    using published::field;
    using L = TWatermarkLink;
    return {
        field<P, bool>("LinkAdd", &L::LinkAdd, false),
        field<P, bool>("LinkIsWeb", &L::LinkIsWeb, true),
        field<P, QString>("LinkWeb", &L::LinkWeb, QString()),
        field<P, bool>("LinkIsPage", &L::LinkIsPage, false),
        field<P, qint32>("LinkPage", &L::LinkPage, 1),
        field<P, TlinkPageMethod>("linkPageMethod", &L::linkPageMethod, lp_none),
        field<P, qint32>("linkPageCount", &L::linkPageCount, 1),
        field<P, bool>("LinkIsFile", &L::LinkIsFile, false),
        field<P, QString>("LinkFile", &L::LinkFile, QString()),
        field<P, qint32>("LinkFilePage", &L::LinkFilePage, 1),
        field<P, bool>("LinkBorder", &L::LinkBorder, false),
        field<P, bool>("LinkOpenNew", &L::LinkOpenNew, true),
    };
}

// Joins the parts of a table that is declared in pieces (its own lines around a shared block).
inline std::vector<published::Property>
joinProperties(std::initializer_list<std::vector<published::Property>> parts)
{
    std::vector<published::Property> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
