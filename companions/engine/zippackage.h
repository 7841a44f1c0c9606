#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

// The parts of a ZIP package (an OOXML document) read from a file, enough to tell what the
// package holds before LibreOffice is given it. Only the directory and the parts asked for
// are read, a chunk at a time.
class ZipPackage {
public:
    // False when the device holds no readable central directory. The device must stay open
    // while the package is used.
    bool read(QIODevice &device);
    bool read(const QByteArray &bytes);

    QStringList names() const;
    bool contains(const QString &name) const;
    // A stored or deflated part's content; nothing when the part is missing or damaged.
    std::optional<QByteArray> part(const QString &name) const;
    // The first part whose content does not expand to the size and checksum the directory
    // gives it, or that cannot be read at all; empty when every part is whole. Each part's
    // content passes through `content` a chunk at a time.
    QString firstDamagedPart(const std::function<void(QByteArrayView)> &content = {}) const;

private:
    struct Entry {
        QString name;
        quint16 method = 0;
        quint32 crc = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint64 localHeader = 0;
    };
    const Entry *find(const QString &name) const;
    // Passes an entry's content to `content` a chunk at a time; false when it cannot be
    // read or expands to another size or checksum.
    bool expand(const Entry &entry, const std::function<void(QByteArrayView)> &content) const;

    QBuffer m_bytes; // the device when the package is read from memory
    QIODevice *m_device = nullptr;
    QList<Entry> m_entries;
};
