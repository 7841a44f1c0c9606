#pragma once

#include "base/batch/documentrow.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

// The rows of the document list `lvFiles` behind its view: five columns (name,
// information, size, modified, full file name), the row icon as decoration and the sort
// mark as the header's decoration. Pictures are the view's business: the model hands out
// icon numbers through the picture hook.
class TDocumentListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 5;
    // The role that answers a row's icon number.
    static constexpr int IconIndexRole = Qt::UserRole + 1;

    using Pictures = std::function<QVariant(int iconIndex)>;

    explicit TDocumentListModel(QObject *parent = nullptr);

    void setPictures(Pictures pictures) { m_pictures = std::move(pictures); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

    const QList<TDocumentRow> &rows() const { return m_rows; }
    const TDocumentRow &row(int index) const { return m_rows.at(index); }
    // The row's index by its id, -1 when it is gone.
    int indexOfId(quint64 id) const;

    // Appends rows in one update; each gets its id.
    void appendRows(QList<TDocumentRow> rows);
    void removeRowAt(int index);
    void clear();
    void setIcon(int index, int icon);
    void setSubItem(int index, int field, const QString &value);
    // Sets sub-items 11 and 12, appending them when the row has only the added ones.
    void setResult(int index, const QString &outputFile, const QString &finishTime);
    // Replaces a row's caption and sub-items (the id stays).
    void replaceRow(int index, const TDocumentRow &row);

    // Sorts once with lvFilesCompare; selections follow their rows.
    void sortRows(int column, bool ascending);
    // The header mark: an icon number (10, 11) on one column, -1 for none.
    void setSortMark(int column, int icon);
    int sortMark(int column) const;

    // First of each full path as written (letter case included) stays; later copies go.
    void Removefilehaslisted();

private:
    void rowChanged(int index);

    QList<TDocumentRow> m_rows;
    QStringList m_titles;
    int m_marks[ColumnCount] = {-1, -1, -1, -1, -1};
    quint64 m_nextId = 1;
    Pictures m_pictures;
};
