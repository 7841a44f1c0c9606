/*
 * Saves and loads three fixed groups of document options, each in its own key of the current-user
 * hive. Each Save builds a list of named values and hands it to writeKey, which creates the key
 * and sets the values in one modify call. Each Load reads the hive once and fills a
 * default-constructed struct, keeping a field's default where its value is missing or of another
 * registry type. Passwords go through passwordscrambler in both directions, and the "ChangesAllow"
 * list position is translated to and from a stored bit value. LoadPageNumberOptions differs from
 * the others by stopping at the first unreadable value.
 */
#include "base/settings/documentoptions.h"

#include "base/platform/registryhive.h"
#include "base/settings/passwordscrambler.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

using platform::RegistryData;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

using NamedValues = std::vector<std::pair<QString, RegistryValue>>;

RegistryValue dword(qint64 v)
{
    // Truncates to 32 bits. A bool becomes 0 or 1, and -1 is stored as 0xFFFFFFFF, which
    // LoadPageNumberOptions turns back into -1 through qint32.
    return RegistryValue::fromDword(quint32(v));
}

bool writeKey(const QString &key, const NamedValues &values, QString *error)
{
    // Either every value is set in one locked modify, or the result is false and the error is
    // filled in.
    return platform::registryHive(platform::RegistryRoot::CurrentUser)
        .modify(
            [&](RegistryData &data) {
                data.createKey(key);
                for (const auto &[name, value] : values)
                    data.setValue(key, name, value);
            },
            error);
}

RegistryData currentUserHive()
{
    // The loaders use this read, which has no error output, so they report no failure and fall
    // back to their defaults.
    return platform::registryHive(platform::RegistryRoot::CurrentUser).read();
}

std::optional<quint32> readDword(const RegistryData &data, const QString &key, const QString &name)
{
    const std::optional<RegistryValue> v = data.value(key, name);
    // A value of another registry type counts as missing.
    if (!v || v->type != RegistryType::Dword)
        return std::nullopt;
    return v->dword;
}

std::optional<QString> readString(const RegistryData &data, const QString &key, const QString &name)
{
    const std::optional<RegistryValue> v = data.value(key, name);
    if (!v || v->type != RegistryType::String)
        return std::nullopt;
    return v->string;
}

// The list positions of "ChangesAllow" with the value each one writes.
constexpr quint32 ChangesAllowValues[] = {0, 16, 4, 6, 23};

} // namespace

quint32 ChangesAllowValue(int listPosition)
{
    // Positions outside 0 to 4, such as -1 or 5, store 0, the same as "None".
    if (listPosition < 0 || listPosition >= int(std::size(ChangesAllowValues)))
        return 0;
    return ChangesAllowValues[listPosition];
}

int ChangesAllowPosition(quint32 storedValue)
{
    // Only the low five bits count, tested from the widest permission down so the first match
    // wins. 23 (0b10111) has 0x01 and gives 4; 6 has 0x02 and gives 3; 4 gives 2; 16 gives 1; 0,
    // or 0x08 alone, gives 0. Every value ChangesAllowValue writes therefore maps back to its own
    // position.
    const quint32 bits = storedValue & 0x1F;
    if (bits & 0x01)
        return 4;
    if (bits & 0x02)
        return 3;
    if (bits & 0x04)
        return 2;
    if (bits & 0x10)
        return 1;
    return 0;
}

bool SaveDocumentProperties(const TDocumentProperties &properties, QString *error)
{
    // All four strings are written even when empty, so an empty field overwrites a stored one.
    return writeKey(DocumentPropertiesKey,
                    {
                        {QStringLiteral("Title"), RegistryValue::fromString(properties.Title)},
                        {QStringLiteral("Subject"), RegistryValue::fromString(properties.Subject)},
                        {QStringLiteral("Author"), RegistryValue::fromString(properties.Author)},
                        {QStringLiteral("Keywords"), RegistryValue::fromString(properties.Keywords)},
                    },
                    error);
}

TDocumentProperties LoadDocumentProperties()
{
    const RegistryData data = currentUserHive();
    const auto text = [&](const char *name) {
        // A missing or non-string value reads as an empty string.
        return readString(data, DocumentPropertiesKey, QString::fromLatin1(name)).value_or(QString());
    };
    TDocumentProperties properties;
    properties.Title = text("Title");
    properties.Subject = text("Subject");
    properties.Author = text("Author");
    properties.Keywords = text("Keywords");
    return properties;
}

bool SaveDocumentSecurity(const TDocumentSecurity &security, QString *error)
{
    using passwordscrambler::scrambleText;
    // Booleans are stored as 0 or 1 DWORDs, passwords as scrambled text, and ChangesAllow as its
    // bit value rather than its list position. PrintAllow is stored unchanged.
    return writeKey(
        DocumentSecurityKey,
        {
            {QStringLiteral("Security"), dword(security.Security)},
            {QStringLiteral("OpenDocument"), dword(security.OpenDocument)},
            {QStringLiteral("OpenPassword"), RegistryValue::fromString(scrambleText(security.OpenPassword))},
            {QStringLiteral("Permission"), dword(security.Permission)},
            {QStringLiteral("PermissionPassword"),
             RegistryValue::fromString(scrambleText(security.PermissionPassword))},
            {QStringLiteral("PrintAllow"), dword(security.PrintAllow)},
            {QStringLiteral("ChangesAllow"), dword(ChangesAllowValue(security.ChangesAllow))},
            {QStringLiteral("CopyContent"), dword(security.CopyContent)},
        },
        error);
}

TDocumentSecurity LoadDocumentSecurity()
{
    const RegistryData data = currentUserHive();
    const QString &key = DocumentSecurityKey;
    // A missing or mistyped value keeps the default of its field.
    const auto flag = [&](const char *name, bool &field) {
        if (const auto v = readDword(data, key, QString::fromLatin1(name)))
            field = *v != 0;
    };
    const auto password = [&](const char *name, QString &field) {
        if (const auto v = readString(data, key, QString::fromLatin1(name)))
            field = passwordscrambler::unscrambleText(*v);
    };
    TDocumentSecurity security;
    flag("Security", security.Security);
    flag("OpenDocument", security.OpenDocument);
    password("OpenPassword", security.OpenPassword);
    flag("Permission", security.Permission);
    password("PermissionPassword", security.PermissionPassword);
    if (const auto v = readDword(data, key, QStringLiteral("PrintAllow")))
        security.PrintAllow = *v <= 2 ? int(*v) : 0;
    if (const auto v = readDword(data, key, QStringLiteral("ChangesAllow")))
        security.ChangesAllow = ChangesAllowPosition(*v);
    flag("CopyContent", security.CopyContent);
    return security;
}

bool SavePageNumberOptions(const TPageNumberOptions &options, QString *error)
{
    // The value names match the field names, "Postion" included, and LoadPageNumberOptions reads
    // them under the same names.
    return writeKey(PageNumberKey,
                    {
                        {QStringLiteral("PageNumber"), dword(options.PageNumber)},
                        {QStringLiteral("PageBegin"), dword(options.PageBegin)},
                        {QStringLiteral("PageEnd"), dword(options.PageEnd)},
                        {QStringLiteral("Offset"), dword(options.Offset)},
                        {QStringLiteral("Type"), dword(options.Type)},
                        {QStringLiteral("Postion"), dword(options.Postion)},
                        {QStringLiteral("Color"), dword(options.Color)},
                        {QStringLiteral("Prefix"), RegistryValue::fromString(options.Prefix)},
                        {QStringLiteral("FontName"), RegistryValue::fromString(options.FontName)},
                        {QStringLiteral("FontSize"), dword(options.FontSize)},
                    },
                    error);
}

TPageNumberOptions LoadPageNumberOptions()
{
    const RegistryData data = currentUserHive();
    const QString &key = PageNumberKey;
    TPageNumberOptions options;
    // Each step reads one value in table order and answers false where reading stops.
    const auto number = [&](const char *name, auto &field) {
        const auto v = readDword(data, key, QString::fromLatin1(name));
        if (v)
            field = static_cast<std::remove_reference_t<decltype(field)>>(qint32(*v));
        return v.has_value();
    };
    const auto text = [&](const char *name, QString &field) {
        const auto v = readString(data, key, QString::fromLatin1(name));
        if (v)
            field = *v;
        return v.has_value();
    };
    quint32 pageNumber = 0;
    // Without a readable "PageNumber" every other field keeps its default, even if its own value
    // is present.
    if (number("PageNumber", pageNumber))
        options.PageNumber = pageNumber != 0;
    else
        return options;
    (void)(number("PageBegin", options.PageBegin) && number("PageEnd", options.PageEnd)
           && number("Offset", options.Offset) && number("Type", options.Type)
           && number("Postion", options.Postion) && number("Color", options.Color)
           && text("Prefix", options.Prefix) && text("FontName", options.FontName)
           && number("FontSize", options.FontSize));
    return options;
}
