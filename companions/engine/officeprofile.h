#pragma once

#include <QString>

// Settings the engine's LibreOffice keeps whoever made its profile: a document brings in
// nothing from outside itself. Pictures linked to a file or a web address are not loaded
// (the document's place is never a trusted one), links are never updated, and macros never
// run. Written into the profile's own configuration before LibreOffice starts, over any
// value found there.
bool LockDownOfficeProfile(const QString &profileFolder, QString *error);
