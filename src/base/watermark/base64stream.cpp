/*
 * Encodes bytes as Base64 in fixed chunks joined end to end, and decodes with a single Qt call.
 */
#include "base/watermark/base64stream.h"

namespace {
// Because 45 is a multiple of 3, no chunk ends with "=", so the joined text equals a one-piece
// encoding.
constexpr qsizetype BytesPerStep = 45; // 60 characters, a multiple of 3 so no padding inside
}

QString StreamToBase64(const QByteArray &bytes)
{
    QByteArray text;
    // Reserves 4 characters per started group of 3 bytes: 10 bytes need 16.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype at = 0; at < bytes.size(); at += BytesPerStep)
        text += bytes.mid(at, BytesPerStep).toBase64();
    return QString::fromLatin1(text);
}

QByteArray Base64ToStream(const QString &text)
{
    return QByteArray::fromBase64(text.toLatin1());
}
