/*
 * Reads and writes the main window size as two dword values in the user hive. Reading takes a
 * snapshot of the whole hive; writing sets both values inside one modify call.
 */
#include "base/settings/windowsize.h"

#include "base/platform/registryhive.h"

namespace {

const QString WindowKey = QStringLiteral("Software\\Korvena\\Tessivo\\Window");

} // namespace

QSize StoredWindowSize()
{
    const platform::RegistryData data = platform::registryHive(platform::RegistryRoot::CurrentUser).read();
    const auto width = data.value(WindowKey, QStringLiteral("Width"));
    const auto height = data.value(WindowKey, QStringLiteral("Height"));
    // A missing value, or one of another registry type, gives the same empty QSize as no size
    // stored.
    if (!width || !height || width->type != platform::RegistryType::Dword || height->type != platform::RegistryType::Dword)
        return {};
    return QSize(int(width->dword), int(height->dword));
}

bool StoreWindowSize(const QSize &size)
{
    // A negative width or height is never stored and answers false; 0 by 0 is still valid.
    if (!size.isValid())
        return false;
    return platform::registryHive(platform::RegistryRoot::CurrentUser).modify([&size](platform::RegistryData &data) {
        data.setValue(WindowKey, QStringLiteral("Width"), platform::RegistryValue::fromDword(quint32(size.width())));
        data.setValue(WindowKey, QStringLiteral("Height"), platform::RegistryValue::fromDword(quint32(size.height())));
    });
}
