#pragma once

#include <QString>

class TWatermarkList;

// Operations the two watermark editors share.
class TWatermarkFile {
public:
    // False as soon as an entry of the list has the same name, letter case ignored.
    static bool IsNameFree(const QString &name, const TWatermarkList &list);
};
