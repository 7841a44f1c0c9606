#pragma once

#include <QByteArray>
#include <QString>

// Image data in the watermark list file: standard Base64 ("=" padding) on one unbroken
// line, produced 45 input bytes (60 characters) at a time.
QString StreamToBase64(const QByteArray &bytes);

// Decodes the text back into the file's bytes. Characters outside the alphabet (line
// breaks a hand-edited file may hold) are skipped.
QByteArray Base64ToStream(const QString &text);
