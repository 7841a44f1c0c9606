#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// ZIP files the tests make themselves (document packages, damaged ones).

// One member as it is stored: raw deflate data, the CRC and size of what it expands to.
struct ZipMember {
    QByteArray name;
    QByteArray compressed;
    quint32 crc = 0;
    quint32 size = 0;
};

// Raw deflate of the bytes; with finish false the data ends on a full flush, so that copies
// of it can follow one another in one stream.
QByteArray Deflated(const QByteArray &bytes, bool finish);

// A member holding the bytes, deflated.
ZipMember DeflatedMember(const QString &name, const QByteArray &bytes);

// The members as a ZIP file (every member deflated, all below 4 GiB).
QByteArray ZipBytes(const QList<ZipMember> &members);
bool WriteZip(const QString &path, const QList<ZipMember> &members);
