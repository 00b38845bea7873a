/*
 * Starts a fake Google server and puts the app's real gateways and providers on top of it, so a
 * test can check what the app sends and stores. SetUp() writes a small project into the server and
 * describes it in `ws`; makeContainer() then copies `ws` and `config` into a provider container.
 * Tests change those two before that call and add receipts after it, since receipts go through the
 * container's cashbook service. The dialog helpers find a visible app dialog and press its buttons
 * by their text. TearDown() closes everything and fails the test if the server has recorded
 * violations.
 */
#pragma once

// A project in the fake Google server, reached through the live gateways and the app's own
// providers (only the gateways, the workspace, the settings, the export service and the account
// records are put in place), a window for the screens, a fresh HOME for Downloads, and helpers
// that answer the real dialogs.

#include <fakegoogle/FakeGoogleServer.h>
#include <fakes/PlatformFakes.h>
#include <http/SocketHttpTransport.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <shell/UsedWorkspaceFolders.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <state/Container.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <viewhost/MethodChannel.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookExport.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/settings/DrivePropertyStore.h>
#include <workspace/settings/DriveSettings.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace sharetest {

using fakegoogle::FakeDriveFile;

// Keeps one list for whichever user is asked about and does not drop duplicates. The list is
// public so that a test can fill or read it directly.
class MemoryUsedFolders : public shell::UsedWorkspaceFolders
{
public:
    QStringList folders;
    QCoro::Task<QStringList> read(QString) override
    {
        // A copy: QCoro moves from what it returns.
        const QStringList copy = folders;
        co_return copy;
    }
    QCoro::Task<void> add(QString, QString folderId) override
    {
        folders.append(folderId);
        co_return;
    }
};

// Member order matters: the server comes first because the gateways take its address, and
// `messenger` precedes `scoped`, which is given a pointer to it. Members are destroyed in reverse,
// so the server object outlives the fixture's gateway pointers.
class ShareFixture : public ::testing::Test
{
protected:
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<workspace::RestDriveGateway> drive =
        std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::RestSpreadsheetGateway> sheets =
        std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::FilePropertyStore> properties =
        std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());
    std::shared_ptr<MemoryUsedFolders> used = std::make_shared<MemoryUsedFolders>();
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scoped{&messenger};
    fakes::FakeUrlLauncher launcher;
    QTemporaryDir home;
    QByteArray oldHome;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<state::ProviderContainer> container;

    shell::RegionConfig config;
    std::optional<workspace::AppWorkspace> ws;
    QString root, cashbookId, referenceLists, processed;

    void SetUp() override
    {
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        // A value inherited from the environment could name another folder than the one
        // downloads() reads.
        qunsetenv("XDG_DOWNLOAD_DIR");
        config.businessName = QStringLiteral("Oak Bakery");
        // Financial years match calendar years this way: a receipt of 4 March 2025 belongs to
        // `2025`.
        config.financialYearStartMonth = 1;
        // Also fills `cashbookId` and `referenceLists`, so it has to run before the workspace is
        // put together.
        root = makeProject(QStringLiteral("Oak"), config);
        workspace::AppWorkspace w;
        w.rootFolderId = root;
        w.spreadsheetId = cashbookId;
        w.referenceListsSpreadsheetId = referenceLists;
        processed = server.drive().addFolder(QStringLiteral("Processed Receipts"), root);
        w.subfolderIds.insert(QStringLiteral("Processed Receipts"), processed);
        ws = w;
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
    }

    void TearDown() override
    {
        // The window goes first because its child screens refer to the container.
        window.reset();
        container.reset();
        qputenv("HOME", oldHome);
        // Checked last, so that requests made while the window and the container close are covered
        // too.
        EXPECT_THAT(server.violations(), ::testing::IsEmpty());
    }

    // A project folder with its cashbook (marked) and Reference Lists (categories, settings).
    QString makeProject(const QString &name, const shell::RegionConfig &settings)
    {
        const QString folder = server.drive().addFolder(name, server.drive().rootFolderId());
        cashbookId = server.sheets().addSpreadsheet(QStringLiteral("Brindlecourt"),
                                                    {QStringLiteral("Invoices")});
        server.drive().file(cashbookId)->parents = {folder};
        server.drive().file(cashbookId)->appProperties.insert(QStringLiteral("kqrpRoot"),
                                                              QStringLiteral("true"));
        const QString lists = server.drive().addFolder(QStringLiteral("Reference Lists"), folder);
        referenceLists = server.sheets().addSpreadsheet(QStringLiteral("Reference Lists"),
                                                        {QStringLiteral("Categories")});
        FakeDriveFile *refs = server.drive().file(referenceLists);
        refs->parents = {lists};
        refs->appProperties.insert(QStringLiteral("kqrpReferenceLists"), QStringLiteral("true"));
        const auto props = workspace::DriveSettings::regionConfigProperties(settings);
        for (auto it = props.begin(); it != props.end(); ++it)
            refs->appProperties.insert(it.key(), it.value().value_or(QString()));
        auto *categories = server.sheets().sheet(referenceLists, QStringLiteral("Categories"));
        int r = 0;
        for (const char *text : {"Category Name", "Food", "Fuel"})
            categories->setCell(r++, 0, fakegoogle::FakeCell{fakegoogle::FakeCell::Kind::Text,
                                                             QString::fromUtf8(text), 0});
        // Just the folder id is returned; a second call overwrites the two spreadsheet ids kept in
        // the fixture.
        return folder;
    }

    // `extra` overrides go last, so a test can put its own value in place of any below.
    state::ProviderContainer &makeContainer(std::vector<state::Override> extra = {})
    {
        std::vector<state::Override> o;
        o.push_back(workspace::liveGatewaysProvider.overrideWithValue(
            workspace::GatewayPair{drive, sheets, properties}));
        const auto w = ws;
        o.push_back(workspace::workspaceProvider.overrideWith(
            [w](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                co_return w;
            }));
        const shell::RegionConfig c = config;
        o.push_back(shell::regionConfigProvider.overrideWith(
            [c](state::Ref) -> QCoro::Task<std::optional<shell::RegionConfig>> { co_return c; }));
        o.push_back(workspace::usedWorkspaceFoldersProvider.overrideWithValue(
            std::shared_ptr<shell::UsedWorkspaceFolders>(used)));
        o.push_back(shell::signedInUserId.overrideWith(
            [](state::Ref &) { return std::optional<QString>(QStringLiteral("u1")); }));
        // Built by hand to shorten the waits to a millisecond. The cashbook service still comes
        // from the container's own provider, the same one addReceipt() uses.
        o.push_back(workspace::cashbookExportProvider.overrideWith([](state::Ref &ref) {
            const workspace::GatewayPair pair = ref.watch(workspace::gatewaysProvider);
            workspace::CashbookExportTimings timings;
            timings.openDelay = std::chrono::milliseconds(1);
            timings.dataWait = workspace::CashbookTimings{std::chrono::milliseconds(1),
                                                         std::chrono::milliseconds(1), 8};
            return std::make_shared<workspace::CashbookExport>(
                workspace::CashbookExport::Services{pair.spreadsheets, pair.drive,
                                                    pair.properties,
                                                    ref.watch(workspace::cashbookServiceProvider)},
                [] { return std::optional<QString>(); }, timings, [](const QString &) {});
        }));
        for (state::Override &e : extra)
            o.push_back(std::move(e));
        state::ContainerOptions options;
        // Without retries an injected error shows at the first failure instead of being hidden by
        // a later success.
        options.retry = state::noRetry;
        container = std::make_unique<state::ProviderContainer>(options, std::move(o));
        // Both values are loaded before returning, so a screen built next finds them settled and
        // starts without a progress circle.
        testsupport::runTask(state::future(*container, workspace::workspaceProvider));
        testsupport::runTask(state::future(*container, shell::regionConfigProvider));
        return *container;
    }

    // The returned id is what tests aim faults at. The default type is JPEG whatever the name's
    // extension says.
    QString fileIn(const QString &parent, const QString &name, const QByteArray &content = "x",
                   const QString &mime = QStringLiteral("image/jpeg"))
    {
        FakeDriveFile f;
        f.name = name;
        f.mimeType = mime;
        f.parents = QStringList{parent};
        f.content = content;
        return server.drive().addFile(f);
    }

    // Adds a receipt to the year's tab through the app's own append.
    void addReceipt(QDate date, const QString &merchant, double amount)
    {
        workspace::ReceiptEntry e;
        // Merchant and day make the id: Baker on 4 March 2025 gives `r-Baker2460739`. A second
        // receipt for the same merchant and day would get the same id, so vary one of them.
        e.rowId = QStringLiteral("r-") + merchant + QString::number(date.toJulianDay());
        e.date = date;
        e.merchant = merchant;
        e.category = QStringLiteral("Food");
        e.amount = amount;
        e.type = shell::ReceiptType::expense;
        e.createdAt = QDateTime(date, QTime(12, 0), Qt::UTC);
        // Needs makeContainer() to have run, since `container` is null until then.
        std::shared_ptr<workspace::CashbookService> cashbook =
            container->read(workspace::cashbookServiceProvider);
        testsupport::runTask(cashbook->appendEntry(e, referenceLists, config, cashbookId));
    }

    QString downloads() const { return home.path() + QStringLiteral("/Downloads"); }

    // Looks through the top-level windows first and then inside the test window, so a dialog
    // embedded in it is found too. Hidden dialogs are skipped, and null means that none is open.
    shell::AppDialog *openDialog() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<shell::AppDialog *>(w); d && d->isVisible())
                return d;
        if (window)
            for (auto *d : window->findChildren<shell::AppDialog *>())
                if (d->isVisible())
                    return d;
        return nullptr;
    }
    // Title and visible labels, one after another on new lines; button texts are left out. With no
    // dialog the text is empty, so a substring check fails instead of crashing.
    QString dialogText() const
    {
        QString text;
        if (shell::AppDialog *d = openDialog()) {
            text += d->windowTitle() + QLatin1Char('\n');
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->isVisible())
                    text += l->text() + QLatin1Char('\n');
        }
        return text;
    }
    bool waitForDialog() const
    {
        return testsupport::waitUntil([&] { return openDialog() != nullptr; });
    }
    // The text must match exactly, and hidden buttons do not count. Gives null if there is no
    // dialog or no such button.
    QPushButton *dialogButton(const QString &label) const
    {
        if (shell::AppDialog *d = openDialog())
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->text() == label && b->isVisible())
                    return b;
        return nullptr;
    }
    // Presses the button in the open dialog and waits for that dialog to go.
    void press(const QString &label)
    {
        ASSERT_TRUE(waitForDialog());
        // A QPointer turns null when the dialog is deleted, so the wait below works for a dialog
        // that deletes itself and for one that hides. It follows this one dialog because the next
        // question may already be open.
        QPointer<shell::AppDialog> d = openDialog();
        ASSERT_TRUE(testsupport::waitUntil([&] { return dialogButton(label) != nullptr; }))
            << "no button " << label.toStdString() << " in " << dialogText().toStdString();
        dialogButton(label)->click();
        testsupport::waitUntil([&] { return d.isNull() || !d->isVisible(); });
    }
    // Empty when no message is showing, so a comparison with the expected text simply fails.
    QString snack() const
    {
        auto *s = shell::SnackMessage::current(window.get());
        return s ? s->text() : QString();
    }
};

} // namespace sharetest
