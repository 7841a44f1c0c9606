/*
 * Keeps the published properties of a settings object in the current-user registry hive and
 * converts each property value to and from a registry value according to its kind. storedForm and
 * loadedForm are the two directions of that conversion. storedForms applies storedForm to every
 * property that is not excluded, and its result, held in m_known for the key m_knownKey, is the
 * baseline a save compares against. LoadFromRegistry reads the hive once, sets each property whose
 * value converts, then resets the baseline. SaveToRegistry writes, in one modify callback, only
 * the values that changed or that are missing or unreadable on disk, then updates the baseline.
 */
#include "base/settings/basesettings.h"

#include "base/platform/registryhive.h"
#include "base/settings/textlines.h"

#include <optional>
#include <utility>
#include <vector>

using platform::RegistryType;
using platform::RegistryValue;
using published::Kind;
using published::Value;

namespace {

QLocale strictNumberLocale(QLocale locale)
{
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// These kinds are stored as one 32-bit DWORD, and their Value always holds a qint64.
bool isOrdinal(Kind kind)
{
    return kind == Kind::Integer || kind == Kind::Word || kind == Kind::Enumeration
        || kind == Kind::Boolean || kind == Kind::Char;
}

// Returns nothing for kinds with no stored form, or when the Value holds another alternative than
// the kind expects. Ordinals are truncated to 32 bits, so -1 is stored as 0xFFFFFFFF. Floats use
// 'g' with 15 significant digits in the given locale, so 0.1 under a comma locale becomes "0,1".
// Int64 is stored as decimal text because it does not fit a DWORD.
std::optional<RegistryValue> storedForm(Kind kind, const Value &value, const QLocale &locale)
{
    if (isOrdinal(kind)) {
        if (const qint64 *i = std::get_if<qint64>(&value))
            return RegistryValue::fromDword(quint32(*i));
    } else if (kind == Kind::Float) {
        if (const double *d = std::get_if<double>(&value))
            return RegistryValue::fromString(locale.toString(*d, 'g', 15));
    } else if (kind == Kind::String || kind == Kind::WideString) {
        if (const QString *s = std::get_if<QString>(&value))
            return RegistryValue::fromString(*s);
    } else if (kind == Kind::StringList) {
        // The joined text is stored as UTF-8 bytes, and loadedForm reverses this with fromUtf8 and
        // textlines::split.
        if (const QStringList *lines = std::get_if<QStringList>(&value))
            return RegistryValue::fromBinary(textlines::join(*lines).toUtf8());
    } else if (kind == Kind::Int64) {
        if (const qint64 *i = std::get_if<qint64>(&value))
            return RegistryValue::fromString(QString::number(*i));
    }
    return std::nullopt;
}

// The property value a stored registry value stands for, or nothing when it has another
// registry type than the kind expects or does not parse.
std::optional<Value> loadedForm(Kind kind, const RegistryValue &stored, const QLocale &locale)
{
    if (isOrdinal(kind)) {
        if (stored.type != RegistryType::Dword)
            return std::nullopt;
        // Integer and Enumeration are sign-extended from 32 bits, so 0xFFFFFFFF reads back as -1.
        // Word, Boolean and Char stay unsigned, so the same DWORD reads as 4294967295.
        if (kind == Kind::Integer || kind == Kind::Enumeration)
            return Value(qint64(qint32(stored.dword)));
        return Value(qint64(stored.dword));
    }
    if (kind == Kind::StringList) {
        if (stored.type != RegistryType::Binary)
            return std::nullopt;
        return Value(textlines::split(QString::fromUtf8(stored.binary)));
    }
    // Every remaining kind with a stored form is kept as REG_SZ, so any other registry type means
    // the value cannot be read.
    if (stored.type != RegistryType::String)
        return std::nullopt;
    if (kind == Kind::String || kind == Kind::WideString)
        return Value(stored.string);
    bool ok = false;
    if (kind == Kind::Float) {
        // Surrounding spaces are trimmed first, so " 72 " still parses.
        const QString text = stored.string.trimmed();
        double d = locale.toDouble(text, &ok);
        // A value written under a point locale stays readable after a change of locale.
        if (!ok)
            d = QLocale::c().toDouble(text, &ok);
        return ok ? std::optional<Value>(d) : std::nullopt;
    }
    if (kind == Kind::Int64) {
        // An explicit base 10 makes "010" read as 10 rather than being taken as a prefixed base.
        const qint64 i = stored.string.trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<Value>(i) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

const published::Table &TBaseSettings::staticProperties()
{
    using P = TBaseSettings;
    // Built once on first call, and chained to TComponent's table so inherited properties are part
    // of it. The defaults are AutoLoad true and an empty RegistryKey.
    static const published::Table table("TBaseSettings", &TComponent::staticProperties(), {
        published::field("AutoLoad", &P::AutoLoad, true),
        published::field("RegistryKey", &P::RegistryKey, QString()),
    });
    return table;
}

// RegistryKey, AutoLoad, Name and Tag are excluded from the start, so the values that steer
// storage are never themselves written or read.
TBaseSettings::TBaseSettings()
    : m_excluded{QStringLiteral("RegistryKey"), QStringLiteral("AutoLoad"),
                 QStringLiteral("Name"), QStringLiteral("Tag")}
    , m_numberLocale(strictNumberLocale(QLocale::system()))
{
}

// The check passes when the save ran, or when no save was due because AutoLoad is false or there
// is no key.
TBaseSettings::~TBaseSettings()
{
    // A concrete class that forgot saveBeforeDestruction() would silently lose changes.
    Q_ASSERT_X(m_savedOnDestruction || !AutoLoad || RegistryKey.isEmpty(), "TBaseSettings",
               "the concrete class's destructor must call saveBeforeDestruction()");
}

void TBaseSettings::setNumberLocale(const QLocale &locale)
{
    m_numberLocale = strictNumberLocale(locale);
}

bool TBaseSettings::isExcluded(QAnyStringView propertyName) const
{
    // A linear scan that ignores letter case, so "registrykey" matches "RegistryKey".
    for (const QString &name : m_excluded)
        if (QAnyStringView::compare(propertyName, name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TBaseSettings::excludeProperty(const QString &propertyName)
{
    // A name already present in any letter case is not added a second time.
    if (!isExcluded(propertyName))
        m_excluded.append(propertyName);
}

TBaseSettings::StoredForms TBaseSettings::storedForms() const
{
    StoredForms forms;
    // Properties whose kind or value has no stored form are left out of the map, so they are
    // neither compared nor written.
    for (const published::Property &p : publishedProperties()) {
        if (isExcluded(p.name))
            continue;
        if (std::optional<RegistryValue> v = storedForm(p.kind, p.get(*this), m_numberLocale))
            forms.insert_or_assign(p.name, std::move(*v));
    }
    return forms;
}

bool TBaseSettings::SaveToRegistry(QString *error)
{
    // With no key the save succeeds without touching the hive.
    if (RegistryKey.isEmpty())
        return true;
    // The baseline counts only for the key it was taken under, compared ignoring case. After
    // RegistryKey changes, every property counts as changed.
    const bool knowsKey = m_knownKey.compare(RegistryKey, Qt::CaseInsensitive) == 0;
    struct Pending {
        const published::Property *property;
        RegistryValue value;
        bool changed;
    };
    std::vector<Pending> pending;
    StoredForms now = storedForms();
    for (const published::Property &p : publishedProperties()) {
        const auto it = now.find(p.name);
        if (it == now.end())
            continue;
        const auto known = m_known.find(p.name);
        // Example: a load leaves otLeft at 72, then it is set to 36. Its stored form "36" differs
        // from the baseline "72", so it is changed and gets written.
        const bool changed = !knowsKey || known == m_known.end() || !(known->second == it->second);
        pending.push_back({&p, it->second, changed});
    }
    const QString key = RegistryKey;
    const QLocale locale = m_numberLocale;
    const bool saved = platform::registryHive(platform::RegistryRoot::CurrentUser)
                           .modify(
                               [&](platform::RegistryData &data) {
                                   data.createKey(key);
                                   for (const Pending &item : pending) {
                                       const auto onDisk = data.value(key, item.property->name);
                                       // An unchanged value is still written when the disk has
                                       // none or holds one that does not convert back, such as a
                                       // string where a DWORD is expected. Otherwise the value on
                                       // disk stays, even if another process changed it.
                                       if (item.changed || !onDisk || !loadedForm(item.property->kind, *onDisk, locale))
                                           data.setValue(key, item.property->name, item.value);
                                   }
                               },
                               error);
    // On failure the baseline stays as it was, so the next save tries the same changes again.
    if (!saved)
        return false;
    // What was left alone is still measured against what was loaded.
    if (!knowsKey)
        m_known.clear();
    m_knownKey = key;
    for (const Pending &item : pending)
        if (item.changed)
            m_known.insert_or_assign(item.property->name, item.value);
    return true;
}

bool TBaseSettings::LoadFromRegistry(QString *error)
{
    if (RegistryKey.isEmpty())
        return true;
    platform::RegistryHive &hive = platform::registryHive(platform::RegistryRoot::CurrentUser);
    // When the hive cannot be read, no property is touched and the result is false.
    const std::optional<platform::RegistryData> data = hive.readChecked(error);
    bool loaded = data.has_value();
    // A missing key is created empty; there is nothing in it to read.
    if (data && !data->keyExists(RegistryKey)) {
        const QString key = RegistryKey;
        loaded = hive.modify([&](platform::RegistryData &d) { d.createKey(key); }, error);
    } else if (data) {
        for (const published::Property &p : publishedProperties()) {
            if (isExcluded(p.name))
                continue;
            const std::optional<RegistryValue> stored = data->value(RegistryKey, p.name);
            if (!stored)
                continue;
            // A value that does not convert leaves the property as it is, and loading goes on with
            // the next one.
            if (std::optional<Value> v = loadedForm(p.kind, *stored, m_numberLocale))
                p.set(*this, *v);
        }
    }
    // Also after a failed load: a later save then writes only what really changed.
    m_knownKey = RegistryKey;
    // The baseline is the properties' values after the load, not the disk contents. A property
    // whose disk value did not convert therefore counts as unchanged, and the onDisk check in
    // SaveToRegistry still writes it.
    m_known = storedForms();
    return loaded;
}

bool TBaseSettings::Assign(const TBaseSettings &source)
{
    const published::Table &target = publishedProperties();
    // The source's table must be this object's table or derive from it. Every target property
    // therefore exists in the source, and properties found only in the source are skipped by the
    // find below.
    if (!source.publishedProperties().inheritsFrom(target))
        return false;
    for (const published::Property &from : source.publishedProperties()) {
        // Name and properties of kind Other are never copied. Each remaining property is copied
        // only when the target has one of the same name and kind.
        if (from.name.compare(u"Name", Qt::CaseInsensitive) == 0 || from.kind == Kind::Other)
            continue;
        const published::Property *to = target.find(from.name);
        if (to && to->kind == from.kind)
            to->set(*this, from.get(source));
    }
    return true;
}

void TBaseSettings::saveBeforeDestruction() noexcept
{
    // With AutoLoad false the flag stays unset, and the destructor check still passes because it
    // also accepts !AutoLoad.
    if (m_savedOnDestruction || !AutoLoad)
        return;
    // Set before saving, so a second call does nothing even if the save threw.
    m_savedOnDestruction = true;
    try {
        (void)SaveToRegistry();
    } catch (...) {
        // Nothing may escape a destructor; an unsaved change is the lesser harm.
    }
}
