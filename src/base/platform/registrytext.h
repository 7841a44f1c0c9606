#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace platform {

class RegistryData;

// A line of a hive's text that could not be understood, and what it would have set.
struct RegistryLineError {
    int line = 0;       // counted from 1
    QString text;       // the line as it stands, without its line end
    QString reason;     // "missing '='", "invalid dword" ...
    QString key;        // the key it lies below, relative to the root; empty when unknown
    QString valueName;  // the value it names; empty when it names none
};

// The registry editor's text format ("Windows Registry Editor Version 5.00"), UTF-8, CR LF
// line ends, that a hive file holds. Strings escape \\ and \" as the editor does, and also
// CR and LF as \r and \n, so that every string survives the trip.
class RegistryText {
public:
    static QByteArray write(const RegistryData &data);
    // Fills `data` (emptied first) with every line that can be understood and lists the
    // others (a value below a key line that cannot be read has no key and is listed too).
    // Empty `dropped`: the text was whole.
    static void read(QByteArrayView text, RegistryData &data, QList<RegistryLineError> &dropped);
};

} // namespace platform
