/*
 * Builds a small receipt workspace that tests can drive through one interface, backed either by
 * in-memory demo gateways or by REST gateways talking over a socket to a fake server. The derived
 * constructors first fill drive and sheets, then call setUp, which makes the folders, the two
 * spreadsheets and the cashbook service through those gateways. The helpers block on each
 * asynchronous call with runTask, so a test can act and read back in plain sequence. The ids kept
 * in workspace tie the steps together.
 */
#include "ReceiptOpsRig.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/demo/DemoGateways.h>

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::runTask;

namespace receiptops {

namespace {

// Takes the config by value so that the coroutine frame holds its own copy. The lambda in setUp is
// then a plain function, and the task does not depend on the lambda's capture staying alive.
QCoro::Task<std::optional<shell::RegionConfig>> fixedConfig(shell::RegionConfig config)
{
    co_return std::optional<shell::RegionConfig>(config);
}

class DemoRig : public Rig
{
public:
    DemoRig()
    {
        m_gateways = workspace::DemoGateways::create();
        drive = m_gateways.drive;
        sheets = m_gateways.spreadsheets;
        // Must come after drive and sheets are assigned, because setUp uses both at once.
        setUp(QStringLiteral("root"));
    }
    const char *name() const override { return "Demo"; }
    std::shared_ptr<workspace::DemoDriveStore> demoDriveStore() const override
    {
        return m_gateways.driveStore;
    }

private:
    workspace::DemoGateways m_gateways;
};

class LiveRig : public Rig
{
public:
    LiveRig() : m_transport(std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)))
    {
        drive = std::make_shared<workspace::RestDriveGateway>(m_transport, m_server.rootUrl());
        sheets =
            std::make_shared<workspace::RestSpreadsheetGateway>(m_transport, m_server.rootUrl());
        setUp(m_server.drive().rootFolderId());
    }
    ~LiveRig() override
    {
        // Runs while m_server still exists, since members are destroyed after the destructor body.
        // Any request the server recorded as a violation fails the test that used the rig, even if
        // its own checks passed.
        EXPECT_TRUE(m_server.violations().isEmpty())
            << m_server.violations().join(QLatin1Char('\n')).toStdString();
    }
    const char *name() const override { return "Live"; }

private:
    fakegoogle::FakeGoogleServer m_server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> m_transport;
};

} // namespace

shell::RegionConfig julyConfig()
{
    shell::RegionConfig config;
    config.financialYearStartMonth = 7;
    config.taxName = QStringLiteral("GST");
    return config;
}

void Rig::setUp(const QString &rootParent)
{
    workspace.rootFolderId =
        runTask(drive->findOrCreateFolder(QStringLiteral("Brindlecourt"), rootParent));
    for (const char *name :
         {"Receipts To Be Processed", "Processed Receipts", "Rubbish", "OCR Cache"})
        workspace.subfolderIds.insert(
            QString::fromUtf8(name),
            runTask(drive->findOrCreateFolder(QString::fromUtf8(name), workspace.rootFolderId)));
    // take() removes the entry as it reads it, so folder("OCR Cache") gives an empty id afterwards
    // and the cache is reached through ocrCacheFolderId.
    workspace.ocrCacheFolderId = workspace.subfolderIds.take(QStringLiteral("OCR Cache"));

    const QString refs = runTask(sheets->createSpreadsheet({QStringLiteral("Categories")},
                                                           QStringLiteral("Reference Lists")));
    workspace::CellRows categories;
    for (const char *name : {"Category Name", "Food", "Fuel"})
        categories.append(workspace::textRow({QString::fromUtf8(name)}));
    runTask(sheets->writeBlock(refs, 1, 1, QStringLiteral("Categories"), categories));
    const QString book = runTask(sheets->createSpreadsheet({}, QStringLiteral("Brindlecourt")));
    // No tab titles were passed for this book, so the first tab it lists is the one renamed for
    // the cashbook; first() needs that list to be non-empty.
    runTask(sheets->renameTabToInvoices(runTask(sheets->listTabs(book)).first().second, book));
    workspace.referenceListsSpreadsheetId = refs;
    workspace.spreadsheetId = book;

    const shell::RegionConfig config = julyConfig();
    workspace::CashbookTimings timings;
    // One millisecond keeps tests that lose a response from waiting out a real retry delay.
    timings.lostResponseRetryDelay = std::chrono::milliseconds(1);
    cashbook = std::make_shared<workspace::CashbookService>(
        *sheets, [config](QString, QString) { return fixedConfig(config); }, timings);
}

QString Rig::addFile(const QString &folderName, const QString &name, const QString &mimeType)
{
    // The content is the same few bytes whatever the MIME type, so these files suit moving and
    // listing, not decoding. An unknown folder name turns into an empty parent id.
    return runTask(
        drive->uploadFile(QByteArray("receipt bytes"), name, mimeType, folder(folderName)));
}

QStringList Rig::namesIn(const QString &folderId)
{
    QStringList names;
    for (const auto &item : runTask(drive->listFilesInFolder(folderId)))
        names.append(item.name);
    // Sorting makes comparisons independent of listing order. It goes by character code, so
    // "B.jpg" comes before "a.jpg".
    std::sort(names.begin(), names.end());
    return names;
}

void Rig::append(const workspace::ReceiptEntry &entry)
{
    runTask(cashbook->appendEntry(entry, workspace.referenceListsSpreadsheetId, julyConfig(),
                                  workspace.spreadsheetId));
}

QList<workspace::ReceiptEntry> Rig::entriesOf(const QString &tab)
{
    return runTask(cashbook->readEntries(tab, workspace.referenceListsSpreadsheetId, julyConfig(),
                                         workspace.spreadsheetId));
}

std::unique_ptr<Rig> makeDemoRig()
{
    return std::make_unique<DemoRig>();
}

std::unique_ptr<Rig> makeLiveRig()
{
    return std::make_unique<LiveRig>();
}

workspace::ReceiptEntry entryOf(const QString &rowId, QDate date, const QString &merchant,
                                double amount)
{
    workspace::ReceiptEntry e;
    e.rowId = rowId;
    e.date = date;
    e.merchant = merchant;
    e.amount = amount;
    e.category = QStringLiteral("Food");
    // Derived from the entry's date, so two entries of the same day also share their creation
    // time.
    e.createdAt = QDateTime(date, QTime(9, 0));
    return e;
}

} // namespace receiptops
