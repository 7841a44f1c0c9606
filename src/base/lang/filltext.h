#pragma once

#include <QString>
#include <QStringList>

// Fills an interface text that is used as a format (the language file writes its
// placeholders as "%s"). One pass from left to right:
// - "%s" (or "%S") takes the next argument; when the arguments have run out it becomes empty;
// - "%%" is a single "%";
// - any other "%" stays as it is.
// Arguments are inserted as they are, never scanned again, so an argument holding "%s" or
// "%1" shows literally; arguments beyond the placeholders are ignored. A language text is
// never handed to a printf-style function.
QString FillText(const QString &format, const QStringList &arguments);
