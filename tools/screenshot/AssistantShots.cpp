// The Receipt Assistant: its settings screen, the learned words (cards, nothing learned, a
// failed load), the reset and remove questions, and the items chips with the button, idle and
// busy. Over the demo gateway with a few learned merchants; no network.

#include "Gallery.h"

#include <home/settings/ReceiptAssistantScreens.h>
#include <intake/assistant/ItemSuggestion.h>
#include <intake/assistant/ReceiptAssistantProviders.h>
#include <review/form/ReceiptAssistantForm.h>
#include <review/form/ReceiptFormModel.h>
#include <shell/Async.h>
#include <shell/ReceiptAssistantSetting.h>
#include <shell/widgets/Dialogs.h>
#include <state/ProviderScope.h>
#include <testsupport/RunTask.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoGateways.h>

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace screenshot {

namespace {

// Learned::some is the one value demoWith() acts on: it alone adds merchants. Both other values
// leave the same stores with nothing learned, and failed differs only in over(), where the
// workspace provider throws.
enum class Learned { some, none, failed };

// Held by shared pointer so that over() can tie its life to the widget: the gateways have to
// outlast the function that fills them.
struct Demo
{
    workspace::DemoGateways gateways = workspace::DemoGateways::create();
    QString refs;
};

// Fills fresh demo stores step by step. Each task is run to its end before the next starts, so the
// data is complete before a widget can read it. The spreadsheet comes first because its id is
// needed by the calls after it.
std::shared_ptr<Demo> demoWith(Learned learned)
{
    auto demo = std::make_shared<Demo>();
    demo->refs = testsupport::runTask(demo->gateways.spreadsheets->createSpreadsheet(
        {QStringLiteral("MerchantList")}, QStringLiteral("Reference Lists")));
    intake::MerchantDefaultsService merchants(demo->gateways.spreadsheets);
    // Runs for all three states, ahead of the rows: with none, the learned words have their header
    // and no rows below it.
    testsupport::runTask(merchants.ensureHeader(demo->refs));
    if (learned == Learned::some) {
        // "Petstop North" is also the merchant that itemsBars() enters, and the receipt text
        // there, "Pedigree Adult 15kg 54.00", contains two of its words, pedigree and adult 15kg,
        // apart from upper and lower case. Change the names and words together.
        const QList<intake::MerchantDefaults> records{
            {"Petstop North", "Pets", {"Dog food"}, 3,
             {{"item", "pedigree", "Dog food", 4}, {"item", "adult 15kg", "Dog food", 2},
              {"item", "dentastix", "Treats", 3}, {"item", "kitten", "Cat food", 1}},
             {}},
            {"Ampol Depot", "Fuel", {"Diesel"}, 5, {{"item", "premium", "Diesel", 2}}, {}},
        };
        for (const auto &record : records)
            testsupport::runTask(std::static_pointer_cast<workspace::SpreadsheetGateway>(demo->gateways.spreadsheets)->appendRow(
                intake::merchantRow(record), demo->refs, intake::assistantTabs::kMerchantTab));
        // The heading goes into row 1 before addMerchantItems() below adds to the same sheet.
        testsupport::runTask(
            std::static_pointer_cast<workspace::SpreadsheetGateway>(demo->gateways.spreadsheets)
                ->writeRow(workspace::textRow({"Merchant", "Items"}), 1, demo->refs,
                           QStringLiteral("MerchantList")));
        // The merchant's list and its learned words differ on purpose of the data: Dog food and
        // Treats are in both, Lead is in the list alone, and Cat food is learned but not listed.
        workspace::ReferenceListsService lists(demo->gateways.spreadsheets);
        testsupport::runTask(lists.addMerchantItems(demo->refs, QStringLiteral("Petstop North"),
                                                    {"Dog food", "Lead", "Treats"}));
    }
    return demo;
}

// Puts a widget over a container whose workspace and spreadsheet gateway come from the seeded
// demo. `build` runs once, before this returns, and gets the scope's container. An empty `call`
// leaves the item suggestion service as it is. The scope is returned without a parent.
QWidget *over(QSize size, Learned learned,
              std::function<QWidget *(state::ProviderContainer &)> build,
              intake::ItemSuggestionCall call = {})
{
    std::shared_ptr<Demo> demo = demoWith(learned);
    std::vector<state::Override> o;
    o.push_back(workspace::spreadsheetGatewayProvider.overrideWithValue(
        std::shared_ptr<workspace::SpreadsheetGateway>(demo->gateways.spreadsheets)));
    const QString refs = demo->refs;
    // The lambda is kept by the container and runs after this function may have returned, so it
    // takes copies of `learned` and the id, not references.
    o.push_back(workspace::workspaceProvider.overrideWith(
        [learned, refs](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            // The co_return below makes this lambda a coroutine, so the exception does not leave
            // the call: it is stored in the task and reaches whoever awaits it, like a load that
            // failed on the way.
            if (learned == Learned::failed)
                throw std::runtime_error("The Sheets service is unavailable (503)");
            workspace::AppWorkspace loaded;
            loaded.referenceListsSpreadsheetId = refs;
            co_return loaded;
        }));
    if (call)
        o.push_back(intake::itemSuggestionServiceProvider.overrideWithValue(
            std::make_shared<intake::ItemSuggestionService>(call)));
    // No second try after the failed load, so the error stays in place for the picture.
    state::ContainerOptions options;
    options.retry = state::noRetry;
    auto *scope = new state::ProviderScope(options, std::move(o));
    scope->setFixedSize(size);
    // The scope has to exist first, since `build` needs the container that carries the overrides
    // above.
    scope->setContent(build(scope->container()));
    // The empty lambda is there for its capture: the connection holds a share of the demo, and Qt
    // drops the connection with its sender. The stores therefore live as long as the scope.
    QObject::connect(scope, &QObject::destroyed, [demo] {});
    return scope;
}

QWidget *assistantScreen()
{
    // The context holds a plain pointer to the container, which stays good because the screen is
    // the content of the scope that provides it.
    return over(QSize(720, 900), Learned::some, [](state::ProviderContainer &c) {
        home::HomeContext context;
        context.container = &c;
        return new home::ReceiptAssistantScreen(context, [] {});
    });
}

// One screen for three pictures; what it shows follows from the seeded rows and from whether the
// workspace load throws.
QWidget *learnedWords(Learned learned)
{
    return over(QSize(640, 640), learned, [](state::ProviderContainer &c) {
        return new home::LearnedWordsScreen(c, [] {});
    });
}

// Needs no demo stores: the two questions are built from their options alone, and neither is run
// as a dialog.
QWidget *questions()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(1000, 320);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    const shell::ConfirmOptions reset = home::resetAssistantQuestion();
    const shell::ConfirmOptions remove = home::removeLearnedWordQuestion(
        QStringLiteral("Petstop North"), {"item", "pedigree", "Dog food", 4});
    for (const shell::ConfirmOptions &options : {reset, remove}) {
        shell::AppDialog *dialog = shell::buildConfirmDialog(nullptr, options);
        // Clears the dialog window type, so that the dialog sits in the row as a plain child and
        // does not open as a window of its own.
        dialog->setWindowFlags(Qt::Widget);
        // Equal stretch shares the width: 1000 less two margins of 24 and one gap of 24 leaves
        // 928, so 464 for each dialog if neither needs more. AlignTop keeps their own heights. The
        // layout also gives the parentless dialog its parent.
        row->addWidget(dialog, 1, Qt::AlignTop);
    }
    return w;
}

// An answer that never comes within the picture's life: the button shows its spinner.
QCoro::Task<std::optional<nlohmann::ordered_json>> never(QString, nlohmann::ordered_json,
                                                         std::chrono::milliseconds)
{
    // A local of the coroutine lives in its frame, so the timer keeps running while the function
    // is suspended below. The arguments, the time limit among them, are ignored.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::minutes(10));
    co_await qCoro(&timer, &QTimer::timeout);
    co_return std::nullopt;
}

// Two bars over one container, idle above busy. The `never` passed to over() stands behind both,
// but only the busy one asks.
QWidget *itemsBars()
{
    return over(
        QSize(640, 300), Learned::some,
        [](state::ProviderContainer &c) {
            auto *page = new QWidget;
            page->setAutoFillBackground(true);
            auto *column = new QVBoxLayout(page);
            column->setContentsMargins(24, 24, 24, 24);
            column->setSpacing(24);
            for (const bool busy : {false, true}) {
                auto *controllers = new review::ReceiptFormControllers(page);
                controllers->merchant()->setText(QStringLiteral("Petstop North"));
                // The busy bar starts with one item already entered, so the two bars also show an
                // empty and a partly filled field.
                controllers->items()->setText(busy ? QStringLiteral("Lead, ") : QString());
                auto *assistant = new review::ReceiptAssistantForm(c);
                review::ReceiptFormInputs inputs;
                inputs.controllers = controllers;
                inputs.receiptText = QStringLiteral("Pedigree Adult 15kg 54.00");
                // `inputs` is moved into the model and must not be used after this line. The page
                // is the parent of both the model and the controllers it works on.
                auto *model = new review::ReceiptFormModel(std::move(inputs), page);
                // Submitted before attach(), so the assistant meets a model whose merchant is
                // already entered.
                model->submitMerchant();
                assistant->attach(model, page);
                column->addWidget(assistant->makeItemsBar(page));
                // Started and not awaited: waiting here would hold up the picture, as the answer
                // takes ten minutes. The request is still open when the picture is taken.
                if (busy)
                    shell::launchDetached(assistant->askAssistantForItem(false));
            }
            // Takes up the spare height, so the bars keep together at the top.
            column->addStretch(1);
            return page;
        },
        never);
}

} // namespace

// Each entry has a name, a description and a function that builds the widget. Making the list
// seeds no stores and creates no widgets; that happens when an entry's function is called.
std::vector<Shot> assistantShots()
{
    return {
        {QStringLiteral("receipt-assistant"), QStringLiteral("the Receipt Assistant screen"),
         assistantScreen},
        {QStringLiteral("learned-words"), QStringLiteral("learned words of two merchants"),
         [] { return learnedWords(Learned::some); }},
        {QStringLiteral("learned-words-empty"), QStringLiteral("nothing learned yet"),
         [] { return learnedWords(Learned::none); }},
        {QStringLiteral("learned-words-error"), QStringLiteral("the learned words failed to load"),
         [] { return learnedWords(Learned::failed); }},
        {QStringLiteral("assistant-dlg"),
         QStringLiteral("the reset question and the remove-a-word question"), questions},
        {QStringLiteral("assistant-items"),
         QStringLiteral("the items chips with the ask button, idle and busy"), itemsBars},
    };
}

} // namespace screenshot
