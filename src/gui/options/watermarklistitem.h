#pragma once

#include <QTreeWidgetItem>

class TWaterMark;

// A row of the Watermark page's list: shows one entry and owns it, so removing the row
// destroys the entry. Moving a row takes it out and puts it back, entry and all.
class TWatermarkListItem : public QTreeWidgetItem {
public:
    explicit TWatermarkListItem(TWaterMark *entry);
    ~TWatermarkListItem() override;

    TWaterMark *entry() const { return m_entry; }
    // Caption and type column from the entry.
    void refresh();

private:
    TWaterMark *m_entry;
};
