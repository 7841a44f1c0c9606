#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class TWaterMark;

// The ordered list of watermark entries, read from and written to the list file. The list
// does not own its entries: removing one or destroying the list never destroys an entry;
// their owner is whoever shows them (the Watermark page's list items).
class TWatermarkList {
public:
    // The owner window handle is kept, not used.
    explicit TWatermarkList(quintptr ownerHandle = 0);

    void Add(TWaterMark *entry);
    int Count() const { return int(m_entries.size()); }
    TWaterMark *Items(int index) const { return m_entries.at(std::size_t(index)); }
    const std::vector<TWaterMark *> &Entries() const { return m_entries; }
    // Finds the entry by identity and closes the gap; false when it is not in the list.
    bool Remove(TWaterMark *entry);
    // Forgets every entry without destroying any.
    void Clear() { m_entries.clear(); }

    // False, leaving the list as it is, when the file does not exist. Otherwise appends the
    // entries of the file, newly created and owned by the caller. A setting whose text is not
    // a valid integer fails its entry: that entry is still appended with the values read
    // until then, reading stops and the result is false. A file that is not well-formed XML
    // adds nothing and gives false; a document without "WaterMarks" adds nothing.
    bool LoadFromFile(const QString &path);
    // Writes "WaterMarks" with "WatermarkVersion" 1.1 and one element per entry in list
    // order, each with every setting as a child element. The file is replaced atomically;
    // false, with the reason, when it cannot be written.
    bool SaveToFile(const QString &path, QString *error = nullptr) const;

    // Text of the "WatermarkVersion" element last read; kept, not used.
    QString Version;
    quintptr OwnerHandle;

private:
    std::vector<TWaterMark *> m_entries;
};

// Destroys every entry of the list and empties it, for owners that keep their entries in a
// list (tests, tools) rather than in list items.
void DestroyWatermarkEntries(TWatermarkList &list);
