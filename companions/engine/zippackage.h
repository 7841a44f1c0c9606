#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The parts of a ZIP package (an OOXML document) read from its bytes, enough to tell what
// the package holds before LibreOffice is given it.
class ZipPackage {
public:
    // False when the bytes hold no readable central directory.
    bool read(const QByteArray &bytes);

    QStringList names() const;
    bool contains(const QString &name) const;
    // A stored or deflated part's content; nothing when the part is missing or damaged.
    std::optional<QByteArray> part(const QString &name) const;

private:
    struct Entry {
        QString name;
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localHeader = 0;
    };
    const Entry *find(const QString &name) const;

    QByteArray m_bytes;
    QList<Entry> m_entries;
};
