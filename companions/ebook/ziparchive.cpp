/*
 * Wraps a libzip archive handle that is either opened from an existing file or created anew,
 * truncating any file already at the path. Reading looks a member up with zip_stat to learn its
 * size, then reads it whole in one call. Adding and replacing hand libzip buffer sources over
 * bytes held in m_kept, because libzip reads them only when close() writes the archive. Only the
 * first failure is recorded, in m_problem; after it ok() is false and add, addFile, replace and
 * close return at once. An archive that is never closed successfully is discarded by the
 * destructor, so the file is written only through close().
 */
#include "ziparchive.h"

#include <QFile>

#include <zip.h>

ZipArchive::ZipArchive(const QString &path, Mode mode)
{
    int error = 0;
    // With flags 0 libzip opens only an existing archive; Create makes the file or empties one
    // already there.
    const int flags = mode == Mode::Create ? ZIP_CREATE | ZIP_TRUNCATE : 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), flags, &error);
    // With no zip_t to ask, the message is built from the code zip_open filled in.
    if (!m_archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        m_problem = QString::fromLocal8Bit(zip_error_strerror(&details));
        zip_error_fini(&details);
    }
}

ZipArchive::~ZipArchive()
{
    // An archive still open here was never written, or its close failed, and is dropped with its
    // pending changes.
    if (m_archive)
        zip_discard(m_archive);
}

QStringList ZipArchive::names() const
{
    QStringList all;
    // A failed archive lists no names instead of passing a null handle to libzip.
    const zip_int64_t count = ok() ? zip_get_num_entries(m_archive, 0) : 0;
    for (zip_int64_t i = 0; i < count; ++i)
        all << QString::fromUtf8(zip_get_name(m_archive, zip_uint64_t(i), 0));
    return all;
}

QByteArray ZipArchive::read(const QString &name)
{
    zip_stat_t stat;
    // The stat gives the uncompressed size, so the buffer is allocated once and filled by a single
    // zip_fread.
    if (!ok() || zip_stat(m_archive, name.toUtf8().constData(), 0, &stat) != 0) {
        failWithLibzipError(name);
        return {};
    }
    zip_file_t *file = zip_fopen(m_archive, name.toUtf8().constData(), 0);
    if (!file) {
        failWithLibzipError(name);
        return {};
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    // A short read is a failure: partial bytes are never returned.
    if (got != zip_int64_t(stat.size)) {
        failWithLibzipError(name);
        return {};
    }
    return bytes;
}

bool ZipArchive::isStored(const QString &name) const
{
    zip_stat_t stat;
    // comp_method is only trusted when libzip marks it valid in the stat.
    return ok() && zip_stat(m_archive, name.toUtf8().constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_METHOD)
        && stat.comp_method == ZIP_CM_STORE;
}

QByteArray ZipArchive::readOne(const QString &path, const QString &name)
{
    // The temporary archive is never closed, so its destructor discards it and the file stays
    // untouched.
    return ZipArchive(path, Mode::Open).read(name);
}

void ZipArchive::add(const QString &name, const QByteArray &bytes, bool compress)
{
    if (!ok())
        return;
    // std::list never moves its elements, so the pointer given to libzip stays valid until close()
    // writes the data.
    m_kept.push_back(bytes);
    addSource(name, zip_source_buffer(m_archive, m_kept.back().constData(), zip_uint64_t(m_kept.back().size()), 0), compress);
}

void ZipArchive::addFile(const QString &name, const QString &file)
{
    if (!ok())
        return;
    // Offset 0 and length -1 take the whole file, which libzip reads when the archive is closed.
    addSource(name, zip_source_file(m_archive, QFile::encodeName(file).constData(), 0, -1), false);
}

void ZipArchive::replace(const QString &name, const QByteArray &bytes)
{
    // Only an existing member is replaced; an unknown name is ignored and records no error.
    const zip_int64_t index = ok() ? zip_name_locate(m_archive, name.toUtf8().constData(), 0) : -1;
    if (index < 0)
        return;
    m_kept.push_back(bytes);
    zip_source_t *source = zip_source_buffer(m_archive, m_kept.back().constData(), zip_uint64_t(m_kept.back().size()), 0);
    if (!source || zip_file_replace(m_archive, zip_uint64_t(index), source, 0) != 0) {
        zip_source_free(source);
        failWithLibzipError(name);
    }
}

bool ZipArchive::close()
{
    if (!ok())
        return false;
    if (zip_close(m_archive) != 0) {
        failWithLibzipError();
        return false;
    }
    // Clearing the handle keeps the destructor from discarding the archive just written.
    m_archive = nullptr;
    return true;
}

void ZipArchive::addSource(const QString &name, zip_source_t *source, bool compress)
{
    if (!source) {
        failWithLibzipError();
        return;
    }
    // ZIP_FL_OVERWRITE makes adding an existing name replace that member instead of failing.
    const zip_int64_t index = zip_file_add(m_archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        failWithLibzipError();
        return;
    }
    // Deflate uses level 6 and stored members level 0; for example add("mimetype", bytes, false)
    // stores it uncompressed.
    zip_set_file_compression(m_archive, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 6 : 0);
}

void ZipArchive::failWithLibzipError(const QString &name)
{
    // Keeping the first message stops a failure that follows from it from hiding the real reason.
    if (!m_problem.isEmpty())
        return;
    const QString reason = QString::fromLocal8Bit(zip_strerror(m_archive));
    m_problem = name.isEmpty() ? reason : name + ": " + reason;
}
