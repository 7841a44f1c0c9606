#pragma once

#include <QString>

namespace util {

// A message followed by its reason, "text: reason"; the text alone when no reason is known.
inline QString WithReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

} // namespace util
