// The Manage Clients screen and the client dialog, over the demo gateways.

#include <invoicing/clients/ClientsScreen.h>
#include <invoicing/documents/DocumentActions.h>
#include <invoicing/records/InvoiceProviders.h>

#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <shell/screens/ErrorPanel.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoGateways.h>

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace invoicing;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Fills in the name alone, so it equals a saved row only while that row has no other details. The
// conflict test below depends on this.
ClientRecord named(const QString &name)
{
    ClientRecord c;
    c.name = name;
    return c;
}

// Runs the real screen and store over the demo gateways, with only the two dialogs replaced. A
// test sets the answers it wants, calls start(), then acts on the widgets and reads back what the
// dialogs were given.
class ClientsScreenTest : public ::testing::Test
{
protected:
    ClientsScreenTest()
    {
        refs = runTask(demo.spreadsheets->createSpreadsheet({QStringLiteral("Categories")},
                                                            QStringLiteral("Reference Lists")));
        // The workspace and region are copied into the overrides by start(), so they have to be
        // filled in before it runs.
        ws.referenceListsSpreadsheetId = refs;
        region.businessNumberLabel = QStringLiteral("ABN");
    }

    // `failedLoads`: how many reads of the list fail before one succeeds.
    void start(int failedLoads = 0)
    {
        std::vector<state::Override> overrides;
        overrides.push_back(workspace::gatewaysProvider.overrideWithValue(demo.pair()));
        overrides.push_back(workspace::workspaceProvider.overrideWithValue(
            std::optional<workspace::AppWorkspace>(ws)));
        overrides.push_back(shell::regionConfigProvider.overrideWithValue(
            std::optional<shell::RegionConfig>(region)));
        if (failedLoads > 0) {
            // The count is shared, so it carries over from one load to the next. With failedLoads
            // 1, the first load sees 1 and throws, and the second sees 0 and returns Acme.
            auto left = std::make_shared<int>(failedLoads);
            overrides.push_back(clientListProvider.overrideWith(
                [left](state::Ref) -> QCoro::Task<QList<ClientRecord>> {
                    if ((*left)-- > 0)
                        throw shell::StateError(QStringLiteral("Sheet unavailable"));
                    co_return QList<ClientRecord>{named(QStringLiteral("Acme"))};
                }));
        }
        // The callback gives no delay for any failure, so a failed load is not repeated by itself
        // and the error stays up until Retry is clicked.
        container = std::make_unique<state::ProviderContainer>(
            state::ContainerOptions{
                [](int, std::exception_ptr) { return std::optional<std::chrono::milliseconds>(); },
                {}},
            std::move(overrides));
        ClientsScreen::Dialogs dialogs;
        // Stands in for the edit dialog: it notes which client and label it was opened with, then
        // answers at once with nextDialogResult. Set that before the click that opens the dialog.
        dialogs.editClient =
            [this](QWidget *, std::optional<ClientRecord> shown,
                   std::optional<QString> label) -> QCoro::Task<std::optional<ClientRecord>> {
            shownClients.append(shown);
            labels.append(label);
            co_return nextDialogResult;
        };
        dialogs.confirmDelete = [this](QWidget *, QString message,
                                       QString title) -> QCoro::Task<bool> {
            // Title and message are joined into one string so that a single comparison covers
            // both.
            questions.append(title + QStringLiteral(" | ") + message);
            co_return deleteAnswer;
        };
        screen = std::make_unique<ClientsScreen>(*container, dialogs);
        screen->resize(600, 500);
        screen->show();
    }

    // Reads the names from the row labels rather than from the provider, so a match shows that the
    // list was really redrawn.
    QStringList shownNames() const
    {
        QStringList names;
        for (auto *label : screen->findChildren<QLabel *>(QStringLiteral("clientTitle")))
            names << label->text();
        return names;
    }
    // True once loading is over, whether it succeeded or failed.
    bool settled() const { return !container->read(clientListProvider).isLoading(); }

    // The screen works over this same object, so a test can change the sheet behind the screen's
    // back through demo.spreadsheets.
    workspace::DemoGateways demo = workspace::DemoGateways::create();
    QString refs;
    workspace::AppWorkspace ws;
    shell::RegionConfig region;
    // Keep the container declared before the screen. Members are destroyed in reverse order, so
    // the screen goes first and never outlives the container it was given.
    std::unique_ptr<state::ProviderContainer> container;
    std::unique_ptr<ClientsScreen> screen;

    // Empty stands for a cancelled dialog.
    std::optional<ClientRecord> nextDialogResult;
    bool deleteAnswer = true;
    // One entry per opening of the edit dialog, in order. An empty entry means it was opened to
    // add a client.
    QList<std::optional<ClientRecord>> shownClients;
    QList<std::optional<QString>> labels;
    QStringList questions;
};

TEST_F(ClientsScreenTest, AddEditAndDelete)
{
    start();
    // The label for an empty list appears only after loading has finished, so this also waits for
    // the first load.
    ASSERT_TRUE(
        waitUntil([&] { return screen->findChild<QLabel *>(QStringLiteral("noClients")); }));

    nextDialogResult = named(QStringLiteral("Acme"));
    nextDialogResult->city = QStringLiteral("Orange");
    nextDialogResult->email = QStringLiteral("a@x.io");
    QTest::mouseClick(screen->findChild<QToolButton *>(QStringLiteral("addClient")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownNames() == QStringList{QStringLiteral("Acme")}; }));
    // Adding opens the dialog with no client, and the business number label comes from the region
    // set in the fixture.
    EXPECT_EQ(shownClients.at(0), std::nullopt);
    EXPECT_EQ(labels.at(0), QStringLiteral("ABN"));
    const auto *subtitle = screen->findChild<QLabel *>(QStringLiteral("clientSubtitle"));
    ASSERT_TRUE(subtitle);
    // The subtitle puts the email before the city, with a dot between them.
    EXPECT_EQ(subtitle->text(), QStringLiteral("a@x.io · Orange"));

    // Renaming from the row keeps one row.
    nextDialogResult->name = QStringLiteral("Acme Holdings");
    QTest::mouseClick(screen->findChild<QToolButton *>(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return shownNames() == QStringList{QStringLiteral("Acme Holdings")}; }));
    // The dialog must open with the client as listed, still named Acme. That record is what lets
    // the save find the old row and rename it.
    EXPECT_EQ(shownClients.at(1)->name, QStringLiteral("Acme"));

    QTest::mouseClick(screen->findChild<QToolButton *>(QStringLiteral("delete")), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return screen->findChild<QLabel *>(QStringLiteral("noClients")); }));
    EXPECT_EQ(questions.at(0),
              QStringLiteral("Delete \"Acme Holdings\"? | This removes \"Acme Holdings\" from your "
                             "Clients list. It won't change any invoice already saved."));
}

TEST_F(ClientsScreenTest, AFailedSaveShowsTheClientUpdatePanel)
{
    start();
    // A second store over the same spreadsheets writes without the screen knowing, so the provider
    // has to be invalidated before the two rows show up.
    ClientStore store(demo.spreadsheets);
    runTask(store.upsert(refs, named(QStringLiteral("Acme"))));
    runTask(store.upsert(refs, named(QStringLiteral("Bolt"))));
    container->invalidate(clientListProvider);
    ASSERT_TRUE(waitUntil([&] { return shownNames().size() == 2; }));

    nextDialogResult = named(QStringLiteral("bolt"));
    // The bare Acme record equals the saved row, so the save gets past the conflict check and
    // fails on the name clash instead. Calling editClient directly lets runTask wait for the whole
    // action, after which the screen must no longer be busy.
    runTask(screen->editClient(named(QStringLiteral("Acme"))));
    EXPECT_FALSE(screen->isBusy());
    auto *panel = screen->findChild<shell::ErrorPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->contextLabel(), QStringLiteral("Client update"));
    EXPECT_EQ(panel->message(), QStringLiteral("A client named \"bolt\" already exists."));

    // Someone changed Bolt in the sheet since the list was shown.
    runTask(demo.spreadsheets->writeCell(3, 3, refs, kClientsTab,
                                         workspace::CellValue::text(QStringLiteral("new@x.io"))));
    // The cell just written is Bolt's email: column 3, and row 3 after the header and Acme. The
    // record passed as opened has no email, so it no longer matches the sheet and the save is
    // refused.
    nextDialogResult = named(QStringLiteral("Bolt"));
    nextDialogResult->email = QStringLiteral("mine@x.io");
    runTask(screen->editClient(named(QStringLiteral("Bolt"))));
    panel = screen->findChild<shell::ErrorPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->message(), QStringLiteral("This client was changed elsewhere since it was "
                                               "opened. Close this without saving, reload it, "
                                               "and try your change again."));

    // The panel stays until the next action starts; a cancelled delete starts none.
    deleteAnswer = false;
    runTask(screen->deleteClient(named(QStringLiteral("Acme"))));
    EXPECT_TRUE(screen->findChild<shell::ErrorPanel *>());
    // A cancelled delete must also leave both rows in the list.
    EXPECT_EQ(shownNames().size(), 2);
}

TEST_F(ClientsScreenTest, ActionsWaitWhileOneRuns)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    int runs = 0;
    bool release = false;
    // An action that stays unfinished until `release` is set. It reads its captures again after
    // every sleep, so the function has to outlive the task; that is why it is a local variable and
    // not a temporary.
    std::function<QCoro::Task<void>()> slow = [&]() -> QCoro::Task<void> {
        ++runs;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    };
    // Returns as soon as the action first sleeps, so the lines below see the screen in the middle
    // of a run.
    auto first = screen->runClientAction(slow);
    EXPECT_TRUE(screen->isBusy());
    EXPECT_FALSE(screen->findChild<QToolButton *>(QStringLiteral("addClient"))->isEnabled());
    // A call made while another runs is dropped, not queued. If it ran or waited its turn, this
    // runTask could not finish, since `release` is still false. The count of 1 confirms that the
    // action was not started again.
    runTask(screen->runClientAction(slow));
    EXPECT_EQ(runs, 1);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_TRUE(screen->findChild<QToolButton *>(QStringLiteral("addClient"))->isEnabled());
}

TEST_F(ClientsScreenTest, ALoadFailureIsShownInPlaceOfTheListAndRetryLoadsAgain)
{
    start(1);
    // Looks the panel up anew on each call, because the screen removes it once a later load
    // succeeds.
    const auto panel = [&] { return screen->findChild<shell::ErrorPanel *>("loadError"); };
    ASSERT_TRUE(waitUntil([&] { return panel() != nullptr; }));
    // "Bad state: " comes from the StateError's own text; the screen puts its own words in front
    // of that.
    EXPECT_EQ(panel()->message(),
              QStringLiteral("Could not load clients: Bad state: Sheet unavailable"));
    EXPECT_TRUE(shownNames().isEmpty());
    auto *retry = screen->findChild<QPushButton *>(QStringLiteral("retryButton"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    retry->click();
    // The one planned failure is used up, so this load returns Acme and the list takes the panel's
    // place.
    ASSERT_TRUE(waitUntil([&] { return shownNames() == QStringList{QStringLiteral("Acme")}; }));
    EXPECT_FALSE(panel());
}

TEST(ClientDialogTest, SaveNeedsANameAndTrimsEveryField)
{
    QWidget host;
    // With no client the dialog is in add mode, and with no label the caption falls back to
    // "Business number".
    ClientDialog add(&host, std::nullopt, std::nullopt);
    EXPECT_EQ(add.windowTitle(), QStringLiteral("Add client"));
    QStringList captions;
    for (auto *label : add.findChildren<QLabel *>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Business number")));
    add.show();
    // Saving with an empty name does nothing visible: the dialog stays open, so whatever was typed
    // is not lost.
    add.save();
    EXPECT_TRUE(add.isVisible());
    add.findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("  Acme  "));
    add.findChild<QLineEdit *>(QStringLiteral("postcode"))->setText(QStringLiteral(" 0800 "));
    add.save();
    EXPECT_FALSE(add.isVisible());
    EXPECT_EQ(add.result(), QDialog::Accepted);
    // Values are trimmed when read back through client(), so callers get "Acme" and "0800" without
    // the spaces typed around them.
    EXPECT_EQ(add.client().name, QStringLiteral("Acme"));
    EXPECT_EQ(add.client().postcode, QStringLiteral("0800"));

    // Passing a client switches the title and fills the fields, and a given label replaces the
    // default caption.
    ClientDialog edit(&host, named(QStringLiteral("Acme")), QStringLiteral("ABN"));
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("Edit client"));
    EXPECT_EQ(edit.findChild<QLineEdit *>(QStringLiteral("name"))->text(), QStringLiteral("Acme"));
    captions.clear();
    for (auto *label : edit.findChildren<QLabel *>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("ABN")));
}

} // namespace

namespace {

// The visible dialog's title and texts, then a click on the button labelled `answer`.
QStringList answerShownDialog(QWidget *window, const QString &answer)
{
    shell::AppDialog *open = nullptr;
    // The dialog may open a little later, so this polls for it. Only a visible one counts, since a
    // dialog closed earlier can still be a child of the window. If none appears in time, the
    // result is an empty list.
    if (!waitUntil([&] {
            for (auto *d : window->findChildren<shell::AppDialog *>())
                if (d->isVisible())
                    open = d;
            return open != nullptr;
        }))
        return {};
    // The texts are gathered before the click, because the click closes the dialog and it may not
    // be there to read afterwards.
    QStringList texts;
    for (auto *label : open->findChildren<QLabel *>())
        texts << label->text();
    for (QPushButton *b : open->findChildren<QPushButton *>())
        if (b->text() == answer)
            QTest::mouseClick(b, Qt::LeftButton);
    return texts;
}

// The list screens add the rest; only the shared-dialog prompts are asked here.
struct ListPrompts : DialogDocumentPrompts
{
    using DialogDocumentPrompts::DialogDocumentPrompts;
    // These overrides are here so that the class can be created. An empty optional means that no
    // answer was given.
    QCoro::Task<std::optional<bool>> confirmVoid(InvoiceKind) override { co_return std::nullopt; }
    QCoro::Task<std::optional<bool>> askPaidReceipt() override { co_return std::nullopt; }
    void showReceiptProgress() override {}
    void closeReceiptProgress() override {}
    QCoro::Task<void> showPaidReceiptPreview(QByteArray, InvoiceRecord) override { co_return; }
};

TEST(DialogPrompts, TheDeleteQuestionNamesTheKindAndOnlyDeleteSaysYes)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    auto prompts = std::make_shared<ListPrompts>(&window);

    // Optional, so that waiting for an answer can tell "not answered yet" from a plain no. It is
    // reset before the second question for the same reason.
    std::optional<bool> answer;
    auto ask = [&](InvoiceKind kind) -> QCoro::Task<void> {
        answer = co_await prompts->confirmDeleteDocument(kind);
    };
    // The task starts at once and stops at the open dialog, leaving this function free to click
    // the button. Using runTask here would wait for an answer that nobody could give.
    auto asking = ask(InvoiceKind::quote);
    const QStringList texts = answerShownDialog(&window, QStringLiteral("Delete"));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Delete this quote?"),
                                  QStringLiteral("This removes it from Invoices and moves its PDF "
                                                 "to Rubbish. This can't be undone from here.")}));

    answer.reset();
    auto again = ask(InvoiceKind::invoice);
    // value(0) gives an empty string when no dialog was found, so the check fails with a readable
    // message where at(0) would be out of range.
    EXPECT_EQ(answerShownDialog(&window, QStringLiteral("Cancel")).value(0),
              QStringLiteral("Delete this invoice?"));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    // Cancel has to come back as an explicit no, not as a missing answer.
    EXPECT_EQ(answer, false);
}

} // namespace
