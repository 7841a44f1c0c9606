#include "secondstart.h"

#include "commandwords.h"
#include "orvalisentry.h"

#include "gui/dialogs/userprompt.h"
#include "base/lang/interfacetexts.h"
#include "base/lang/languagestrings.h"
#include "base/platform/instancechannel.h"
#include "base/platform/singleinstancelock.h"

#include <cstdio>

QString SecondStartReason(SecondStartOutcome outcome, qint64 runningProcess)
{
    QString text = QStringLiteral("Orvalis is already running");
    if (runningProcess > 0)
        text += QStringLiteral(" (process %1)").arg(runningProcess);
    switch (outcome) {
    case SecondStartOutcome::BroughtForward: return text + QStringLiteral("; its window was brought forward.");
    case SecondStartOutcome::NotReached: return text + QStringLiteral("; it did not answer, so its window stays as it is.");
    case SecondStartOutcome::ConversionRefused:
        return text + QStringLiteral("; the command-line conversion was not started.");
    case SecondStartOutcome::DocumentsHandedOver:
        return text + QStringLiteral("; the documents were handed to it for its list.");
    }
    return text + QLatin1Char('.');
}

int RunSecondStart(const QStringList &arguments, const platform::SingleInstanceLock &lock)
{
    SecondStartOutcome outcome = SecondStartOutcome::ConversionRefused;
    const QStringList documents = DocumentsToAdd(arguments);
    if (ParseCommandWord(arguments) == CommandWord::Add && !documents.isEmpty())
        outcome = platform::InstanceChannel::HandDocumentsOver(lock.channelPath(), documents)
            ? SecondStartOutcome::DocumentsHandedOver
            : SecondStartOutcome::NotReached;
    else if (ParseCommandWord(arguments) == CommandWord::Add || !HasConversionPaths(arguments))
        outcome = platform::InstanceChannel::AskToBringForward(lock.channelPath()) ? SecondStartOutcome::BroughtForward
                                                                                   : SecondStartOutcome::NotReached;
    std::fprintf(stderr, "%s\n", SecondStartReason(outcome, lock.holderProcess()).toLocal8Bit().constData());
    std::fflush(stderr);
    // The window coming forward says it all; the box stays for a running one out of reach.
    if (outcome == SecondStartOutcome::NotReached)
        UserPrompt::current().ask(nullptr, QMessageBox::Information, Strings[MessageCaptionText],
                                  Strings[AlreadyRunningText], QMessageBox::Ok, QMessageBox::Ok);
    return outcome == SecondStartOutcome::DocumentsHandedOver ? 0 : SecondInstanceExitCode;
}
