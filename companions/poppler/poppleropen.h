#pragma once

#include <QString>

#include <poppler/Error.h>
#include <poppler/ErrorCodes.h>
#include <poppler/GlobalParams.h>

#include <memory>
#include <mutex>

// What every companion that reads PDFs with poppler's own classes does around opening one.

// Readies poppler once per process, silent: it reports every syntax problem of a PDF on
// standard error, where the companions' callers read the companions' own reason alone.
inline void InitQuietPoppler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        globalParams = std::make_unique<GlobalParams>();
        setErrorCallback([](ErrorCategory, Goffset, const char *) {});
    });
}

// Why poppler could not open a PDF, from the document's error code.
inline QString PdfOpenFailure(int errorCode)
{
    switch (errorCode) {
    case errEncrypted:
        return QStringLiteral("the PDF is encrypted and needs a password");
    case errOpenFile:
        return QStringLiteral("the PDF cannot be opened");
    default:
        return QStringLiteral("the PDF is damaged and cannot be read");
    }
}
