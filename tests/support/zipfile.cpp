/*
 * Builds ZIP archives in memory for tests. Deflated compresses with zlib, and DeflatedMember adds
 * the CRC and uncompressed size. ZipBytes lays out each member's local header and data one after
 * another, then the central directory, then the end record. WriteZip writes the result to a file.
 */
#include "zipfile.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace {

template <typename T> void put(QByteArray &out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof little);
}

} // namespace

QByteArray Deflated(const QByteArray &bytes, bool finish)
{
    z_stream stream{};
    // Negative window bits make zlib write raw deflate with no header, which is how ZIP members
    // store it.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus some slack lets one deflate call take all the input and output at once.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, finish ? Z_FINISH : Z_FULL_FLUSH);
    // total_out is the compressed length; the rest of the buffer is dropped.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

ZipMember DeflatedMember(const QString &name, const QByteArray &bytes)
{
    // crc32 starts from 0 and runs over the uncompressed bytes.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    return {name.toUtf8(), Deflated(bytes, true), crc, quint32(bytes.size())};
}

QByteArray ZipBytes(const QList<ZipMember> &members)
{
    QByteArray local;
    QByteArray central;
    for (const ZipMember &m : members) {
        // Taken before this member's local header is added, because the central record's offset
        // points here.
        const quint32 offset = quint32(local.size());
        for (QByteArray *header : {&local, &central}) {
            const bool isCentral = header == &central;
            put<quint32>(*header, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral)
                put<quint16>(*header, 20);
            for (const quint16 field : {quint16(20), quint16(0), quint16(8), quint16(0), quint16(0x21)})
                put<quint16>(*header, field); // version, flags, deflate, time, date
            put<quint32>(*header, m.crc);
            put<quint32>(*header, quint32(m.compressed.size()));
            put<quint32>(*header, m.size);
            put<quint16>(*header, quint16(m.name.size()));
            put<quint16>(*header, 0);
            if (isCentral) {
                for (int i = 0; i < 3; ++i)
                    put<quint16>(*header, 0); // comment, disk, internal attributes
                put<quint32>(*header, 0);
                put<quint32>(*header, offset);
            }
            header->append(m.name);
            if (!isCentral)
                header->append(m.compressed);
        }
    }
    QByteArray end;
    put<quint32>(end, 0x06054b50);
    put<quint16>(end, 0);
    put<quint16>(end, 0);
    put<quint16>(end, quint16(members.size()));
    put<quint16>(end, quint16(members.size()));
    put<quint32>(end, quint32(central.size()));
    // The central directory starts right after the last local record, so its offset is the size of
    // the local section.
    put<quint32>(end, quint32(local.size()));
    put<quint16>(end, 0);
    return local + central + end;
}

bool WriteZip(const QString &path, const QList<ZipMember> &members)
{
    QFile file(path);
    const QByteArray all = ZipBytes(members);
    // The bytes are built first. Nothing is written if the file cannot be opened, and a short
    // write gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(all) == all.size();
}
