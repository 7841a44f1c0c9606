/*
 * Tests the printer app's helpers for turning a print job into an ePub book. They cover the file
 * name taken from the job title, placing the finished file under a free name, refusing input
 * before conversion, the queue's device URI and install arguments, media names, and the book
 * folder read from saved settings. Write and Read are file helpers; Read returns empty when the
 * file cannot be opened.
 */
#include "base/printerapp/cupsqueue.h"
#include "base/printerapp/printedjob.h"
#include "base/printerapp/printerplaces.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printerapp;

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper returns only from the helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a content comparison fails instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A job's title comes from another program: it names a file, never a path or a hidden file.
TEST(PrintedBook, TheJobsTitleMakesASafeFileName)
{
    // As these pairs show, slashes, reserved characters and control characters become underscores,
    // runs of whitespace collapse, leading dots are dropped, and a trailing .pdf is removed. A
    // stem left empty or only dots becomes Printed book, and 300 characters are cut to 120.
    const std::pair<QString, QString> cases[] = {
        {"Quarterly report.pdf", "Quarterly report"},
        {"  Letter   to  Anna  ", "Letter to Anna"},
        {"../../.ssh/authorized_keys", "_.._.ssh_authorized_keys"},
        {"/etc/passwd", "_etc_passwd"},
        {"..", "Printed book"},
        {".hidden", "hidden"},
        {"a:b*c?d\"e<f>g|h\\i", "a_b_c_d_e_f_g_h_i"},
        {QString("tab\there") + QChar(0x202E) + "gpj.exe", "tab here_gpj.exe"},
        {"", "Printed book"},
        {".pdf", "Printed book"},
        {QString(300, 'x'), QString(120, 'x')},
        {"Ünïcödé – Straße", "Ünïcödé – Straße"},
    };
    for (const auto &[title, stem] : cases)
        EXPECT_EQ(BookFileStem(title), stem) << title.toStdString();
    // The extension is dropped even in upper case.
    EXPECT_EQ(BookTitle("Minutes.PDF"), "Minutes");
}

TEST(PrintedBook, ATakenNameGivesTheNextFreeOneAndNothingIsReplaced)
{
    QTemporaryDir dir;
    const QString books = dir.filePath("books");
    ASSERT_TRUE(QDir().mkpath(books));
    Write(books + "/Report.epub", "the first");
    Write(books + "/Report (2).epub", "the second");
    Write(dir.filePath("new.epub"), "the third");

    QString error;
    // Report and Report (2) are taken, so Report (3) is chosen; the source no longer exists
    // afterwards, so the file is moved rather than copied.
    EXPECT_EQ(PlaceUnderFreeName(dir.filePath("new.epub"), books, "Report", &error), books + "/Report (3).epub")
        << error.toStdString();
    EXPECT_EQ(Read(books + "/Report.epub"), "the first");
    EXPECT_EQ(Read(books + "/Report (2).epub"), "the second");
    EXPECT_EQ(Read(books + "/Report (3).epub"), "the third");
    EXPECT_FALSE(QFile::exists(dir.filePath("new.epub")));

    // A folder that cannot take the book says why and keeps the finished file.
    Write(dir.filePath("other.epub"), "kept");
    // A missing target folder is not created; the result is an empty path with a reason.
    EXPECT_TRUE(PlaceUnderFreeName(dir.filePath("other.epub"), dir.filePath("missing"), "Report", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read(dir.filePath("other.epub")), "kept");
}

TEST(PrintedBook, APrintThatIsNoPdfOrTooLargeIsRefusedBeforeAnyToolRuns)
{
    QTemporaryDir dir;
    Write(dir.filePath("letter.pdf"), "Dear gardener,\nthe peas are up.\n");
    QFile large(dir.filePath("large.pdf"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write("%PDF-1.7\n");
    // One byte past LargestPrint makes the size check fail, while the content still starts like a
    // PDF.
    ASSERT_TRUE(large.resize(LargestPrint + 1)); // sparse: takes no room
    large.close();

    const Cancellation stop;
    const std::pair<QString, QString> cases[] = {
        {dir.filePath("letter.pdf"), "not a PDF"},
        {dir.filePath("large.pdf"), "larger than 500 MB"},
        {dir.filePath("gone.pdf"), "did not arrive"},
    };
    for (const auto &[pdf, reason] : cases) {
        const PrintedJobOutcome outcome =
            ConvertPrintedJob({pdf, "Job", dir.filePath("books"), dir.filePath("jobs")}, stop);
        EXPECT_FALSE(outcome.converted) << pdf.toStdString();
        EXPECT_TRUE(outcome.reason.contains(reason)) << outcome.reason.toStdString();
    }
    // No case got as far as creating the book folder.
    EXPECT_FALSE(QDir(dir.filePath("books")).exists());
}

TEST(PrinterQueue, TheQueueSendsToTheSocketForTheOwnerAlone)
{
    // The socket path is percent-encoded into the host part of an ipp URI, with /ipp/print as the
    // resource.
    EXPECT_EQ(DeviceUri("/run/user/1000/orvalis-printer/printer.sock"),
              "ipp://%2Frun%2Fuser%2F1000%2Forvalis-printer%2Fprinter.sock/ipp/print");
    const QStringList arguments = InstallArguments("Orvalis-ePub", "ipp://x/ipp/print", "iso_a4_210x297mm", "anna");
    // Only the first seven arguments have a fixed order; the rest are checked just for presence.
    EXPECT_EQ(arguments.mid(0, 7),
              QStringList({"-p", "Orvalis-ePub", "-E", "-v", "ipp://x/ipp/print", "-m", "everywhere"}));
    for (const char *expected : {"allow:anna", "media=iso_a4_210x297mm", "printer-is-shared=false"})
        EXPECT_TRUE(arguments.contains(expected)) << expected;

    // Known names map to IPP media keywords with surrounding spaces ignored, an IPP keyword passes
    // through, and anything else gives an empty string.
    const std::pair<QString, QString> media[] = {{"A4", "iso_a4_210x297mm"},
                                                 {" letter ", "na_letter_8.5x11in"},
                                                 {"iso_a4_210x297mm", "iso_a4_210x297mm"},
                                                 {"A5", ""},
                                                 {"", ""}};
    for (const auto &[name, ipp] : media)
        EXPECT_EQ(MediaNamed(name), ipp) << name.toStdString();
}

// The options name the folder; a change applies to the next print without a restart.
TEST(PrintedBook, TheBookFolderIsTheOptionsOwnElseTheDocumentsFolder)
{
    const auto choose = [](const QString &folder) {
        TSecuritySet settings;
        settings.AutoLoad = false;
        settings.RegistryKey = SettingsRegistryKey;
        settings.hPrinterBookDir = folder;
        QString error;
        ASSERT_TRUE(settings.SaveToRegistry(&error)) << error.toStdString();
    };
    choose(QString());
    EXPECT_EQ(ConfiguredBookFolder(), DefaultBookFolder());
    EXPECT_TRUE(DefaultBookFolder().endsWith("/ePub books"));
    choose("/srv/books/");
    // A trailing slash is dropped.
    EXPECT_EQ(ConfiguredBookFolder(), "/srv/books");
    choose("Books from printing");
    // A relative name is placed under the home folder.
    EXPECT_EQ(ConfiguredBookFolder(), QDir::homePath() + "/Books from printing");
    // Cleared again so that later tests see the default.
    choose(QString());
}
