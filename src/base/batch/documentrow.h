#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the document list: the file's name as caption and the sub-items that the
// columns, sorting, the batch run and the result log read.
namespace rowfield {
constexpr int Status = 0;      // Strings[WaitingText] when added, then the run's result
constexpr int SizeText = 1;    // "12 KB"
constexpr int Modified = 2;    // local short date and long time
constexpr int FullPath = 3;    // the path as given; the row's identity
constexpr int SizeBytes = 4;   // decimal byte count
constexpr int DayCount = 5;    // days since 30 December 1899, locale number format
constexpr int Details = 6;     // tool tip text, empty
constexpr int Reserved7 = 7;
constexpr int TypeCode = 8;    // "1" picture, "2" PDF, "3" anything else
constexpr int Reserved9 = 9;
constexpr int Flag10 = 10;     // "0"
constexpr int OutputFile = 11; // the ePub of the last conversion
constexpr int FinishTime = 12; // "yyyy-MM-dd HH:mm:ss" of the last conversion
constexpr int AddedCount = 11; // sub-items of a freshly added row
constexpr int RunCount = 13;   // sub-items of a row that took part in a run
} // namespace rowfield

// Indexes into the list's small icons `ILItemIcons`.
namespace rowicon {
constexpr int WordDocument = 0;
constexpr int WordTemplate = 1;
constexpr int WriteDocument = 2;
constexpr int Converted = 3;
constexpr int Failed = 4;
constexpr int TextDocument = 5;
constexpr int SortAscending = 10;
constexpr int SortDescending = 11;
constexpr int Converting = 12;
constexpr int Count = 13;
} // namespace rowicon

struct TDocumentRow {
    QString caption;
    QStringList subItems;
    int icon = rowicon::WordDocument;
    quint64 id = 0; // given by the list; stays with the row while it lives

    QString subItem(int index) const { return index < subItems.size() ? subItems.at(index) : QString(); }
};

// "n KB": whole kibibytes plus one, with the locale's thousands separator (0 bytes show 1 KB).
QString SizeText(qint64 bytes);
// The local time as the list shows it.
QString ModifiedText(const QDateTime &local);
// Days since 30 December 1899 (the fraction is the time of day) of a local time.
double DayCountOf(const QDateTime &local);
QString DayCountText(const QDateTime &local);
// "1", "2" or "3" from the file name's extension.
QString TypeCodeFor(const QString &fileName);
// The icon of a document kind from its upper-cased extension; other kinds get `other`.
int IconForDocument(const QString &fileName, int other);

// The row for a path as `AddDocument` adds it: none for a blank path, a missing file or a
// folder. The path is looked up literally first; only when no such file exists and it
// holds "*" or "?" is it taken as a pattern for the first file that matches in its folder.
// The full-path field keeps the text as given.
std::optional<TDocumentRow> MakeDocumentRow(const QString &path, const QString &addedStatus);
