#include "bookoptions.h"

#include <QFileInfo>
#include <QRegularExpression>

QString LanguageFromLocale()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        // language[_territory][.codeset][@modifier]
        static const QRegularExpression language("^([a-z]{2,3})(?:[_.@]|$)");
        const QRegularExpressionMatch m = language.match(value);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("en");
    }
    return QStringLiteral("en");
}

bool IsLanguageTag(const QString &tag)
{
    static const QRegularExpression shape("^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*$");
    return shape.match(tag).hasMatch();
}

bool HasOption(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments) {
        if (argument == name || argument.startsWith(name + '='))
            return true;
    }
    return false;
}

int TakeTimeLimit(QStringList &arguments, int defaultSeconds)
{
    static const QString option = QStringLiteral("--time-limit=");
    int seconds = defaultSeconds;
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        if (!arguments[i].startsWith(option))
            continue;
        bool ok = false;
        const int value = arguments[i].mid(option.size()).toInt(&ok);
        seconds = ok && value > 0 ? value : 0;
        arguments.removeAt(i);
    }
    return seconds;
}

CallerOptions ParseCallerOptions(const QStringList &arguments)
{
    CallerOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const qsizetype equals = argument.indexOf('=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        // The value follows "=" or comes as the next argument.
        auto value = [&]() -> std::optional<QString> {
            if (equals >= 0)
                return argument.mid(equals + 1);
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        if (name == "--title") {
            options.title = value();
        } else if (name == "--authors") {
            options.authors = value();
        } else if (name == "--language") {
            options.language = value();
        } else if (argument == "--no-default-epub-cover") {
            options.noDefaultCover = true;
        } else if (name == "--epub-version") {
            const std::optional<QString> version = value();
            if (version != QStringLiteral("3"))
                options.foreign << argument + (equals < 0 && version ? " " + *version : QString());
        } else {
            options.foreign << argument;
        }
    }
    return options;
}

QString BookLanguage(const CallerOptions &options, const QString &pdfLanguage)
{
    if (options.language && !options.language->trimmed().isEmpty())
        return options.language->trimmed();
    static const QStringList noLanguage{"zxx", "und", "mul", "mis"};
    if (IsLanguageTag(pdfLanguage) && !noLanguage.contains(pdfLanguage.section('-', 0, 0).toLower()))
        return pdfLanguage;
    return LanguageFromLocale();
}

QString BookTitle(const CallerOptions &options, const QString &pdfTitle, const QString &inputPath, const QString &bookPath)
{
    if (options.title && !options.title->trimmed().isEmpty())
        return options.title->trimmed();
    const QFileInfo input(inputPath);
    const bool titled = !pdfTitle.isEmpty() && pdfTitle != input.completeBaseName() && pdfTitle != input.fileName();
    return titled ? pdfTitle : QFileInfo(bookPath).completeBaseName();
}
