#include "base/settings/settingssession.h"

#include "base/settings/appsettings.h"
#include "base/settings/mergesetting.h"
#include "base/settings/pdfwatermarksettings.h"
#include "base/settings/securityset.h"

namespace {

// A record that cannot be loaded keeps its defaults: the program must start regardless.
template <class T> std::unique_ptr<T> createLoaded()
{
    auto settings = std::make_unique<T>();
    settings->RegistryKey = SettingsRegistryKey;
    settings->LoadFromRegistry();
    return settings;
}

} // namespace

SettingsSession::SettingsSession()
    : m_fileProblem(SettingsFileProblem::check(platform::registryHive(platform::RegistryRoot::CurrentUser)))
{
    m_merge = createLoaded<TMergeSetting>();
    m_watermark = createLoaded<TpdfWatermarkSettings>();
    m_app = createLoaded<TAPPSettings>();
    m_security = createLoaded<TSecuritySet>();
    // Published only once all four exist, so no global ever points at a half-made set.
    MergeSetting = m_merge.get();
    WatermarkSettings = m_watermark.get();
    AppSettings = m_app.get();
    SecuritySet = m_security.get();
}

SettingsSession::~SettingsSession()
{
    SecuritySet = nullptr;
    m_security.reset();
    AppSettings = nullptr;
    m_app.reset();
    WatermarkSettings = nullptr;
    m_watermark.reset();
    MergeSetting = nullptr;
    m_merge.reset();
}
