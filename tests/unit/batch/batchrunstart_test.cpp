/*
 * Tests the start of a batch run against a work folder on drive C:, whose config.dat each test
 * writes for itself. SetUp points the global SecuritySet at a security record the fixture owns and
 * clears OutputFolder. TearDown puts both back, so what the code under test remembers can be
 * checked without leaking into other tests. The tests cover taking back exchange files written for
 * another product, offering and remembering the output folder, and turning document rows into
 * batch items.
 */
#include "../workfolder/drivesfixture.h"

#include "base/batch/batchrunstart.h"
#include "base/conversion/printerhandshake.h"
#include "base/settings/securityset.h"
#include "testenv.h"
#include "base/workfolder/exchangefiles.h"

using TestEnvironment::readFile;
using TestEnvironment::writeFile;

namespace {

// A work folder on C: with a config.dat of the product given, and a security record of the
// test's own.
class BatchRunStart : public DrivesFixture {
protected:
    void SetUp() override
    {
        DrivesFixture::SetUp();
        // The global pointer is saved before it is redirected so that TearDown can restore it
        // before the base fixture tears down.
        m_previous = SecuritySet;
        SecuritySet = &m_security;
        // Clearing the output folder gives each test an empty start, whatever an earlier test set.
        OutputFolder.set(QString());
        m_folder = workFolderOn('C');
    }
    void TearDown() override
    {
        SecuritySet = m_previous;
        OutputFolder.set(QString());
        DrivesFixture::TearDown();
    }
    void writeConfig(const QString &product)
    {
        writeFile(m_folder + "config.dat", ExchangeFileBytes({"/prog/", product, "/gs/", " ", "/conv/"}));
    }

    TSecuritySet m_security;
    TSecuritySet *m_previous = nullptr;
    QString m_folder;
};

} // namespace

TEST_F(BatchRunStart, ExchangeFilesOfAnotherProductAreWrittenAnewAndTheRunDoesNotStart)
{
    const struct {
        const char *product;
        bool other;
    } cases[] = {{"Orvalis", false}, {"ORVALIS", false}, {"Other Product", true}, {"", true}};
    for (const auto &c : cases) {
        writeConfig(c.product);
        const std::optional<QString> other = ReclaimExchangeFiles();
        EXPECT_EQ(other.has_value(), c.other) << c.product;
        const QStringList lines = ExchangeFileLines(readFile(m_folder + "config.dat"));
        if (c.other) {
            EXPECT_EQ(other.value_or(QString()), QString(c.product));
            EXPECT_EQ(lines.value(1), QString("Orvalis")) << c.product;
        } else {
            EXPECT_EQ(lines.value(1), QString(c.product)) << "left alone";
            EXPECT_EQ(lines.value(2), QString("/gs/")) << "left alone";
        }
    }
}

TEST_F(BatchRunStart, TheLastFolderIsOfferedAndTheChosenOneIsUsedAndRemembered)
{
    EXPECT_EQ(OfferedOutputFolder(), QString());
    // A remembered path of blanks alone still offers nothing, so blanks are treated as an empty
    // folder.
    m_security.hSaveallpdfpath = "   ";
    EXPECT_EQ(OfferedOutputFolder(), QString()) << "blanks are no folder";

    writeConfig("Orvalis");
    UseOutputFolder("/home/u/books");
    EXPECT_EQ(m_security.hSaveallpdfpath, QString("/home/u/books"));
    EXPECT_EQ(OfferedOutputFolder(), QString("/home/u/books"));
    EXPECT_EQ(OutputFolder.get(), QString("/home/u/books"));
    EXPECT_EQ(ExchangeFileLines(readFile(m_folder + "config.dat")).value(3), QString("/home/u/books"));
}

// A config.dat the printer side cannot take the folder from does not stop the run.
TEST_F(BatchRunStart, AFolderThatCannotBeWrittenForThePrinterIsStillUsed)
{
    writeFile(m_folder + "config.dat", "/prog/\r\nOrvalis\r\n");
    UseOutputFolder("/out");
    EXPECT_EQ(OutputFolder.get(), QString("/out"));
    EXPECT_EQ(m_security.hSaveallpdfpath, QString("/out"));
    EXPECT_EQ(readFile(m_folder + "config.dat"), QByteArray("/prog/\r\nOrvalis\r\n"));
}

TEST(BatchRunItems, RowsBecomeItemsInListOrderWithTheirIdentityPathAndCaption)
{
    QList<TDocumentRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[i].id = quint64(10 - i);
        rows[i].caption = QString("doc%1.docx").arg(i);
        // The path is the fourth sub-item, at index 3; the three before it stay empty.
        rows[i].subItems = {"", "", "", QString("/in/doc%1.docx").arg(i)};
    }
    // A row with fewer than four sub-items still becomes an item, with an empty path rather than a
    // failure.
    rows[2].subItems = {"only one"}; // no path sub-item
    // The ids run 10, 9, 8, so the checks also show that items keep list order and are not sorted
    // by id.
    const QList<TBatchItem> items = BatchItems(rows);
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].id, quint64(10 - i));
        EXPECT_EQ(items[i].caption, rows[i].caption);
    }
    EXPECT_EQ(items[0].path, QString("/in/doc0.docx"));
    EXPECT_EQ(items[1].path, QString("/in/doc1.docx"));
    EXPECT_EQ(items[2].path, QString());
    EXPECT_TRUE(BatchItems({}).isEmpty());
}
