#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

// A private user world (config, data, runtime and temporary folders) for running the real
// program as an unprivileged user, so that file modes count: root, which CI runs as,
// ignores them. Under root the program runs as "nobody" through setpriv, in a world that
// user owns; under any other user it runs as that user.
class UnprivilegedWorld {
public:
    UnprivilegedWorld();

    // Why the world cannot be had (no unprivileged user, no way to become it); empty when
    // it can.
    QString unavailable() const { return m_unavailable; }

    QString root() const { return m_dir.path(); }
    QString hive() const { return root() + QStringLiteral("/config/Korvena/HKEY_CURRENT_USER.reg"); }
    QString workFolder() const { return root() + QStringLiteral("/data/Korvena/C/$VELL/tmp/"); }

    // Writes a file in the world (its folders made as needed), owned by the world's user.
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    void makeFolder(const QString &relative) const;
    // Hands everything made so far to the world's user.
    void handOver() const;

    struct Run {
        bool finished = false;
        int exitCode = -1;
        QString err;
    };
    // Runs `orvalis` with these arguments in the world (its folder as the current one),
    // with no display.
    Run runOrvalis(const QStringList &arguments) const;
    // Runs any program as the world's user, in the world, with no display unless `extra`
    // names one; `extra` is added to the world's environment.
    Run runAsUser(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &extra = QProcessEnvironment()) const;
    // The same for a start that is not waited for: the program and arguments to hand to
    // QProcess, and its environment.
    QStringList commandAsUser(const QString &program, const QStringList &arguments) const;
    QProcessEnvironment environment(const QProcessEnvironment &extra = QProcessEnvironment()) const;

private:
    QTemporaryDir m_dir;
    QString m_unavailable;
    QString m_setpriv;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};
