#include "settingsfilenotice.h"

#include "gui/dialogs/userprompt.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/runlog/runlog.h"
#include "base/settings/settingsfileproblem.h"
#include "base/workfolder/workfolder.h"

#include <cstdio>

SettingsFileNotice::SettingsFileNotice(const SettingsFileProblem &problem, bool withWindows)
{
    using Kind = SettingsFileProblem::Kind;
    if (problem.kind() == Kind::None)
        return;
    m_startMayGoOn = problem.kind() != Kind::Unreadable;

    if (withWindows) {
        UserPrompt::current().ask(nullptr, m_startMayGoOn ? QMessageBox::Warning : QMessageBox::Critical,
                                  Strings[MessageCaptionText], problem.message(), QMessageBox::Ok, QMessageBox::Ok);
    } else {
        const QByteArray text = (QStringLiteral("orvalis: ") + problem.message() + QLatin1Char('\n')).toLocal8Bit();
        std::fputs(text.constData(), stderr);
    }

    const QString line = QStringLiteral("Orvalis:-") + problem.logLine();
    if (RunLogFolder().isEmpty())
        m_pendingLogLine = line;
    else
        WriteRunLog(line);
}

SettingsFileNotice::~SettingsFileNotice()
{
    if (!m_pendingLogLine.isEmpty() && !WorkFolder.get().isEmpty())
        WriteRunLog(m_pendingLogLine);
}
