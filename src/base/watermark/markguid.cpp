#include "base/watermark/markguid.h"

#include <QUuid>

QString NewMarkGuid()
{
    // Renders a random UUID with braces in upper case, or gives empty text when Qt returns the
    // null UUID.
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    return id.toString(QUuid::WithBraces).toUpper();
}
