#include "bookoptions.h"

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

PdfInfo ParsePdfInfo(const QByteArray &report)
{
    PdfInfo info;
    for (const QByteArray &rawLine : report.split('\n')) {
        const QString line = QString::fromUtf8(rawLine);
        if (line.startsWith("Title:"))
            info.title = line.mid(6).trimmed();
        else if (line.startsWith("Author:"))
            info.author = line.mid(7).trimmed();
    }
    return info;
}
