#include "printeranswer.h"

#include "base/platform/atomicfile.h"
#include "base/util/paths.h"
#include "base/workfolder/exchangefiles.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Room enough for any reason the printer side gives.
constexpr off_t ReasonRoom = 4096;

// Writes bytes over a file's content in place and cuts it to their length: no new room is
// needed as long as the file already held as many bytes, or had them set aside.
bool overwriteInPlace(int fd, const QByteArray &bytes)
{
    return ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size() && ::ftruncate(fd, bytes.size()) == 0
        && ::fsync(fd) == 0;
}

} // namespace

PrinterAnswer::PrinterAnswer(const QString &workFolder)
    : m_resultPath(util::IncludeTrailingBackslash(workFolder) + QLatin1String(ProcessResultFileName))
    , m_reasonPath(util::IncludeTrailingBackslash(workFolder) + QLatin1String(ProcessReasonFileName))
{
    // An empty file says nothing; the room stays set aside beyond its end.
    m_reasonFd = ::open(QFile::encodeName(m_reasonPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_reasonFd >= 0)
        ::fallocate(m_reasonFd, FALLOC_FL_KEEP_SIZE, 0, ReasonRoom);
}

PrinterAnswer::~PrinterAnswer()
{
    if (m_reasonFd >= 0)
        ::close(m_reasonFd);
    if (!m_reasonGiven)
        QFile::remove(m_reasonPath);
}

bool PrinterAnswer::succeeded(QString *error)
{
    QFile::remove(m_reasonPath);
    return writeAnswer(ResultSucceeded, error);
}

bool PrinterAnswer::failed(const QString &reason, QString *error)
{
    const QByteArray bytes = ExchangeFileBytes({reason.simplified()}).left(ReasonRoom);
    // The reason is read only after the answer, so writing it in place is safe.
    m_reasonGiven = (m_reasonFd >= 0 && overwriteInPlace(m_reasonFd, bytes))
        || platform::writeFileAtomically(m_reasonPath, bytes, nullptr, platform::FileAccess::OwnerOnly,
                                         platform::Durability::Transient);
    return writeAnswer(ResultFailed, error);
}

bool PrinterAnswer::writeAnswer(const char *answer, QString *error)
{
    const QByteArray bytes = ExchangeFileBytes({QString::fromLatin1(answer)});
    QString atomicError;
    // Made afresh by every job: atomic for the program reading it, not synced.
    if (platform::writeFileAtomically(m_resultPath, bytes, &atomicError, platform::FileAccess::OwnerOnly,
                                      platform::Durability::Transient))
        return true;
    // The program wrote "2" there before it started the job: as many bytes as the answer.
    const int fd = ::open(QFile::encodeName(m_resultPath).constData(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && overwriteInPlace(fd, bytes);
    if (fd >= 0)
        ::close(fd);
    if (!written && error)
        *error = atomicError;
    return written;
}
