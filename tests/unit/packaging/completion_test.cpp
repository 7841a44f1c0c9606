// The bash completion as bash itself runs it: the words it offers for a command line typed
// so far, in an empty folder so that no file name joins them.
#include "base/platform/runprogram.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QStringList Offered(const QStringList &typed)
{
    QTemporaryDir empty;
    platform::RunOptions options;
    options.timeout = 30s;
    options.captureOutput = true;
    options.captureErrors = true;
    options.workingFolder = empty.path();
    // $0 is the completion file, the positional words the command line; the last one is being typed.
    const QString script =
        QStringLiteral("source \"$0\" || exit 3; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _orvalis; "
                       "[ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\\n' \"${COMPREPLY[@]}\"");
    const platform::RunResult run =
        platform::RunProgram(QStringLiteral("bash"),
                             QStringList{QStringLiteral("-c"), script,
                                         QStringLiteral(ORVALIS_SOURCE_DIR "/packaging/orvalis.bash-completion")}
                                 + typed,
                             options);
    EXPECT_TRUE(run.succeeded()) << run.describeFailure(QStringLiteral("bash")).toStdString();
    QStringList words = QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

} // namespace

TEST(Completion, OffersThePrintersWordsAndItsPaper)
{
    const std::pair<QStringList, QStringList> cases[] = {
        {{"orvalis", "pri"}, {"printer"}},
        {{"orvalis", "printer", ""}, {"--help", "install", "remove", "start", "status", "stop"}},
        {{"orvalis", "Printer", "st"}, {"start", "status", "stop"}},
        {{"orvalis", "printer", "install", ""}, {"--media"}},
        {{"orvalis", "printer", "install", "--media", ""}, {"A4", "Letter"}},
        {{"orvalis", "printer", "install", "--media", "L"}, {"Letter"}},
        {{"orvalis", "printer", "install", "--media", "A4", ""}, {}},
        {{"orvalis", "printer", "start", ""}, {}},
        {{"orvalis", "printer", "status", "--media", ""}, {}},
        // The other words keep what they offered.
        {{"orvalis", "submit", "--wait"}, {"--wait", "--wait-limit"}},
        {{"orvalis", "worker", "--job"}, {"--job-limit"}},
    };
    for (const auto &[typed, offered] : cases)
        EXPECT_EQ(Offered(typed).join(QLatin1Char(' ')).toStdString(), offered.join(QLatin1Char(' ')).toStdString())
            << typed.join(QLatin1Char(' ')).toStdString();
}
