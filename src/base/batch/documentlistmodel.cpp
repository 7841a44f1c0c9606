#include "base/batch/documentlistmodel.h"

#include "base/batch/documentcompare.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

TDocumentListModel::TDocumentListModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_titles{QStringLiteral("Name"), QStringLiteral("Information"), QStringLiteral("Size"), QStringLiteral("Modified"),
               QStringLiteral("Full file name")}
{
}

int TDocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TDocumentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TDocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TDocumentRow &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return r.caption;
        return r.subItem(index.column() == 4 ? rowfield::FullPath : index.column() - 1);
    case Qt::DecorationRole:
        if (index.column() == 0 && m_pictures)
            return m_pictures(r.icon);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == 2)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ToolTipRole: {
        // The Information cell is often narrower than a failure's reason: its tip is the
        // whole text. Elsewhere the details text, unit separators as line breaks; empty
        // shows no tip.
        if (index.column() == 1) {
            const QString status = r.subItem(rowfield::Status);
            return status.isEmpty() ? QVariant() : QVariant(status);
        }
        QString tip = r.subItem(rowfield::Details);
        tip.replace(QChar(31), QStringLiteral("\r\n"));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case IconIndexRole:
        return r.icon;
    default:
        return {};
    }
}

QVariant TDocumentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_titles.value(section);
    case Qt::DecorationRole:
        if (m_marks[section] >= 0 && m_pictures)
            return m_pictures(m_marks[section]);
        return {};
    case IconIndexRole: return m_marks[section];
    case Qt::TextAlignmentRole:
        if (section == 2)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

bool TDocumentListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titles[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

int TDocumentListModel::indexOfId(quint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

void TDocumentListModel::appendRows(QList<TDocumentRow> rows)
{
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (TDocumentRow &r : rows) {
        r.id = m_nextId++;
        m_rows << std::move(r);
    }
    endInsertRows();
}

void TDocumentListModel::removeRowAt(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    beginRemoveRows({}, index, index);
    m_rows.removeAt(index);
    endRemoveRows();
}

void TDocumentListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TDocumentListModel::rowChanged(int index)
{
    Q_EMIT dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

void TDocumentListModel::setIcon(int index, int icon)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].icon = icon;
    rowChanged(index);
}

void TDocumentListModel::setSubItem(int index, int field, const QString &value)
{
    if (index < 0 || index >= m_rows.size() || field < 0)
        return;
    QStringList &sub = m_rows[index].subItems;
    while (sub.size() <= field)
        sub << QString();
    sub[field] = value;
    rowChanged(index);
}

void TDocumentListModel::setResult(int index, const QString &outputFile, const QString &finishTime)
{
    if (index < 0 || index >= m_rows.size())
        return;
    QStringList &sub = m_rows[index].subItems;
    while (sub.size() < rowfield::RunCount)
        sub << QString();
    sub[rowfield::OutputFile] = outputFile;
    sub[rowfield::FinishTime] = finishTime;
    rowChanged(index);
}

void TDocumentListModel::replaceRow(int index, const TDocumentRow &row)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const quint64 id = m_rows.at(index).id;
    m_rows[index] = row;
    m_rows[index].id = id;
    rowChanged(index);
}

void TDocumentListModel::sortRows(int column, bool ascending)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> order(m_rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    if (column == 2 || column == 3) {
        // The numbers are read once per row, not once per comparison: long lists stay fast.
        QList<double> keys(m_rows.size());
        const QLocale locale;
        for (int i = 0; i < m_rows.size(); ++i) {
            const QString text = m_rows.at(i).subItem(column == 2 ? rowfield::SizeBytes : rowfield::DayCount);
            bool ok = true;
            keys[i] = column == 2 ? static_cast<double>(DigitsValue(text)) : locale.toDouble(text, &ok);
            if (!ok)
                keys[i] = 0.0;
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? keys.at(a) < keys.at(b) : keys.at(b) < keys.at(a);
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return lvFilesCompare(m_rows.at(a), m_rows.at(b), column, ascending) < 0;
        });
    }
    QList<TDocumentRow> sorted;
    sorted.reserve(m_rows.size());
    QList<int> newRowOf(m_rows.size());
    for (int i = 0; i < order.size(); ++i) {
        sorted << std::move(m_rows[order.at(i)]);
        newRowOf[order.at(i)] = i;
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << this->index(newRowOf.at(index.row()), index.column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TDocumentListModel::setSortMark(int column, int icon)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_marks[column] = icon;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int TDocumentListModel::sortMark(int column) const
{
    return column >= 0 && column < ColumnCount ? m_marks[column] : -1;
}

void TDocumentListModel::Removefilehaslisted()
{
    QSet<QString> seen;
    QList<int> duplicates;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString path = m_rows.at(i).subItem(rowfield::FullPath);
        if (seen.contains(path))
            duplicates << i;
        else
            seen.insert(path);
    }
    if (duplicates.isEmpty())
        return;
    // One reset instead of many removals keeps long lists fast.
    beginResetModel();
    for (auto it = duplicates.crbegin(); it != duplicates.crend(); ++it)
        m_rows.removeAt(*it);
    endResetModel();
}
