#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <list>

struct zip;
struct zip_source;

// A book's container through libzip: opened to read and change members in place, or made
// anew. libzip writes everything when it is closed, so the bytes given to add() and replace()
// are kept here until then. The first failure is kept; later calls do nothing.
class ZipArchive
{
public:
    enum class Mode { Open, Create };
    // libzip writes the container beside its path as "<name>.XXXXXX" first and renames it
    // when closed: a name that leaves no room for this cannot be written.
    static constexpr const char *TemporarySuffix = ".XXXXXX";
    ZipArchive(const QString &path, Mode mode);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool ok() const { return m_problem.isEmpty(); }
    QString error() const { return m_problem; }

    QStringList names() const;
    QByteArray read(const QString &name);
    // Whether the member is kept as it is, uncompressed (an ePub's mimetype must be); false
    // when there is no such member.
    bool isStored(const QString &name) const;
    // Text members are compressed; the mimetype and images (compressed already) are stored.
    void add(const QString &name, const QByteArray &bytes, bool compress = true);
    void addFile(const QString &name, const QString &file);
    // Only the members replaced are written anew; the others are copied as they are.
    void replace(const QString &name, const QByteArray &bytes);
    bool close();

    // One member of the container at `path`, empty when it or the container cannot be read.
    static QByteArray readOne(const QString &path, const QString &name);

private:
    void addSource(const QString &name, struct zip_source *source, bool compress);
    void failWithLibzipError(const QString &name = QString());

    struct zip *m_archive = nullptr;
    std::list<QByteArray> m_kept;
    QString m_problem;
};
