#pragma once

#include <QString>

// File masks as the add-folder dialog takes them: "*" any run of characters, "?" one
// character, everything else literal; letter case does not matter ("*.doc" finds
// REPORT.DOC), as it did on the file system the masks come from.
bool MatchesMask(const QString &fileName, const QString &mask);
bool ContainsWildcard(const QString &text);
