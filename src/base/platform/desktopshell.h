#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The desktop's own handling of files, folders and web addresses. Callers go through
// DesktopShell::instance(); tests put a RecordingDesktopShell in its place.
class DesktopShell {
public:
    virtual ~DesktopShell() = default;

    // Opens a file, a folder or a web address with the desktop's default application;
    // does not wait. False when nothing could be started. Every failure, also one found
    // later (no application for the file, no file manager, no browser), goes to the
    // failure report.
    virtual bool open(const QString &target) = 0;
    // Shows a file, selected, in the file manager; opens its folder where no file manager
    // answers the freedesktop FileManager1 interface.
    virtual bool showInFileManager(const QString &filePath) = 0;

    // The shell in use: the desktop's, unless another one was installed.
    static DesktopShell &instance();
    // Puts a shell (not owned) in place of the desktop's; nullptr puts the desktop's back.
    // Answers the one installed before (nullptr for the desktop's).
    static DesktopShell *install(DesktopShell *shell);

    // Where failures to open go, with the target and a one-line reason; the window puts a
    // message there. Without one they are only logged to standard error.
    using FailureReport = std::function<void(const QString &target, const QString &reason)>;
    static void setFailureReport(FailureReport report);
    static void reportFailure(const QString &target, const QString &reason);
};

// The freedesktop way: xdg-open, started with an argument list and watched until it ends
// (its exit code says whether an application was found), and the
// org.freedesktop.FileManager1 D-Bus service for showing a file.
class XdgDesktopShell : public DesktopShell {
public:
    bool open(const QString &target) override;
    bool showInFileManager(const QString &filePath) override;

    // What xdg-open is handed for a target: a web address ("scheme:...") as it is, any
    // other text as an absolute local path, so it can never pass for an option.
    static QString openArgument(const QString &target);
    // Why xdg-open ended with this exit code.
    static QString openerFailure(int exitCode);

protected:
    // Starts the opener without waiting; its failure, now or when it ends, is reported.
    virtual bool startOpener(const QString &program, const QStringList &arguments);
    // Asks the file manager over D-Bus (ShowItems); false when none answers in time.
    virtual bool askFileManager(const QString &absoluteFilePath);
};

// Records what it is asked to do and does nothing, for tests of the code that calls it.
// With `failing` set it fails every open as a desktop without the application would.
class RecordingDesktopShell : public DesktopShell {
public:
    bool open(const QString &target) override
    {
        opened << target;
        if (failing)
            reportFailure(target, QStringLiteral("no application is set up to open it"));
        return !failing;
    }
    bool showInFileManager(const QString &filePath) override
    {
        shown << filePath;
        return true;
    }

    QStringList opened;
    QStringList shown;
    bool failing = false;
};

} // namespace platform
