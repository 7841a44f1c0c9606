#pragma once

#include <QString>

class SettingsFileProblem;

// Tells the user what the start found wrong with the settings file, the way this start
// runs: a message box when it shows windows, standard error when it does not; the run log
// in both cases. The log line goes into the work folder there is; on a first run without
// one, it waits until the notice ends and goes there if the run has made one meanwhile.
class SettingsFileNotice {
public:
    SettingsFileNotice(const SettingsFileProblem &problem, bool withWindows);
    ~SettingsFileNotice();
    SettingsFileNotice(const SettingsFileNotice &) = delete;
    SettingsFileNotice &operator=(const SettingsFileNotice &) = delete;

    // False when the settings file cannot be read: the start must end, with
    // SettingsUnreadableExitCode.
    bool startMayGoOn() const { return m_startMayGoOn; }

private:
    QString m_pendingLogLine;
    bool m_startMayGoOn = true;
};
