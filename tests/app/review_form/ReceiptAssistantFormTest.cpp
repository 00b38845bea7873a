// The Receipt Assistant in the receipt form: what it fills from learned rules and from the
// receipt's own text, when it asks the AI item suggestion (a loopback functions server), the
// category it picks, and what it leaves alone.

#include <review/form/ReceiptAssistantForm.h>
#include <review/form/ReceiptFormModel.h>

#include <fakes/FakeFunctionsServer.h>
#include <intake/assistant/ItemSuggestion.h>
#include <intake/assistant/ReceiptAssistantProviders.h>
#include <shell/ReceiptAssistantSetting.h>
#include <shell/widgets/SnackMessage.h>
#include <testsupport/RunTask.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoGateways.h>

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QWidget>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace review;
using testsupport::runTask;
using Json = nlohmann::ordered_json;

namespace {

const QString kPetstop = QStringLiteral("Petstop");
const QString kPedigreeText = QStringLiteral("PETSTOP\nPedigree Adult 15kg 54.00\nTOTAL 54.00");

// The backend envelope over plain HTTP, ended by the bound as the app's client does.
intake::ItemSuggestionCall loopbackCall(std::shared_ptr<QNetworkAccessManager> manager, QUrl base)
{
    // The coroutine reads its captures from this closure, so whoever holds the returned call must
    // keep it alive until its requests end. The shared pointer keeps the network manager alive as
    // long.
    return [manager, base](QString name, Json args,
                           std::chrono::milliseconds bound) -> QCoro::Task<std::optional<Json>> {
        Json envelope = Json::object();
        envelope["data"] = std::move(args);
        // Resolving replaces whatever follows the last slash of the base path, so a base has to
        // end in a slash to keep its last segment.
        QNetworkRequest request(base.resolved(QUrl(name)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer test-id-token");
        // Qt aborts the transfer when the bound passes, which ends the wait below. A bound of zero
        // would switch the timeout off.
        request.setTransferTimeout(static_cast<int>(bound.count()));
        QNetworkReply *reply = manager->post(request, QByteArray::fromStdString(envelope.dump()));
        co_await reply;
        // Deletion waits for the event loop, so the status and body can still be read below as
        // long as nothing suspends in between.
        reply->deleteLater();
        // A request that got no response has no status attribute and reads as 0, so a timeout
        // takes the same throwing path as an HTTP error.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (status != 200)
            throw std::runtime_error("Cloud Function failed: " + std::to_string(status));
        const Json parsed = Json::parse(body.toStdString());
        // An answer without a result is not an error: the caller gets an empty optional. A body
        // that isn't JSON has already thrown in the parse.
        if (!parsed.contains("result"))
            co_return std::nullopt;
        co_return parsed["result"];
    };
}

// A home, and so a documents folder, of the test's own: the switch's file is never shared.
class OwnHome
{
public:
    OwnHome()
    {
        m_old = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // Qt looks in this folder, if it is set, for the user's own choice of documents folder.
        // Unset, the lookup stays inside the temporary home and ends at the Documents folder made
        // below.
        qunsetenv("XDG_CONFIG_HOME");
        QDir().mkpath(m_home.path() + QStringLiteral("/Documents"));
    }
    // The destructor's body runs before the members go, so HOME is put back before the temporary
    // folder is removed.
    ~OwnHome() { qputenv("HOME", m_old); }

private:
    QTemporaryDir m_home;
    QByteArray m_old;
};

// Runs the real assistant form over demo sheets and a local functions server. The container, the
// three services and the tests share one spreadsheet gateway, so what a test saves is what the
// form later reads. Prompts and log lines are collected here as evidence of what was asked and
// why.
class AssistantForm : public ::testing::Test
{
protected:
    // Must stay the first member: members are built in order, and HOME has to point at the
    // temporary folder before the setting below is made and loaded.
    OwnHome home;
    workspace::DemoGateways gateways = workspace::DemoGateways::create();
    QString refs = runTask(gateways.spreadsheets->createSpreadsheet(
        {QStringLiteral("MerchantList")}, QStringLiteral("Reference Lists")));
    std::shared_ptr<shell::ReceiptAssistantSetting> setting =
        std::make_shared<shell::ReceiptAssistantSetting>();
    fakes::FakeFunctionsServer functions;
    std::shared_ptr<QNetworkAccessManager> network = std::make_shared<QNetworkAccessManager>();
    QStringList logLines;
    QStringList prompts;
    // What the server replies unless a test changes it. The handler reads it at each request, so a
    // test may set it any time before asking.
    QByteArray answer = R"({"result":{"text":"NONE"}})";
    std::unique_ptr<state::ProviderContainer> container;
    intake::MerchantDefaultsService merchants{gateways.spreadsheets};
    intake::ItemCategoryDefaultsService itemCategories{gateways.spreadsheets};
    workspace::ReferenceListsService lists{gateways.spreadsheets};

    ReceiptFormControllers controllers;
    std::unique_ptr<ReceiptFormModel> model;
    // The fixture never deletes the form, and this goes null by itself once the form is destroyed.
    QPointer<ReceiptAssistantForm> assistant;
    QWidget screen;

    void SetUp() override
    {
        screen.resize(400, 300);
        screen.show();
        // The reference lists as a workspace has them: a header above the merchants.
        runTask(gateways.spreadsheets->writeRow(workspace::textRow({"Merchant", "Items"}), 1, refs,
                                                QStringLiteral("MerchantList")));
        runTask(setting->load());
        runTask(setting->set(true));
        functions.setFunction(QStringLiteral("suggestItems"), [this](const Json &data) {
            prompts.append(QString::fromStdString(data.value("prompt", std::string())));
            return fakes::FakeResponse::json(200, answer);
        });
        workspace::AppWorkspace loaded;
        loaded.referenceListsSpreadsheetId = refs;
        std::vector<state::Override> overrides;
        overrides.push_back(workspace::spreadsheetGatewayProvider.overrideWithValue(
            std::shared_ptr<workspace::SpreadsheetGateway>(gateways.spreadsheets)));
        overrides.push_back(workspace::workspaceProvider.overrideWith(
            [loaded](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                co_return loaded;
            }));
        overrides.push_back(shell::receiptAssistantSettingProvider.overrideWithValue(setting));
        intake::ItemSuggestionTimings timings;
        // Chosen to sit between the two delays used below: an answer after 150 ms still arrives,
        // while one after 5000 ms is cut off.
        timings.requestBound = std::chrono::milliseconds(300);
        auto service = std::make_shared<intake::ItemSuggestionService>(
            loopbackCall(network, functions.endpoint()),
            [this](const QString &line) { logLines.append(line); }, timings);
        overrides.push_back(intake::itemSuggestionServiceProvider.overrideWithValue(service));
        container = std::make_unique<state::ProviderContainer>(state::ContainerOptions{},
                                                               std::move(overrides));
    }

    void TearDown() override
    {
        // The model goes first, so that the wait below doesn't let it start anything new.
        model.reset();
        // Let the saved-labels loads the form started end before the test does.
        QTest::qWait(50);
    }

    // A form over the controllers; with `automatic` the form's own hooks start the runs.
    void open(const QString &merchant, const QString &items, const QString &text,
              bool automatic = false)
    {
        controllers.merchant()->setText(merchant);
        controllers.items()->setText(items);
        // The id of the receipt being edited. An answer from the assistant is only used if this is
        // still the same when it arrives.
        controllers.setProcessedFileId(QStringLiteral("file-1"));
        auto *made = new ReceiptAssistantForm(*container);
        made->log = [this](const QString &line) { logLines.append(line); };
        ReceiptFormInputs inputs;
        inputs.controllers = &controllers;
        inputs.receiptText = text;
        // Keeps the pause before a lookup short, so the tests with automatic runs needn't wait
        // long.
        inputs.timings.lookupDebounceMs = 20;
        // Without the hooks nothing starts by itself, and a test that calls a run directly knows
        // it is the only one.
        if (automatic)
            inputs.hooks = made->hooks();
        model = std::make_unique<ReceiptFormModel>(std::move(inputs));
        // Attached before the model starts, so that the assistant is ready for a hook that fires
        // during the start.
        made->attach(model.get(), &screen);
        assistant = made;
        model->start();
        QCoreApplication::processEvents();
    }

    QString items() const { return controllers.items()->text(); }
    // Empty when no message is showing, so comparing with an empty string checks that the form
    // stayed silent.
    QString snack()
    {
        shell::SnackMessage *shown = shell::SnackMessage::current(&screen);
        return shown ? shown->text() : QString();
    }
    // Saves the same receipt twice, since a rule has to be seen more than once before the tests
    // rely on it. The service writes past the container, so the refresh is needed for the form to
    // see the new rule.
    void learnRule(const QString &merchant, const QString &item, const QString &text)
    {
        for (int i = 0; i < 2; ++i)
            runTask(merchants.recordSave(refs, "Pets", std::nullopt, {item}, merchant, text));
        intake::refreshAfterSave(*container, merchant);
    }
};

TEST(ReceiptAssistantFormRules, ItemTextsAndChipLabels)
{
    // Entries are trimmed, and blanks and repeats dropped: "Paint,, Paint , Brushes" with Paint
    // selected gives "Paint, Brushes, ". Each remaining entry is followed by a comma and a space,
    // ready for the next one. Case counts, so deselecting "paint" leaves "Paint" alone.
    struct Case
    {
        const char *text;
        const char *label;
        bool selected;
        const char *expected;
    } cases[] = {
        {"", "Paint", true, "Paint, "},
        {"Paint, Brushes, ", "Rollers", true, "Paint, Brushes, Rollers, "},
        {"Paint,, Paint , Brushes", "Paint", true, "Paint, Brushes, "},
        {"Paint, Brushes", "paint", false, "Paint, Brushes, "},
        {"Paint, Brushes", "Paint", false, "Brushes, "},
        {"Paint", "Paint", false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(setItemSelected(c.text, c.label, c.selected), QString::fromUtf8(c.expected))
            << c.text << " / " << c.label;

    // Lead comes first because the second list has it and the first doesn't. The first list
    // follows whole, then Bowl, which only the third list adds. Treats is in all three lists and
    // appears once.
    EXPECT_EQ(itemChipLabels({"Dog food", "Treats"}, {"Lead", "Treats"}, {"Bowl", "Lead", "Treats"}),
              (QStringList{"Lead", "Dog food", "Treats", "Bowl"}));
    EXPECT_TRUE(itemChipLabels({}, {}).isEmpty());
    // The same labels in another order count as a different list.
    EXPECT_FALSE(sameItemLists({"A", "B"}, {"B", "A"}));
}

TEST_F(AssistantForm, FillsFromLearnedWordsWithoutAskingTheAi)
{
    learnRule(kPetstop, "Dog food", kPedigreeText);
    open(kPetstop, "", kPedigreeText, true);
    // The run starts from the form's own hooks, so the test can only wait for its effect. The wait
    // ends as soon as an item appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !items().isEmpty(); }, 5000));
    EXPECT_EQ(items(), QStringLiteral("Dog food, "));
    EXPECT_EQ(snack(), QStringLiteral("Matched from this receipt's own text — Receipt Assistant"));
    // Leaves time for a stray request to reach the server, so that the empty prompt list means
    // none was sent.
    QTest::qWait(50);
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(AssistantForm, FillsSavedLabelsNamedInTheText)
{
    runTask(lists.addMerchantItems(refs, kPetstop, {"Dog food", "Lead"}));
    // "LEAD" matches the saved label Lead whatever its case. Dog food isn't in the text, so it is
    // not filled in but still stands among the saved labels.
    open(kPetstop, "", QStringLiteral("1 x LEAD 20.00"));
    runTask(assistant->applyMerchantDefaults(kPetstop));
    EXPECT_EQ(items(), QStringLiteral("Lead, "));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(assistant->savedLabels(), (QStringList{"Dog food", "Lead"}));
}

TEST_F(AssistantForm, AsksTheAiOnlyWhenNothingMatched)
{
    // Three replies in one: the number and the dash in front are stripped, the part after the bar
    // is taken as the quoted source, and "PAINT" repeats Paint in another case and is dropped. Two
    // labels remain, and Drinks has no quote.
    answer = R"({"result":{"text":"1. Paint | Dulux Weathershield 4L\n- Drinks\nPAINT|again"}})";
    open(QStringLiteral("Paint Place"), "", QStringLiteral("Dulux Weathershield 4L 89.00"));
    // The blanks around the name must not keep it from matching the merchant in the form.
    runTask(assistant->applyMerchantDefaults(QStringLiteral(" Paint Place ")));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("(none saved yet)")));
    EXPECT_EQ(items(), QStringLiteral("Paint, Drinks, "));
    EXPECT_EQ(assistant->suggestedLabels(), (QStringList{"Paint", "Drinks"}));
    EXPECT_EQ(ReceiptAssistantForm::of(model.get()), assistant.data());
    EXPECT_FALSE(assistant->assistantBusy());
    EXPECT_EQ(snack(), QStringLiteral("Added Paint, Drinks — Receipt Assistant"));
    EXPECT_TRUE(logLines.contains(QStringLiteral(
        "Gemini item suggestion: found 2 — \"Paint\" <- \"Dulux Weathershield 4L\"; \"Drinks\" "
        "(no source text quoted)")));

    // A draft that already has items: nothing is filled and nothing asked.
    runTask(assistant->applyMerchantDefaults(QStringLiteral("Paint Place")));
    EXPECT_EQ(prompts.size(), 1);
}

TEST_F(AssistantForm, SilentWhenTheAiHasNothingAndLoudWhenAsked)
{
    open(QStringLiteral("Paint Place"), "", QStringLiteral("Something 4.00"));
    runTask(assistant->applyMerchantDefaults(QStringLiteral("Paint Place")));
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(snack(), QString());
    EXPECT_TRUE(logLines.contains(QStringLiteral("Gemini item suggestion: model replied NONE")));
    // The server still answers NONE. A run the form starts for itself keeps quiet about that, but
    // a request made by the user has to get a reply.
    runTask(assistant->askAssistantForItem(true));
    EXPECT_EQ(snack(), QStringLiteral("Receipt Assistant couldn't suggest an item from this receipt."));
}

TEST_F(AssistantForm, NothingWhileOff)
{
    runTask(lists.addMerchantItems(refs, kPetstop, {"Lead"}));
    learnRule(kPetstop, "Dog food", kPedigreeText);
    runTask(setting->set(false));
    // The text would match both the learned rule and the saved label, and the direct ask below
    // would reach the server, so only the switch can explain that nothing happens.
    open(kPetstop, "", kPedigreeText + QStringLiteral("\nLEAD 20.00"));
    runTask(assistant->applyMerchantDefaults(kPetstop));
    runTask(assistant->askAssistantForItem(true));
    EXPECT_EQ(items(), QString());
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(AssistantForm, TurnedDownLabelsAreOfferedNotAdded)
{
    // The header has to be there before the row is appended, or the row would land where the
    // header belongs.
    runTask(merchants.ensureHeader(refs));
    std::shared_ptr<workspace::SpreadsheetGateway> sheets = gateways.spreadsheets;
    // The last list holds how often each label was turned down here. Paint, turned down twice, is
    // only offered; Drinks, turned down once, is still added.
    runTask(sheets->appendRow(
        intake::merchantRow({"Paint Place", "Repairs", {}, 1, {}, {{"Paint", 2}, {"Drinks", 1}}}),
        refs, intake::assistantTabs::kMerchantTab));
    answer = R"({"result":{"text":"Paint | Dulux 4L\nDrinks | Coke"}})";
    open(QStringLiteral("Paint Place"), "Rollers", QStringLiteral("Dulux 4L 89.00"));
    runTask(assistant->askAssistantForItem(true));
    EXPECT_EQ(items(), QStringLiteral("Rollers, Drinks, "));
    EXPECT_EQ(assistant->suggestedLabels(), (QStringList{"Paint", "Drinks"}));
    EXPECT_EQ(snack(),
              QStringLiteral("Added Drinks — Receipt Assistant. Also found Paint (tap to add)."));
    ASSERT_EQ(prompts.size(), 1);
    // The item already in the form goes into the prompt, so the model is asked only for what is
    // missing.
    EXPECT_TRUE(prompts.first().contains(QStringLiteral(
        "Already identified on this same receipt — do not repeat any of these, only list "
        "anything else still unaccounted for: Rollers.")));
}

TEST_F(AssistantForm, ALateAnswerIsDroppedAndAHangEndsAtTheBound)
{
    answer = R"({"result":{"text":"Paint | Dulux 4L"}})";
    functions.http().faults().latencyMs = 150;
    open(QStringLiteral("Paint Place"), "", QStringLiteral("Dulux 4L 89.00"));
    // The task runs up to its first wait as soon as it is called, so the form is busy before
    // anything waits for it.
    auto asking = assistant->askAssistantForItem(true);
    EXPECT_TRUE(assistant->assistantBusy());
    runTask(assistant->askAssistantForItem(true)); // refused while busy
    // Changed while the answer is still on its way. It arrives within the bound, so it is dropped
    // because of the new id and not because of a timeout.
    controllers.setProcessedFileId(QStringLiteral("file-2"));
    runTask(std::move(asking));
    EXPECT_EQ(items(), QString());
    EXPECT_FALSE(assistant->assistantBusy());
    EXPECT_TRUE(logLines.contains(QStringLiteral(
        "Gemini item suggestion: discarded — draft moved on from file-1 to file-2 while this was "
        "in flight")));

    // Far beyond the 300 ms bound, so the request is aborted, the failure is logged, and the user
    // sees the same message as when the model finds nothing.
    functions.http().faults().latencyMs = 5000;
    runTask(assistant->askAssistantForItem(true));
    EXPECT_FALSE(assistant->assistantBusy());
    EXPECT_EQ(items(), QString());
    EXPECT_EQ(snack(), QStringLiteral("Receipt Assistant couldn't suggest an item from this receipt."));
    // Only the beginning is compared, because the rest is the wording of the error itself.
    EXPECT_TRUE(std::any_of(logLines.cbegin(), logLines.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Gemini item suggestion: request failed — "));
    }));
    functions.http().faults().latencyMs = 0;
}

TEST_F(AssistantForm, CategoryFromLearnedItemsAndTheMerchant)
{
    // Diesel and Oil learned under Fuel twice; Coffee once; Filter under Parts twice.
    for (int i = 0; i < 2; ++i) {
        runTask(itemCategories.recordSave(refs, "Fuel", {"Diesel", "Oil"}));
        runTask(itemCategories.recordSave(refs, "Parts", {"Filter"}));
        runTask(merchants.recordSave(refs, "Fuel", std::nullopt, {"Diesel"}, "Ampol", std::nullopt));
    }
    runTask(itemCategories.recordSave(refs, "Food", {"Coffee"}));
    // Items decide first, and the merchant only when they disagree. Diesel says Fuel and Filter
    // says Parts, so without a merchant there is no category; Ampol was saved twice with Diesel
    // under Fuel, so it settles on Fuel. A merchant alone, or one with an item it was never saved
    // with, gives nothing.
    struct Case
    {
        const char *merchant;
        const char *items;
        std::optional<QString> expected;
    } cases[] = {
        {"", "Diesel, Oil", QStringLiteral("Fuel")},
        {"", "Coffee", std::nullopt},                  // counted once: never
        {"", "Diesel, Filter", std::nullopt},          // disagree, no merchant
        {"Ampol", "Diesel, Filter", QStringLiteral("Fuel")}, // disagree: the merchant's
        {"Ampol", "Coffee", std::nullopt},             // none of the merchant's items
        {"Ampol", "Diesel", QStringLiteral("Fuel")},
        {"Ampol", "", std::nullopt},
    };
    for (const Case &c : cases) {
        // The old model goes before the shared controllers are changed, so it can't react to the
        // next case's values. The category is cleared too, because one already set would be kept.
        model.reset();
        controllers.setCategory(std::nullopt);
        open(c.merchant, c.items, QString());
        // The text was put straight into the controller; this submits it to the model before the
        // category is worked out.
        model->submitMerchant();
        runTask(assistant->applyAssistantCategory());
        EXPECT_EQ(controllers.category(), c.expected) << c.merchant << " / " << c.items;
    }

    // Removing every item clears what the assistant set; a user's pick stays.
    model.reset();
    controllers.setCategory(std::nullopt);
    open("", "Diesel, Oil", QString());
    runTask(assistant->applyAssistantCategory());
    ASSERT_EQ(controllers.category(), QStringLiteral("Fuel"));
    // Fuel was set by the assistant, so it may take it away again once no item supports it.
    controllers.items()->setText(QString());
    runTask(assistant->applyAssistantCategory());
    EXPECT_EQ(controllers.category(), std::nullopt);
    // From here the category is the user's. Diesel alone would give Fuel, but the assistant must
    // leave Office as it is.
    model->pickCategory(QStringLiteral("Office"));
    controllers.items()->setText(QStringLiteral("Diesel"));
    runTask(assistant->applyAssistantCategory());
    EXPECT_EQ(controllers.category(), QStringLiteral("Office"));

    // Multi category and income: never touched.
    model.reset();
    controllers.setCategory(std::nullopt);
    open("", "Diesel", QString());
    // The item is one that gives Fuel for a single category, so the empty result comes from the
    // split mode.
    model->setSplitMode(true);
    runTask(assistant->applyAssistantCategory());
    EXPECT_EQ(controllers.category(), std::nullopt);
}

TEST_F(AssistantForm, AReprocessedReceiptKeepsItsSavedCategory)
{
    for (int i = 0; i < 2; ++i)
        runTask(itemCategories.recordSave(refs, "Fuel", {"Diesel"}));
    // Set before the form opens, as for a receipt saved earlier. The assistant didn't choose it,
    // so it must neither replace it nor clear it.
    controllers.setCategory(QStringLiteral("Vehicle"));
    open("", "Diesel", QString(), true);
    // Long enough for the automatic runs, with their 20 ms pause, to have had their chance before
    // the run made by hand.
    QTest::qWait(100);
    runTask(assistant->applyAssistantCategory());
    EXPECT_EQ(controllers.category(), QStringLiteral("Vehicle"));
    // With no items left the assistant clears only a category it set itself, so Vehicle stays.
    controllers.items()->setText(QString());
    runTask(assistant->applyAssistantCategory());
    EXPECT_EQ(controllers.category(), QStringLiteral("Vehicle"));
}

} // namespace
