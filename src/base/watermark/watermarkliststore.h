#pragma once

#include <QString>

class TWatermarkList;

// Reading and writing the user's list file without ever losing watermarks. When the file
// fails to load, the list holds only what was read before the failure; saving that
// shorter list over the file would drop the rest. So, before the first save after a failed
// load, the file is moved aside under another name and kept, and the page is told once.
class WatermarkListStore {
public:
    explicit WatermarkListStore(const QString &path);

    QString Path() const { return m_path; }

    // TWatermarkList::LoadFromFile, remembering whether an existing file failed to load.
    bool Load(TWatermarkList &list);
    // TWatermarkList::SaveToFile, after moving a file that failed to load out of the way.
    // False, with the reason, when the file cannot be written (or that file cannot be
    // moved aside: nothing is written then).
    bool Save(const TWatermarkList &list, QString *error = nullptr);

    // True after an existing file failed to load, until it has been moved aside.
    bool LoadFailed() const { return m_loadFailed; }
    // Where the file that failed to load was kept; empty when nothing was moved.
    QString SetAsidePath() const { return m_setAsidePath; }
    // True exactly once after the file was moved aside: the moment to tell the user.
    bool TakeSetAsideNotice();

private:
    QString m_path;
    bool m_loadFailed = false;
    bool m_noticePending = false;
    QString m_setAsidePath;
};
