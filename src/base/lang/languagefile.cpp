#include "base/lang/languagefile.h"

#include "base/platform/programfile.h"
#include "base/platform/registryhive.h"

#include <QFileInfo>

QString LanguageFile;

namespace {

const QString DefaultLanguageFileName = QStringLiteral("English.lng");

QString languageNameFromRegistry()
{
    const auto value = platform::registryHive(platform::RegistryRoot::CurrentUser)
                           .read()
                           .value(QString(), QStringLiteral("Language"));
    if (!value)
        return QString();
    if (value->type != platform::RegistryType::String)
        return DefaultLanguageFileName;
    return value->string;
}

} // namespace

QString GetLanguageFile()
{
    QString name = languageNameFromRegistry();
    if (!name.right(4).toLower().endsWith(QStringLiteral(".lng")))
        name += QStringLiteral(".lng");
    // The file lies beside the program: a name that climbs out of the program folder or
    // points elsewhere is not followed.
    if (!name.contains(u'/')) {
        const QString candidate = platform::ProgramFile(name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return platform::ProgramFile(DefaultLanguageFileName);
}
