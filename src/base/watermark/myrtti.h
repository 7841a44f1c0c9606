#pragma once

#include "base/settings/publishedproperties.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using PublishedValues = QList<QPair<QString, QString>>;

// Published settings as texts, the form the watermark list file keeps them in:
// ordinal kinds (integers, colours, enumerations, Booleans, characters, sets) as a decimal
// integer of their ordinal; floating point through FloatToText8 and TextToFloat; strings as
// they are; 64-bit integers as decimal text.
class Tmyrtti {
public:
    // (name, text) of every published property in table order, except those named in the
    // comma-separated `excluded` list.
    static PublishedValues GetPublishedValues(const TComponent &object,
                                              const QString &excluded = QStringLiteral("Name,Tag"));
    // Sets one property from its text. False when the property is unknown or an ordinal
    // text is not a decimal integer; the property then keeps its value. Values are not
    // range-checked.
    static bool SetPublishedValue(TComponent &object, const QString &name, const QString &text);

    // The text of one value of the property's kind; empty for kinds kept in no file.
    static QString ValueText(published::Kind kind, const published::Value &value);
    // Reads a text of the given kind; false when it does not parse.
    static bool ReadValueText(published::Kind kind, const QString &text, published::Value &value);

    // Copies every published property of `source` but Name, Tag and `skipped` into `target`,
    // an object of the same class.
    static void CopyPublishedValues(const TComponent &source, TComponent &target,
                                    const QStringList &skipped);
};
