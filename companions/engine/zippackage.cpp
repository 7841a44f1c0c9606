/*
 * Reads a ZIP archive's central directory into a list of entries and expands entries on demand,
 * checking each against its stored size and CRC-32. read must succeed before the other members are
 * used. The device overload keeps a pointer to the device, and expand later seeks and reads it, so
 * the device must outlive those calls. Only stored and deflated entries can be expanded.
 */
#include "zippackage.h"

#include <QIODevice>

#include <zlib.h>

namespace {

// Record signatures and fixed record sizes of the end record, a central directory entry and a
// local header, as the ZIP format defines them.
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr qsizetype kEndOfDirectorySize = 22;
constexpr qsizetype kDirectoryEntrySize = 46;
constexpr qsizetype kLocalHeaderSize = 30;
// The end record may be followed by a comment of up to 64 KiB.
constexpr qsizetype kLongestComment = 0xFFFF;
// A part larger than this is not read whole to tell a document's kind.
constexpr quint64 kLargestPart = 64u << 20;
// A directory larger than this is no document's.
constexpr quint64 kLargestDirectory = 64u << 20;
// A size or offset too large for its field stands in the entry's ZIP64 extra field.
constexpr quint32 kInZip64 = 0xFFFFFFFF;
// Header ID of the ZIP64 extended information block within an extra field.
constexpr quint16 kZip64Extra = 0x0001;
constexpr qsizetype kChunk = 1 << 16;

// Little-endian readers. The caller must keep every byte read within `bytes`.
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return quint32(u16(bytes, at)) | quint32(u16(bytes, at + 2)) << 16;
}

quint64 u64(const QByteArray &bytes, qsizetype at)
{
    return quint64(u32(bytes, at)) | quint64(u32(bytes, at + 4)) << 32;
}

// Gives an empty array when the offset or size is negative or the seek fails. A short read gives
// fewer bytes, and callers check the length they get.
QByteArray readAt(QIODevice &device, qint64 at, qint64 size)
{
    if (at < 0 || size < 0 || !device.seek(at))
        return {};
    return device.read(size);
}

// Sizes and the offset that the entry's 32-bit fields leave to its ZIP64 extra field.
void readZip64Extra(const QByteArray &extra, quint64 *size, quint64 *compressedSize, quint64 *localHeader)
{
    // Walks the extra field's id and length blocks. In the ZIP64 block, only values whose 32-bit
    // field is all ones are replaced, each by the next 8 bytes, in the order size, compressed
    // size, offset. For example, if only the offset is all ones, the block's first 8 bytes are the
    // offset.
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const quint16 id = u16(extra, at);
        const quint16 length = u16(extra, at + 2);
        qsizetype field = at + 4;
        const qsizetype end = field + length;
        if (id == kZip64Extra) {
            for (quint64 *value : {size, compressedSize, localHeader}) {
                // The bound is whichever comes first, the block's end or the extra field's end, so
                // a length that runs too far never reads past the data.
                if (*value == kInZip64 && field + 8 <= std::min<qsizetype>(end, extra.size())) {
                    *value = u64(extra, field);
                    field += 8;
                }
            }
            return;
        }
        at = end;
    }
}

} // namespace

bool ZipPackage::read(QIODevice &device)
{
    m_device = &device;
    m_entries.clear();
    const qint64 size = device.size();
    // The end record lies within the last 22 + 65535 bytes, so only that tail is read and searched
    // backwards. The search starts at the last place a whole record fits: a 100-byte file is read
    // whole and searched from offset 78 down.
    const qint64 tailStart = std::max<qint64>(0, size - kEndOfDirectorySize - kLongestComment);
    const QByteArray tail = readAt(device, tailStart, size - tailStart);
    qsizetype end = -1;
    for (qsizetype at = tail.size() - kEndOfDirectorySize; at >= 0; --at) {
        if (u32(tail, at) == kEndOfDirectory) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return false;
    // The total entry count is at offset 10 of the end record, the directory size at 12 and the
    // directory's offset at 16. All three are taken from this record as they stand.
    const quint16 count = u16(tail, end + 10);
    const quint32 directorySize = u32(tail, end + 12);
    const quint32 directoryStart = u32(tail, end + 16);
    if (directorySize > kLargestDirectory)
        return false;
    // A short or failed read gives a smaller array, and the bounds check in the loop below then
    // fails.
    const QByteArray directory = readAt(device, directoryStart, directorySize);
    qsizetype at = 0;
    for (quint16 i = 0; i < count; ++i) {
        if (at + kDirectoryEntrySize > directory.size() || u32(directory, at) != kDirectoryEntry)
            return false;
        Entry entry;
        entry.method = u16(directory, at + 10);
        entry.crc = u32(directory, at + 16);
        entry.compressedSize = u32(directory, at + 20);
        entry.size = u32(directory, at + 24);
        const quint16 nameLength = u16(directory, at + 28);
        const quint16 extraLength = u16(directory, at + 30);
        const quint16 commentLength = u16(directory, at + 32);
        entry.localHeader = u32(directory, at + 42);
        // The name and extra field must lie within the directory. The comment is only stepped
        // over: if it runs past the end, the next entry's bounds check fails.
        if (at + kDirectoryEntrySize + nameLength + extraLength > directory.size())
            return false;
        entry.name = QString::fromUtf8(directory.mid(at + kDirectoryEntrySize, nameLength));
        readZip64Extra(directory.mid(at + kDirectoryEntrySize + nameLength, extraLength), &entry.size,
                       &entry.compressedSize, &entry.localHeader);
        m_entries.append(entry);
        at += kDirectoryEntrySize + nameLength + extraLength + commentLength;
    }
    return true;
}

// The bytes are held in a member QBuffer, which later expand calls read through. Closing it first
// lets a second call open it again with new data.
bool ZipPackage::read(const QByteArray &bytes)
{
    m_bytes.close();
    m_bytes.setData(bytes);
    return m_bytes.open(QIODevice::ReadOnly) && read(m_bytes);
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

// The pointer points into the entry list and stays valid only until the next read. When names
// repeat, the first match wins.
const ZipPackage::Entry *ZipPackage::find(const QString &name) const
{
    // Part names compare without regard to case in a package.
    for (const Entry &entry : m_entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool ZipPackage::expand(const Entry &entry, const std::function<void(QByteArrayView)> &content) const
{
    // Method 0 is stored and method 8 is deflate; any other method fails.
    if (entry.method != 0 && entry.method != 8)
        return false;
    const QByteArray header = readAt(*m_device, qint64(entry.localHeader), kLocalHeaderSize);
    if (header.size() < kLocalHeaderSize || u32(header, 0) != kLocalHeader)
        return false;
    // The data starts after the local header's 30 fixed bytes and its own name and extra lengths,
    // at offsets 26 and 28, which may differ from the directory's. The whole compressed size must
    // fit within the device.
    const qint64 data = qint64(entry.localHeader) + kLocalHeaderSize + u16(header, 26) + u16(header, 28);
    if (data + qint64(entry.compressedSize) > m_device->size() || !m_device->seek(data))
        return false;

    z_stream stream{};
    // With -MAX_WBITS, zlib reads raw deflate data with no zlib header, which is how ZIP stores
    // it.
    if (entry.method == 8 && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    QByteArray out(kChunk, Qt::Uninitialized);
    uLong crc = crc32(0, nullptr, 0);
    quint64 expanded = 0;
    quint64 left = entry.compressedSize;
    // A stored entry has no stream end to wait for, so it counts as ended from the start.
    bool ended = entry.method == 0;
    bool whole = true;
    while (whole && left > 0) {
        const QByteArray in = m_device->read(qint64(std::min<quint64>(left, kChunk)));
        if (in.isEmpty()) {
            whole = false;
            break;
        }
        left -= quint64(in.size());
        if (entry.method == 0) {
            crc = crc32(crc, reinterpret_cast<const Bytef *>(in.constData()), uInt(in.size()));
            expanded += quint64(in.size());
            if (content)
                content(in);
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = uInt(in.size());
        // This chunk is inflated until its input is used up and the last output buffer was not
        // left full. A full buffer means more output may be pending, so the loop runs again even
        // with no input left.
        while (whole && !ended && (stream.avail_in > 0 || stream.avail_out == 0)) {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            const qsizetype produced = out.size() - qsizetype(stream.avail_out);
            crc = crc32(crc, reinterpret_cast<const Bytef *>(out.constData()), uInt(produced));
            expanded += quint64(produced);
            if (content && produced > 0)
                content(QByteArrayView(out.constData(), produced));
            ended = result == Z_STREAM_END;
            // Z_BUF_ERROR after all input is used only means more input is needed. If it also
            // produced nothing, the inner loop ends so that the next chunk can be read.
            whole = result == Z_OK || result == Z_STREAM_END || (result == Z_BUF_ERROR && stream.avail_in == 0);
            if (produced == 0 && result == Z_BUF_ERROR)
                break;
        }
    }
    if (entry.method == 8)
        inflateEnd(&stream);
    // The entry passes only if every compressed byte was read, a deflate stream reached its end,
    // and both the expanded size and the CRC-32 match the directory's values.
    return whole && ended && expanded == entry.size && crc == entry.crc;
}

std::optional<QByteArray> ZipPackage::part(const QString &name) const
{
    const Entry *entry = find(name);
    // A missing part, or one whose declared size is over 64 MiB, gives nothing. expand then checks
    // the declared size against the bytes actually produced.
    if (!entry || entry->size > kLargestPart)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(entry->size));
    if (!expand(*entry, [&](QByteArrayView chunk) { bytes.append(chunk); }))
        return std::nullopt;
    return bytes;
}

// Expands each entry in directory order and names the first one that fails; returns an empty
// string when all pass. The callback receives content from every entry expanded, including the one
// that fails.
QString ZipPackage::firstDamagedPart(const std::function<void(QByteArrayView)> &content) const
{
    for (const Entry &entry : m_entries) {
        // Folders have no content to check.
        if (entry.name.endsWith('/') && entry.size == 0)
            continue;
        if (!expand(entry, content))
            return entry.name;
    }
    return {};
}
