#pragma once

#include "base/platform/registryhive.h"
#include "base/settings/publishedproperties.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// One row of a class's published property table as the settings records define it.
struct ExpectedProperty {
    const char *name;
    published::Kind kind;
    published::Value defaultValue;
};

inline published::Value B(bool v) { return qint64(v); }
inline published::Value I(qint64 v) { return v; }
inline published::Value F(double v) { return v; }
inline published::Value S(const char *v = "") { return QString::fromUtf8(v); }

std::vector<ExpectedProperty> expectedComponent();
std::vector<ExpectedProperty> expectedBaseSettings();
std::vector<ExpectedProperty> expectedSecuritySet();
std::vector<ExpectedProperty> expectedAppSettings();
std::vector<ExpectedProperty> expectedMergeSetting();
std::vector<ExpectedProperty> expectedWatermarkSettings();

std::string describe(const published::Value &value);

inline platform::RegistryData currentUserData()
{
    return platform::registryHive(platform::RegistryRoot::CurrentUser).read();
}

inline void putValue(const QString &key, const QString &name, const platform::RegistryValue &value)
{
    ASSERT_TRUE(platform::registryHive(platform::RegistryRoot::CurrentUser)
                    .modify([&](platform::RegistryData &d) { d.setValue(key, name, value); }));
}

// Every test starts from an empty user hive and no autostart entry.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// While alive, the config folder lies below a plain file, so nothing can be written there,
// not even by root.
class UnwritableConfig {
public:
    UnwritableConfig();
    ~UnwritableConfig();

private:
    QByteArray m_saved;
};
