#pragma once

#include <QByteArray>
#include <QString>

// The stored form of the document passwords in the Security key, shared with the printer
// side, which reads them back.
//
// This is obfuscation, not encryption: the alphabet and the permutation are fixed constants
// that every reader of the key must know, so they protect nothing by themselves. What keeps
// the passwords from other users is the hive file's owner-only mode.
namespace passwordscrambler {

// Six bits per character of a fixed 64-character alphabet (without "$"), then "$" and
// random alphabet characters up to the next multiple of 64, then every 64-character block
// permuted. The empty password stays empty.
QByteArray scramble(const QByteArray &password);
// The inverse; reading stops at the first character outside the alphabet. Characters of a
// final block shorter than 64 cannot be put back in place and are ignored.
QByteArray unscramble(const QByteArray &scrambled);

// The same for passwords as texts, kept as UTF-8 bytes.
QString scrambleText(const QString &password);
QString unscrambleText(const QString &scrambled);

} // namespace passwordscrambler
