/*
 * Checks whether a proposed watermark name is still unused in a list by comparing it with every
 * entry's name, letter case ignored.
 */
#include "base/watermark/watermarkfile.h"

#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarklist.h"

bool TWatermarkFile::IsNameFree(const QString &name, const TWatermarkList &list)
{
    for (const TWaterMark *entry : list.Entries())
        if (entry->Name.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}
