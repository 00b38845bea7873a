// The processed file's name, and refiling a processed file into its financial year's folder.

#include "ReceiptOpsRig.h"

#include <intake/ProcessedFileNaming.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace intake;
using receiptops::entryOf;
using testsupport::runTask;

namespace {

// Each row gives one merchant, amount, source name and PDF flag for the same date. Together they
// fix the name as day-month-year, cleaned merchant and amount with two decimals, followed by an
// extension.
TEST(ProcessedFileNamingTest, NamesFollowTheTable)
{
    struct Case
    {
        const char *merchant;
        double amount;
        const char *source;
        bool pdf;
        const char *expected;
    };
    // Characters such as : / and | are dropped, not replaced, and the ends are trimmed. "Coffee |
    // Co " thus keeps the two spaces that stood around the bar, and a merchant made of nothing
    // else leaves an empty part between the dashes. The extension is what follows the last dot, in
    // its own case; the PDF flag decides just when that is empty, so ".png" stays png although the
    // flag is set. The amount 0.125 is an exact tie in binary and must round up to 0.13.
    const Case cases[] = {
        {"Ace: Hardware/Tools", 42.5, "IMG_0042.jpeg", false,
         "05-03-2025 - Ace HardwareTools - 42.50.jpeg"},
        {"Ace", 3, "IMG_1.jpg", false, "05-03-2025 - Ace - 3.00.jpg"},
        {"Coffee | Co ", 12.5, "receipt", true, "05-03-2025 - Coffee  Co - 12.50.pdf"},
        {"Coffee | Co ", 12.5, "receipt", false, "05-03-2025 - Coffee  Co - 12.50.jpg"},
        {"  \\/:*?\"<>|  ", 1, "a.png", false, "05-03-2025 -  - 1.00.png"},
        {"Ace", 1, "scan.tar.gz", false, "05-03-2025 - Ace - 1.00.gz"},
        {"Ace", 1, "scan.", true, "05-03-2025 - Ace - 1.00.pdf"},
        {"Ace", 1, "scan.", false, "05-03-2025 - Ace - 1.00.jpg"},
        {"Ace", 1, ".png", true, "05-03-2025 - Ace - 1.00.png"},
        {"Ace", 1, "Scan.JPG", false, "05-03-2025 - Ace - 1.00.JPG"},
        {"Ace", 1, "a.b.pdf", false, "05-03-2025 - Ace - 1.00.pdf"},
        {"Ace", 1, "", false, "05-03-2025 - Ace - 1.00.jpg"},
        {"Ace", -12.5, "r.jpg", false, "05-03-2025 - Ace - -12.50.jpg"},
        {"Café Ünïcode & Co.", 0.125, "r.jpg", false, "05-03-2025 - Café Ünïcode & Co. - 0.13.jpg"},
    };
    for (const Case &c : cases) {
        const auto record =
            entryOf("r", QDate(2025, 3, 5), QString::fromUtf8(c.merchant), c.amount);
        EXPECT_EQ(formatProcessedFileName(record, QString::fromUtf8(c.source), c.pdf),
                  QString::fromUtf8(c.expected))
            << c.merchant << " / " << c.source;
    }
    // Years below 1000 are padded to four digits.
    EXPECT_EQ(formatProcessedFileName(entryOf("r", QDate(987, 1, 2), "Old", 1), "x.jpg", false),
              QStringLiteral("02-01-0987 - Old - 1.00.jpg"));
}

// A current file whose type is the one thing that varies. Its name has no dot, so it can't supply
// an extension.
class FixedFile : public CurrentReceiptFile
{
public:
    explicit FixedFile(QString mime) : m_mime(std::move(mime)) {}
    workspace::DriveItem currentFile() const override
    {
        workspace::DriveItem item;
        item.id = QStringLiteral("f");
        item.name = QStringLiteral("scan");
        item.mimeType = m_mime;
        return item;
    }

private:
    QString m_mime;
};

TEST(ProcessedFileNamingTest, TheScreensFileTellsWhetherItIsAPdf)
{
    const auto record = entryOf("r", QDate(2025, 3, 5), "Ace", 1);
    EXPECT_EQ(processedFileName(FixedFile("application/pdf"), record, "scan"),
              QStringLiteral("05-03-2025 - Ace - 1.00.pdf"));
    // The type answers only whether the file is a PDF: image/png without an extension in the name
    // becomes .jpg, not .png.
    EXPECT_EQ(processedFileName(FixedFile("image/png"), record, "scan"),
              QStringLiteral("05-03-2025 - Ace - 1.00.jpg"));
}

// Runs every test on both the demo and the live rig, so the two have to give the same folders,
// names and return values.
class RefilingTest : public ::testing::TestWithParam<bool>
{
protected:
    std::unique_ptr<receiptops::Rig> rig =
        GetParam() ? receiptops::makeLiveRig() : receiptops::makeDemoRig();
    QString processed() const { return rig->folder("Processed Receipts"); }

    // Returns the name the file had before the call, not the new one, and an empty string when
    // there was nothing to refile.
    QString refile(workspace::ReceiptEntry record, shell::RegionConfig config)
    {
        return runTask(refileProcessedFile(*rig->drive, processed(), record, config));
    }
    QStringList yearFolders()
    {
        QStringList names;
        for (const auto &folder : runTask(rig->drive->listFolders(processed())))
            names.append(folder.name);
        // Sorted so that the checks don't depend on the order in which a gateway lists folders.
        names.sort();
        return names;
    }
    QString folderNamed(const QString &name)
    {
        // Creates the folder if it is missing, so the tests check yearFolders() first; afterwards
        // a folder made here could hide that refiling had made none.
        return runTask(rig->drive->findOrCreateFolder(name, processed()));
    }
};

TEST_P(RefilingTest, AFileLandsInTheFolderOfItsFinancialYearAcrossAJulyStart)
{
    // With a July start, 30 June 2025 is the last day of FY2024-25 and 1 July 2025 the first of
    // FY2025-26, so two neighbouring days must part.
    const shell::RegionConfig july = receiptops::julyConfig();
    const QString june30 = rig->addFile("Processed Receipts", "old name.PDF", "application/pdf");
    const QString july1 = rig->addFile("Processed Receipts", "IMG_7.jpeg");
    auto lastDay = entryOf("a", QDate(2025, 6, 30), "Ace", 10);
    lastDay.processedFileId = june30;
    auto firstDay = entryOf("b", QDate(2025, 7, 1), "Bolt", 20);
    firstDay.processedFileId = july1;

    EXPECT_EQ(refile(lastDay, july), QStringLiteral("old name.PDF"));
    EXPECT_EQ(refile(firstDay, july), QStringLiteral("IMG_7.jpeg"));
    EXPECT_EQ(yearFolders(), QStringList({"FY2024-25", "FY2025-26"}));
    EXPECT_EQ(rig->namesIn(folderNamed("FY2024-25")),
              QStringList({"30-06-2025 - Ace - 10.00.PDF"}));
    EXPECT_EQ(rig->namesIn(folderNamed("FY2025-26")),
              QStringList({"01-07-2025 - Bolt - 20.00.jpeg"}));
    // The files were moved, not copied.
    EXPECT_TRUE(rig->namesIn(processed()).isEmpty());

    // A January year puts both into 2025, reusing the folder once made.
    shell::RegionConfig january = july;
    // The files now lie in year folders, not directly under the processed folder, and must still
    // be found by their ids. A year that starts in January is named by its one number, 2025. The
    // emptied FY folders stay, which is why three are listed.
    january.financialYearStartMonth = 1;
    EXPECT_EQ(refile(lastDay, january), QStringLiteral("30-06-2025 - Ace - 10.00.PDF"));
    EXPECT_EQ(refile(firstDay, january), QStringLiteral("01-07-2025 - Bolt - 20.00.jpeg"));
    EXPECT_EQ(yearFolders(), QStringList({"2025", "FY2024-25", "FY2025-26"}));
    EXPECT_EQ(rig->namesIn(folderNamed("2025")),
              QStringList({"01-07-2025 - Bolt - 20.00.jpeg", "30-06-2025 - Ace - 10.00.PDF"}));

    // A name already right is kept; a changed record renames.
    EXPECT_EQ(refile(lastDay, january), QStringLiteral("30-06-2025 - Ace - 10.00.PDF"));
    // The amount changes the name but not the year, so the file is renamed where it is. The call
    // still returns the old name with 10.00; the new one is read back by id.
    lastDay.amount = 11;
    EXPECT_EQ(refile(lastDay, january), QStringLiteral("30-06-2025 - Ace - 10.00.PDF"));
    EXPECT_EQ(runTask(rig->drive->getFileName(june30)),
              QStringLiteral("30-06-2025 - Ace - 11.00.PDF"));
}

// Two ways to have nothing to do: a record without a file id, then a file without a processed
// folder. Both return an empty string, create no year folder and leave keep.jpg as it was.
TEST_P(RefilingTest, WithoutAProcessedFileOrFolderNothingIsReadOrMoved)
{
    const auto record = entryOf("a", QDate(2025, 6, 30), "Ace", 10);
    EXPECT_EQ(refile(record, receiptops::julyConfig()), QString());
    auto withFile = record;
    withFile.processedFileId = rig->addFile("Processed Receipts", "keep.jpg");
    EXPECT_EQ(
        runTask(refileProcessedFile(*rig->drive, QString(), withFile, receiptops::julyConfig())),
        QString());
    EXPECT_TRUE(yearFolders().isEmpty());
    EXPECT_EQ(rig->namesIn(processed()), QStringList({"keep.jpg"}));
}

// The parameter becomes a readable suffix, so a failure says which gateway it came from.
INSTANTIATE_TEST_SUITE_P(Gateways, RefilingTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Live" : "Demo"; });

} // namespace
