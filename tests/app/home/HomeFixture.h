/*
 * Runs the real home screen on top of replaced providers, without an account or a server. A test
 * first sets the fixture's members, then calls start(), which copies the account and the workspace
 * into overrides, builds the scope, builds the router on the scope's container and shows the
 * window. Later changes to uid or workspace don't reach a running screen, while nudges and fetches
 * stay shared with it and can be changed or read at any point. TearDown() undoes this in reverse
 * order.
 */
#pragma once

// Home over a provider scope of its own: the account, the settings and the counts are plain
// values the test sets; the router's only route is "/" with the home screen.

#include <home/screen/EmailNudge.h>
#include <home/screen/HomeScreen.h>
#include <home/screen/HomeStats.h>
#include <home/screen/UpdateNotice.h>
#include <intake/email/ImportedEmailReceipts.h>
#include <intake/email/InboundReceipts.h>
#include <invoicing/records/InvoiceListProvider.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <state/ProviderScope.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace hometest {

// The nudge documents in memory; reads can be held back until released.
class MemoryNudgeStore : public home::EmailNudgeStore
{
public:
    QMap<QString, QVariantMap> documents;
    // Looked at on each write, so a test can make one dismissal fail and let the next succeed.
    bool failWrites = false;
    int reads = 0;

    // A path without a document gives exists = false and an empty map, not an error.
    QCoro::Task<shell::DocumentSnapshot> read(QString path) override
    {
        ++reads;
        shell::DocumentSnapshot s;
        s.path = path;
        s.exists = documents.contains(path);
        s.data = documents.value(path);
        co_return s;
    }
    QCoro::Task<void> mergeField(QString path, QString field, QVariant value) override
    {
        // Throwing before the insert leaves the document as it was and sends no signal.
        if (failWrites)
            throw shell::TransportError(QStringLiteral("offline"));
        // operator[] creates a missing document, and the other fields of an existing one are kept.
        documents[path].insert(field, value);
        // The signal follows the insert, so a listener that reads again at once finds the new
        // value.
        Q_EMIT written(path);
        co_return;
    }
};

inline QCoro::Task<int> countOf(int n)
{
    co_return n;
}

struct HomeFixture : ::testing::Test
{
    // Empty means signed out.
    std::optional<QString> uid = QStringLiteral("u1");
    std::shared_ptr<MemoryNudgeStore> nudges = std::make_shared<MemoryNudgeStore>();
    std::unique_ptr<state::ProviderScope> scope;
    std::unique_ptr<router::Router> router;
    // Runs of the count providers' bodies: 0 is remaining, 1 processed, 2 deleted. Reading a value
    // that is already held adds nothing.
    int fetches[3] = {0, 0, 0};
    // The signed-in workspace; none by default.
    std::optional<workspace::AppWorkspace> workspace;

    // Called at the top of start(), before uid and workspace are copied, so an override of this
    // method may still set either.
    virtual std::vector<state::Override> extraOverrides() { return {}; }

    void start(int width = 1000)
    {
        std::vector<state::Override> o = extraOverrides();
        const auto user = uid;
        o.push_back(shell::authStateProvider.overrideWith(
            [user](state::Ref, state::StreamSink<std::optional<shell::auth::CloudUser>> sink) {
                if (user)
                    sink.add(shell::auth::CloudUser{*user, QString(), QString()});
                else
                    sink.add(std::nullopt);
            }));
        const std::optional<workspace::AppWorkspace> ws = workspace;
        o.push_back(workspace::workspaceProvider.overrideWith(
            [ws](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                co_return ws;
            }));
        o.push_back(shell::regionConfigProvider.overrideWith(
            [](state::Ref) -> QCoro::Task<std::optional<shell::RegionConfig>> {
                co_return std::nullopt;
            }));
        // The lambdas keep a plain pointer into the fixture. That holds because TearDown()
        // destroys the scope while the array still exists.
        int *f = fetches;
        o.push_back(home::homeRemainingCountProvider.overrideWith([f](state::Ref) {
            ++f[0];
            return countOf(1);
        }));
        o.push_back(home::homeProcessedCountProvider.overrideWith([f](state::Ref) {
            ++f[1];
            return countOf(2);
        }));
        o.push_back(home::homeDeletedCountProvider.overrideWith([f](state::Ref) {
            ++f[2];
            return countOf(3);
        }));
        o.push_back(invoicing::invoiceListProvider.overrideWith(
            [](state::Ref) -> QCoro::Task<QList<invoicing::InvoiceRecord>> { co_return {}; }));
        o.push_back(home::emailNudgeStoreProvider.overrideWithValue(nudges));
        // The e-mail intake's live values: nothing staged, no reminder, no history.
        o.push_back(intake::importedEmailReceiptsProvider.overrideWith(
            [](state::Ref, state::StreamSink<QList<intake::ImportedEmailReceipt>> sink) {
                sink.add({});
            }));
        o.push_back(intake::inboundPendingCountProvider.overrideWith(
            [](state::Ref, state::StreamSink<int> sink) { sink.add(0); }));
        o.push_back(intake::inboundConfirmationLinkProvider.overrideWith(
            [](state::Ref, state::StreamSink<std::optional<QString>> sink) {
                sink.add(std::nullopt);
            }));
        o.push_back(home::updateServiceProvider.overrideWithValue(nullptr));
        o.push_back(shell::cloudFunctionClientProvider.overrideWithValue(nullptr));
        state::ContainerOptions options;
        options.retry = state::noRetry;
        scope = std::make_unique<state::ProviderScope>(options, std::move(o));
        state::ProviderContainer *c = &scope->container();
        router::RouterConfig config;
        // The route is described before the router exists, so the screen gets the address of
        // m_router and looks the pointer up on each call. Capturing its present value would hand
        // the screen a null router for good.
        router::Router **self = &m_router;
        config.routes.push_back({QStringLiteral("/"), [c, self](const router::RouterState &) {
                                     home::HomeContext context;
                                     context.container = c;
                                     context.router = [self] { return *self; };
                                     return static_cast<QWidget *>(new home::HomeScreen(context));
                                 }});
        router = std::make_unique<router::Router>(std::move(config));
        m_router = router.get();
        // The width is set before the window is shown, so home first appears in the layout the
        // test asked for.
        scope->setContent(router->view());
        scope->resize(width, 800);
        scope->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The route builder holds a raw pointer to the scope's container, so the router goes
        // first.
        router.reset();
        scope.reset();
    }

    state::ProviderContainer &container() { return scope->container(); }
    // The bottom page of the stack, found even while other screens lie over it; null before
    // start().
    home::HomeScreen *home() const
    {
        return router ? qobject_cast<home::HomeScreen *>(router->view()->widget(0)) : nullptr;
    }
    QWidget *top() const { return router->view()->currentWidget(); }

    // Presses the button with that text in the open dialog.
    bool answerDialog(const QString &button)
    {
        // Searches again until the dialog appears. It returns straight after the click, since
        // closing the dialog may destroy the buttons being looped over.
        return testsupport::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    for (auto *b : d->findChildren<QPushButton *>())
                        if (b->text() == button) {
                            b->click();
                            return true;
                        }
            return false;
        });
    }

private:
    router::Router *m_router = nullptr;
};

} // namespace hometest
