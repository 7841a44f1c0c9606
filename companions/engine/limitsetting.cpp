/*
 * Turns a MiB setting into bytes.
 */
#include "limitsetting.h"

qint64 LimitSettingBytes(const QString &option, const char *environmentVariable, qint64 defaultBytes)
{
    QString text = option;
    if (text.isEmpty())
        text = qEnvironmentVariable(environmentVariable);
    if (text.isEmpty())
        return defaultBytes;
    bool ok = false;
    const qint64 megabytes = text.toLongLong(&ok);
    // "512" gives 536870912 bytes; "0" or "abc" gives 0.
    return ok && megabytes > 0 ? megabytes * kMiB : 0;
}
