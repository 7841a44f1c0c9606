#pragma once

#include "base/settings/settingsfileproblem.h"

#include <QString>

#include <memory>

class TAPPSettings;
class TMergeSetting;
class TSecuritySet;
class TpdfWatermarkSettings;

// The key below HKEY_CURRENT_USER that all four settings records share.
inline const QString SettingsRegistryKey = QStringLiteral("Software\\Korvena\\Tessivo\\Setting");

// Owns the four global settings records for the life of the program. The entry creates it
// first thing: it creates, keys and loads MergeSetting, WatermarkSettings, AppSettings and
// SecuritySet in this order and publishes them through the global pointers; its end
// destroys them in the reverse order, each saving itself, on every way out of main().
//
// Before the records it reads the settings file once: what is wrong with it (unreadable,
// or damaged lines left out) is kept for the start to tell the user, by window or by
// standard error, whichever way it runs.
class SettingsSession {
public:
    SettingsSession();
    ~SettingsSession();
    SettingsSession(const SettingsSession &) = delete;
    SettingsSession &operator=(const SettingsSession &) = delete;

    const SettingsFileProblem &fileProblem() const { return m_fileProblem; }

private:
    SettingsFileProblem m_fileProblem;
    std::unique_ptr<TMergeSetting> m_merge;
    std::unique_ptr<TpdfWatermarkSettings> m_watermark;
    std::unique_ptr<TAPPSettings> m_app;
    std::unique_ptr<TSecuritySet> m_security;
};
