/*
 * Converts published property values to and from text according to their kind, and uses a
 * component's property table to list, set or copy values by name. ValueText and ReadValueText are
 * the text codec. GetPublishedValues walks the table and produces name and text pairs.
 * SetPublishedValue finds one property, parses the text and assigns the value only on success.
 * CopyPublishedValues moves the raw values between two objects that share one table.
 */
#include "base/watermark/myrtti.h"

#include "base/watermark/valuetext.h"

#include <limits>

using published::Kind;
using published::Value;

namespace {

bool isExcluded(const QString &name, const QStringList &excluded)
{
    // Names are compared without regard to letter case.
    return excluded.contains(name, Qt::CaseInsensitive);
}

// Ordinal kinds are all held as qint64 and written as plain decimal numbers.
bool isOrdinal(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
    case Kind::Word:
    case Kind::Enumeration:
    case Kind::Boolean:
    case Kind::Char:
    case Kind::Set:
        return true;
    default:
        return false;
    }
}

} // namespace

QString Tmyrtti::ValueText(Kind kind, const Value &value)
{
    if (isOrdinal(kind) || kind == Kind::Int64) {
        const qint64 *number = std::get_if<qint64>(&value);
        // A value held in the wrong alternative is written as "0" rather than refused.
        return QString::number(number ? *number : 0);
    }
    switch (kind) {
    case Kind::Float: {
        const double *number = std::get_if<double>(&value);
        return FloatToText8(number ? *number : 0.0);
    }
    case Kind::String:
    case Kind::WideString: {
        const QString *text = std::get_if<QString>(&value);
        return text ? *text : QString();
    }
    case Kind::StringList: {
        const QStringList *lines = std::get_if<QStringList>(&value);
        QString text;
        if (lines)
            for (const QString &line : *lines)
                text += line + QStringLiteral("\r\n");
        return text;
    }
    default:
        return QString();
    }
}

bool Tmyrtti::ReadValueText(Kind kind, const QString &text, Value &value)
{
    if (isOrdinal(kind) || kind == Kind::Int64) {
        bool ok = false;
        // The text is read as base 10 after trimming spaces. Empty text, stray characters or a
        // number beyond qint64 are refused.
        const qint64 number = text.trimmed().toLongLong(&ok, 10);
        if (!ok)
            return false;
        if (kind == Kind::Int64) {
            value = number;
            return true;
        }
        // 32-bit values, written signed or unsigned (a colour may come as 4294967295).
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<quint32>::max())
            return false;
        value = qint64(qint32(quint32(number)));
        return true;
    }
    switch (kind) {
    case Kind::Float:
        // Float text is never refused here; whatever TextToFloat returns is stored.
        value = TextToFloat(text);
        return true;
    case Kind::String:
    case Kind::WideString:
        value = text;
        return true;
    case Kind::StringList: {
        QString normalised = text;
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QStringList lines = normalised.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        value = lines;
        return true;
    }
    default:
        // Kinds with no text form are refused, so the value is left untouched.
        return false;
    }
}

PublishedValues Tmyrtti::GetPublishedValues(const TComponent &object, const QString &excluded)
{
    // The list is split at commas without trimming, so in "a, b" the second name is " b", with its
    // space.
    const QStringList excludedNames = excluded.split(u',', Qt::SkipEmptyParts);
    PublishedValues values;
    for (const published::Property &p : object.publishedProperties()) {
        // Properties of kind Other have no text form and are left out of the list.
        if (p.kind == Kind::Other || isExcluded(p.name, excludedNames))
            continue;
        values.append({p.name, ValueText(p.kind, p.get(object))});
    }
    return values;
}

bool Tmyrtti::SetPublishedValue(TComponent &object, const QString &name, const QString &text)
{
    const published::Property *p = object.publishedProperties().find(name);
    if (!p)
        return false;
    Value value;
    // The text is parsed before anything is set, so bad text, like an unknown name, returns false
    // and leaves the object unchanged.
    if (!ReadValueText(p->kind, text, value))
        return false;
    p->set(object, value);
    return true;
}

void Tmyrtti::CopyPublishedValues(const TComponent &source, TComponent &target,
                                  const QStringList &skipped)
{
    // The target's properties read from the source, so both must share one table; this is checked
    // only in debug builds.
    Q_ASSERT(&source.publishedProperties() == &target.publishedProperties());
    for (const published::Property &p : target.publishedProperties()) {
        // Name and Tag are always kept and compared with case; the skipped names are compared
        // without case.
        if (p.name == QLatin1String("Name") || p.name == QLatin1String("Tag") || isExcluded(p.name, skipped))
            continue;
        // The raw value is copied with no text round trip, so no range check is applied.
        p.set(target, p.get(source));
    }
}
