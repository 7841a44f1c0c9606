#pragma once

#include "base/platform/registrydata.h"
#include "base/settings/publishedproperties.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <map>

// A settings object that keeps its published properties in the registry below
// HKEY_CURRENT_USER, one value per property named like the property.
//
// Storage by kind: integers, enumerations and characters as REG_DWORD; floating point as
// REG_SZ in the shortest general form with at most 15 significant digits and the number
// locale's decimal separator; strings as REG_SZ; string lists as REG_BINARY (every line
// followed by CR LF, no terminating zero); 64-bit integers as REG_SZ decimal text. Sets and
// other kinds are neither written nor read.
//
// A save writes only what this object changed: a property whose stored form differs from
// the one it had when the object last loaded or saved (all of them for an object that
// never did, or whose key changed since). The rest of the key is left as it is on disk at
// that moment, so values that another process wrote meanwhile survive; only a value that
// is missing there, or that cannot be read as its property's kind, is written fresh.
//
// Each concrete class calls applyPublishedDefaults() in its constructor and
// saveBeforeDestruction() in its destructor: only there is the whole object still alive for
// the save that AutoLoad asks for.
class TBaseSettings : public TComponent {
    ORVALIS_PUBLISHED
public:
    TBaseSettings();
    ~TBaseSettings() override;

    // When true the object saves itself when it is destroyed.
    bool AutoLoad = true;
    // Key below HKEY_CURRENT_USER ("Software\Korvena\Tessivo\Setting"); empty disables
    // loading and saving.
    QString RegistryKey;

    // Writes the changed properties (see above) in one locked read-modify-write of the
    // hive, creating the key. False, with the reason, when the hive cannot be written.
    [[nodiscard]] virtual bool SaveToRegistry(QString *error = nullptr);
    // Reads every persisted property that has a value in the key, creating the key when it
    // is missing. A value of another registry type than the property's kind, or a number
    // that does not parse, leaves the property as it is and loading goes on. False, with
    // the reason, when the hive cannot be read (every property keeps its value) or a
    // missing key could not be created.
    virtual bool LoadFromRegistry(QString *error = nullptr);
    // Copies the published properties (all but `Name`, RegistryKey included) of an object of
    // this class or of a class derived from it. False, copying nothing, for any other source.
    [[nodiscard]] virtual bool Assign(const TBaseSettings &source);

    // Names never written or read; letter case is ignored.
    bool isExcluded(QAnyStringView propertyName) const;
    const QStringList &excludedProperties() const { return m_excluded; }

    // The locale whose decimal separator floating-point values are stored with; the
    // user's own unless a test sets another.
    QLocale numberLocale() const { return m_numberLocale; }
    void setNumberLocale(const QLocale &locale);

protected:
    void excludeProperty(const QString &propertyName);
    // The automatic save of the destructor; errors are dropped, and it runs at most once.
    void saveBeforeDestruction() noexcept;

private:
    using StoredForms = std::map<QString, platform::RegistryValue, platform::CaseInsensitiveLess>;
    // The stored form of every persisted property as it is now.
    StoredForms storedForms() const;

    QStringList m_excluded;
    QLocale m_numberLocale;
    bool m_savedOnDestruction = false;
    // What the last load or save left in the key m_knownKey: the measure of "changed".
    QString m_knownKey;
    StoredForms m_known;
};
