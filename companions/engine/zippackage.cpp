#include "zippackage.h"

#include <zlib.h>

namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr qsizetype kEndOfDirectorySize = 22;
constexpr qsizetype kDirectoryEntrySize = 46;
constexpr qsizetype kLocalHeaderSize = 30;
// The end record may be followed by a comment of up to 64 KiB.
constexpr qsizetype kLongestComment = 0xFFFF;
// A part larger than this is not read to tell a document's kind.
constexpr quint32 kLargestPart = 64u << 20;

quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return quint32(u16(bytes, at)) | quint32(u16(bytes, at + 2)) << 16;
}

} // namespace

bool ZipPackage::read(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_entries.clear();
    qsizetype end = -1;
    const qsizetype lowest = std::max<qsizetype>(0, bytes.size() - kEndOfDirectorySize - kLongestComment);
    for (qsizetype at = bytes.size() - kEndOfDirectorySize; at >= lowest; --at) {
        if (u32(bytes, at) == kEndOfDirectory) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return false;
    const quint16 count = u16(bytes, end + 10);
    qsizetype at = u32(bytes, end + 16);
    for (quint16 i = 0; i < count; ++i) {
        if (at < 0 || at + kDirectoryEntrySize > bytes.size() || u32(bytes, at) != kDirectoryEntry)
            return false;
        Entry entry;
        entry.method = u16(bytes, at + 10);
        entry.compressedSize = u32(bytes, at + 20);
        entry.size = u32(bytes, at + 24);
        const quint16 nameLength = u16(bytes, at + 28);
        const quint16 extraLength = u16(bytes, at + 30);
        const quint16 commentLength = u16(bytes, at + 32);
        entry.localHeader = u32(bytes, at + 42);
        if (at + kDirectoryEntrySize + nameLength > bytes.size())
            return false;
        entry.name = QString::fromUtf8(bytes.mid(at + kDirectoryEntrySize, nameLength));
        m_entries.append(entry);
        at += kDirectoryEntrySize + nameLength + extraLength + commentLength;
    }
    return true;
}

QStringList ZipPackage::names() const
{
    QStringList names;
    for (const Entry &entry : m_entries)
        names << entry.name;
    return names;
}

bool ZipPackage::contains(const QString &name) const
{
    return find(name) != nullptr;
}

const ZipPackage::Entry *ZipPackage::find(const QString &name) const
{
    // Part names compare without regard to case in a package.
    for (const Entry &entry : m_entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

std::optional<QByteArray> ZipPackage::part(const QString &name) const
{
    const Entry *entry = find(name);
    if (!entry || entry->size > kLargestPart)
        return std::nullopt;
    const qsizetype header = entry->localHeader;
    if (header + kLocalHeaderSize > m_bytes.size() || u32(m_bytes, header) != kLocalHeader)
        return std::nullopt;
    const qsizetype data = header + kLocalHeaderSize + u16(m_bytes, header + 26) + u16(m_bytes, header + 28);
    if (data + qsizetype(entry->compressedSize) > m_bytes.size())
        return std::nullopt;
    const QByteArray compressed = m_bytes.mid(data, entry->compressedSize);
    if (entry->method == 0)
        return compressed;
    if (entry->method != 8)
        return std::nullopt;
    QByteArray out(qsizetype(entry->size), Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.total_out != entry->size)
        return std::nullopt;
    return out;
}
