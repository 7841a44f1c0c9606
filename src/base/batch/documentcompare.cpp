#include "base/batch/documentcompare.h"

#include <QLocale>

namespace {

template <typename T>
int Sign(const T &a, const T &b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

int CompareText(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

double DayCountValue(const QString &text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    return ok ? value : 0.0;
}

} // namespace

quint64 DigitsValue(const QString &text)
{
    quint64 value = 0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = value * 10 + static_cast<quint64>(c.unicode() - '0');
    }
    return value;
}

int lvFilesCompare(const TDocumentRow &a, const TDocumentRow &b, int column, bool ascending)
{
    int result = 0;
    switch (column) {
    case 0: result = CompareText(a.caption, b.caption); break;
    case 1: result = CompareText(a.subItem(rowfield::Status), b.subItem(rowfield::Status)); break;
    case 2: result = Sign(DigitsValue(a.subItem(rowfield::SizeBytes)), DigitsValue(b.subItem(rowfield::SizeBytes))); break;
    case 3: result = Sign(DayCountValue(a.subItem(rowfield::DayCount)), DayCountValue(b.subItem(rowfield::DayCount))); break;
    case 4: result = CompareText(a.subItem(rowfield::FullPath), b.subItem(rowfield::FullPath)); break;
    default: break;
    }
    return ascending ? result : -result;
}
