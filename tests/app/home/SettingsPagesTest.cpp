// The settings pages over the live gateways against the fake Google server, with the app's own
// settings holder (so a save is read back through it): Currency, Business Name, Tax, Business %.

#include "ShareFixture.h"

#include <home/settings/CategoriesColumnsScreen.h>
#include <home/settings/SettingsPages.h>
#include <shell/Async.h>
#include <shell/RegionOptions.h>
#include <shell/caches/ReferenceListsCache.h>
#include <shell/screens/ErrorPanel.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CategoryService.h>
#include <workspace/cashbook/TextColumns.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace home;
using testsupport::runTask;
using testsupport::waitUntil;

// Google Test finds this printer through the namespace of QString, so it has to sit in Qt's own
// namespace, which the two macros open and close. With it a failed comparison shows quoted text,
// where the default would list the string's characters one by one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

TEST(RegionOptions, TheCurrencyTableAndItsLookups)
{
    // The size is asserted, not just expected, because the row at index 39 is read below. Two sets
    // as large as the table prove that no symbol and no code appears twice. The symbol has to be
    // unique because forSymbol() finds a currency by its symbol alone.
    const auto &table = shell::currencyOptions();
    ASSERT_EQ(table.size(), 150);
    QSet<QString> symbols, codes;
    for (const auto &option : table) {
        symbols.insert(option.symbol);
        codes.insert(option.code);
    }
    EXPECT_EQ(symbols.size(), 150);
    EXPECT_EQ(codes.size(), 150);
    EXPECT_EQ(table.at(39).symbol, QStringLiteral("RD$"));

    struct Lookup
    {
        const char *symbol;
        const char *code;
    };
    // A symbol that is not in the table ("XX") and an empty one both fall back to USD instead of
    // failing. The texts go through fromUtf8 because £ and ¥ take more than one byte each in the
    // source.
    for (const Lookup &l : {Lookup{"$", "USD"}, Lookup{"A$", "AUD"}, Lookup{"£", "GBP"},
                            Lookup{"¥", "JPY"}, Lookup{"XX", "USD"}, Lookup{"", "USD"}})
        EXPECT_EQ(shell::CurrencyOption::forSymbol(QString::fromUtf8(l.symbol)).code,
                  QString::fromUtf8(l.code))
            << l.symbol;
    EXPECT_EQ(shell::CurrencyOption::forSymbol(QStringLiteral("$")).displayLabel(),
              QStringLiteral("US Dollar ($)"));

    // Keeps just the codes, in the order the search returned them, so the comparisons below check
    // the order as well as the matches.
    auto codesOf = [](const QString &query) {
        QStringList out;
        for (const auto &option : shell::searchCurrencies(query))
            out.append(option.code);
        return out;
    };
    struct Search
    {
        const char *query;
        QStringList codes;
    };
    // The query is trimmed and matched anywhere in a currency's texts, whatever the capitals: "
    // aud " finds AUD by its code and SAR through "Saudi". PKR standing before LKR shows that the
    // results are not sorted by code. A query without a match gives an empty list.
    const Search searches[] = {
        {"usd", {"USD"}},
        {" aud ", {"AUD", "SAR"}},
        {"kr", {"DKK", "ISK", "KRW", "NOK", "PKR", "LKR", "SEK", "UAH"}},
        {"¥", {"CNY", "JPY"}},
        {"no such money", {}},
    };
    for (const Search &s : searches)
        EXPECT_EQ(codesOf(QString::fromUtf8(s.query)), s.codes) << s.query;
    // A query of spaces counts as no query and offers the whole table.
    EXPECT_EQ(codesOf(QStringLiteral("   ")).size(), 150);
    EXPECT_EQ(codesOf(QStringLiteral("peso")).size(), 8);

    // A whole number loses its decimals and another value gets two, so 7.0 becomes "7" and 7.5
    // becomes "7.50". The tax page shows its rate in the same form.
    EXPECT_EQ(shell::formatNumberCompact(7.0), QStringLiteral("7"));
    EXPECT_EQ(shell::formatNumberCompact(7.5), QStringLiteral("7.50"));
    EXPECT_EQ(shell::categoryCountText(1), QStringLiteral("1 category"));
    EXPECT_EQ(shell::categoryCountText(0), QStringLiteral("0 categories"));

    // The match with the offered names respects capitals: "gst" is treated as the user's own name
    // and falls under "Custom...". An empty name means that no tax is set.
    EXPECT_EQ(shell::taxChoiceFor(QStringLiteral("GST")), QStringLiteral("GST"));
    EXPECT_EQ(shell::taxChoiceFor(QStringLiteral("gst")), QStringLiteral("Custom..."));
    EXPECT_EQ(shell::taxChoiceFor(QString()), QStringLiteral("None"));

    struct Percent
    {
        const char *text;
        bool valid;
        std::optional<double> value;
    };
    // Validity and value are separate results: an empty text is valid but has no value, while
    // "abc" is invalid. Outer spaces and one trailing percent sign are dropped, so " 75% " gives
    // 75, but a lone "%" or a space between digits is refused. The parser sets no range, as -5 and
    // 150 pass.
    for (const Percent &p : {Percent{"75", true, 75.0}, Percent{" 75% ", true, 75.0},
                             Percent{"12.5", true, 12.5}, Percent{"", true, std::nullopt},
                             Percent{"-5", true, -5.0}, Percent{"150", true, 150.0},
                             Percent{"abc", false, std::nullopt},
                             Percent{"7 5", false, std::nullopt},
                             Percent{"%", false, std::nullopt}}) {
        const shell::PercentText parsed = shell::parsePercentText(QString::fromUtf8(p.text));
        EXPECT_EQ(parsed.valid, p.valid) << p.text;
        EXPECT_EQ(parsed.value, p.value) << p.text;
    }
}

namespace {

// Fixture that runs one settings page at a time on real providers. A test calls
// makeLiveContainer() first, since open() and stored() both dereference the container. It then
// drives the page that open() returns and checks the result through stored() or on the fake server
// itself.
class SettingsPages : public sharetest::ShareFixture
{
protected:
    std::vector<std::unique_ptr<QWidget>> pages;

    // The app's providers over the fake server, the settings read through the real holder.
    void SetUp() override
    {
        // The base set-up has to come first, because the loop below already uses its sheets
        // gateway and its reference lists spreadsheet.
        ShareFixture::SetUp();
        // The reference lists read all three list tabs.
        for (const char *tab : {"MerchantList", "Units"}) {
            // The tab ids are listed again on each pass, since the pass before may have added a
            // tab.
            const workspace::TabIds tabs = runTask(sheets->listTabs(referenceLists));
            runTask(sheets->ensureTabWithHeader(tabs, workspace::textRow({QStringLiteral("Name")}),
                                                referenceLists, QString::fromUtf8(tab)));
        }
    }

    // Builds a new container and drops the one before. Pages opened earlier were handed the old
    // container, so a test that calls this again has to clear them first.
    state::ProviderContainer &makeLiveContainer()
    {
        std::vector<state::Override> o;
        o.push_back(workspace::liveGatewaysProvider.overrideWithValue(
            workspace::GatewayPair{drive, sheets, properties}));
        // The provider gets its own copy of the workspace as it is now; a later change to the
        // fixture's member does not reach this container.
        const auto w = ws;
        o.push_back(workspace::workspaceProvider.overrideWith(
            [w](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                co_return w;
            }));
        o.push_back(shell::signedInUserId.overrideWith(
            [](state::Ref &) { return std::optional<QString>(QStringLiteral("u1")); }));
        // The cache asks a function for its folder. Here that is the test's own home directory,
        // captured by value.
        o.push_back(shell::referenceListsCacheProvider.overrideWithValue(
            std::make_shared<shell::ReferenceListsCache>(
                [path = home.path()]() -> std::optional<QString> { return path; })));
        state::ContainerOptions options;
        // A failed provider is not run again, so a failure stays as it is for the test to see.
        options.retry = state::noRetry;
        container = std::make_unique<state::ProviderContainer>(options, std::move(o));
        // Both providers are awaited here, so that a page finds its settings loaded when it is
        // built. The tests read the prefilled fields straight after open(), without waiting.
        runTask(state::future(*container, workspace::workspaceProvider));
        runTask(state::future(*container, shell::regionConfigProvider));
        return *container;
    }

    void TearDown() override
    {
        // A page has two owners, the list here and its parent window. Deleting it first takes it
        // out of the window; if the window went first it would delete the page, and the list would
        // then delete it a second time.
        pages.clear();
        ShareFixture::TearDown();
    }

    // Opens a page of any type that takes a container, a callback and a parent. The callback does
    // nothing here. The returned pointer is borrowed: it is valid until the pages are cleared.
    template <typename S> S *open()
    {
        auto *page = new S(*container, [] {}, window.get());
        // A widget has one layout, so a second page opened in the same test goes into the layout
        // the first one created.
        window->setLayout(window->layout() ? window->layout() : new QVBoxLayout);
        window->layout()->addWidget(page);
        page->show();
        pages.emplace_back(page);
        return page;
    }

    // Reads the settings afresh. Without the invalidation the provider would hand back the value
    // it already holds, and a save that never reached the server could go unnoticed.
    std::optional<shell::RegionConfig> stored()
    {
        container->invalidate(shell::regionConfigProvider);
        return runTask(state::future(*container, shell::regionConfigProvider));
    }
    // Snapshot of the app properties of each file on the fake server, keyed by file id. Comparing
    // two snapshots shows an unwanted change in any file, not just in the one a page is meant to
    // write.
    QMap<QString, QMap<QString, QString>> allProperties()
    {
        QMap<QString, QMap<QString, QString>> out;
        for (const auto &file : server.drive().files())
            out.insert(file.id, file.appProperties);
        return out;
    }
    // Counts from the start of the server's log, set-up included, so tests compare it with a count
    // taken earlier and not with a fixed number.
    int propertyWrites() const { return server.countOf(QStringLiteral("drive.files.update")); }
    // Gives the panel's label and message as "Currency: ...", or an empty text when there is no
    // panel or it is hidden. isVisibleTo() asks about visibility relative to the page, so the
    // answer does not depend on the window being on screen.
    QString panelText(QWidget *page) const
    {
        auto *panel = page->findChild<shell::ErrorPanel *>(QStringLiteral("saveError"));
        return panel && panel->isVisibleTo(page) ? panel->contextLabel() + QStringLiteral(": ") +
                                                       panel->message()
                                                 : QString();
    }
};

} // namespace

TEST_F(SettingsPages, CurrencySearchChooseAndSaveChangesOnlyTheCurrencyKey)
{
    makeLiveContainer();
    auto *page = open<CurrencySettingsScreen>();
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("US Dollar ($)"));
    ASSERT_TRUE(page->selected());
    EXPECT_EQ(page->selected()->code, QStringLiteral("USD"));

    // keyClicks() adds to the text already there, so "US Dollar ($)" has to go first. Typing also
    // emits textEdited, which setText() does not.
    page->searchField()->clear();
    QTest::keyClicks(page->searchField(), QStringLiteral("euro"));
    EXPECT_TRUE(page->listShown());
    ASSERT_EQ(page->offered().size(), 1);
    // Choosing closes the list and replaces the typed "euro" with the currency's full label.
    page->choose(page->offered().front());
    EXPECT_FALSE(page->listShown());
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("Euro (€)"));

    // Both values are taken right before the click, so the later comparison covers the save alone.
    const auto before = allProperties();
    const int writes = propertyWrites();
    // A double press writes once: the second finds the save running.
    page->saveButton()->click();
    page->saveButton()->click();
    // Waits for the snack as well as for the end of the save, since the text is compared on the
    // next line.
    ASSERT_TRUE(waitUntil([&] { return !page->action().busy() && !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Done — now billing in Euro."));
    EXPECT_EQ(propertyWrites(), writes + 1);
    auto after = allProperties();
    EXPECT_EQ(after[referenceLists].value(QStringLiteral("kqrpCurrency")), QStringLiteral("€"));
    // Puts the old currency back into the copied snapshot. If the two are then equal, the save
    // touched no other key and no other file.
    after[referenceLists][QStringLiteral("kqrpCurrency")] =
        before[referenceLists].value(QStringLiteral("kqrpCurrency"));
    EXPECT_EQ(after, before);
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->currencySymbol, QStringLiteral("€"));
}

TEST_F(SettingsPages, AFailedWriteKeepsTheStoredValueAndShowsThePanel)
{
    makeLiveContainer();
    auto *page = open<CurrencySettingsScreen>();
    page->choose(shell::CurrencyOption::forSymbol(QStringLiteral("A$")));
    fakegoogle::Fault fault;
    // Makes the fake server answer the PATCH that carries the property update with a 500.
    fault.method = "PATCH";
    fault.status = 500;
    server.addFault(fault);
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->action().busy() && page->action().error(); }));
    EXPECT_THAT(panelText(page).toStdString(), ::testing::StartsWith("Currency: "));
    // Save stays available after a failure, so the user can press it again.
    EXPECT_TRUE(page->saveButton()->isEnabled());
    // Read back from the server: the choice of A$ is still on the page, but the stored symbol is
    // the old one.
    EXPECT_EQ(stored()->currencySymbol, QStringLiteral("$"));
}

TEST_F(SettingsPages, BusinessNameIsTrimmedRequiredAndBoundedBeforeAnyRequest)
{
    makeLiveContainer();
    auto *page = open<BusinessNameScreen>();
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Oak Bakery"));
    // Spaces alone count as a missing name, although the field is not empty.
    page->nameField()->setText(QStringLiteral("   "));
    EXPECT_TRUE(page->requiredText()->isVisibleTo(page));
    EXPECT_FALSE(page->saveButton()->isEnabled());

    // Too long to be stored: refused before anything is sent.
    page->nameField()->setText(QString(200, QLatin1Char('n')));
    // Unlike a blank name, a name that is too long leaves the button enabled. The save itself
    // refuses it and reports in the panel, and the unchanged count proves that no update was sent.
    const int writes = propertyWrites();
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->action().busy() && page->action().error(); }));
    EXPECT_EQ(propertyWrites(), writes);
    EXPECT_THAT(panelText(page).toStdString(), ::testing::StartsWith("Business Name: "));
    EXPECT_EQ(stored()->businessName, QStringLiteral("Oak Bakery"));

    // The stored name loses its outer spaces and keeps the inner ones and the ampersand. The
    // successful save also clears the panel left by the refusal above.
    page->nameField()->setText(QStringLiteral("  Oak & Rye  "));
    EXPECT_FALSE(page->requiredText()->isVisibleTo(page));
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->action().busy() && !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Business name updated."));
    EXPECT_EQ(panelText(page), QString());
    EXPECT_EQ(stored()->businessName, QStringLiteral("Oak & Rye"));
}

TEST_F(SettingsPages, TaxFillsFromTheStoredSettingsAndSavesItsThreeFields)
{
    struct Case
    {
        const char *name;
        double rate;
        const char *choice;
        const char *custom;
        const char *rateText;
        const char *title;
    };
    // The stored name decides the choice: "gst" is not an offered name, so it lands in the custom
    // field. The rate is shown in compact form, 12.5 as "12.50", and a rate of 0 leaves the field
    // empty. Without a name the title falls back to "Tax".
    const Case cases[] = {
        {"GST", 10.0, "GST", "", "10", "GST"},
        {"gst", 12.5, "Custom...", "gst", "12.50", "gst"},
        {"", 0.0, "None", "", "", "Tax"},
    };
    for (const Case &c : cases) {
        config.taxName = QString::fromUtf8(c.name);
        config.defaultTaxRatePercent = c.rate;
        // Writes the case straight into the server's file, past the page, using the app's own
        // conversion to properties. A property without a value is stored as an empty text.
        const auto props = workspace::DriveSettings::regionConfigProperties(config);
        for (auto it = props.begin(); it != props.end(); ++it)
            server.drive().file(referenceLists)->appProperties.insert(it.key(),
                                                                      it.value().value_or(""));
        // A new container for each case, so the settings are read again from the properties just
        // written.
        makeLiveContainer();
        auto *page = open<TaxSettingsScreen>();
        EXPECT_EQ(page->choiceBox()->currentText(), QString::fromUtf8(c.choice)) << c.name;
        EXPECT_EQ(page->customField()->isVisibleTo(page), QString::fromUtf8(c.choice) ==
                                                              QStringLiteral("Custom..."))
            << c.name;
        EXPECT_EQ(page->taxNameText(), QString::fromUtf8(c.name)) << c.name;
        EXPECT_EQ(page->rateField()->text(), QString::fromUtf8(c.rateText)) << c.name;
        EXPECT_EQ(page->title(), QString::fromUtf8(c.title)) << c.name;
        // The page goes before the next pass replaces the container it was built on.
        pages.clear();
    }

    // From off to VAT at "7.5%", exclusive; "Custom..." after VAT keeps the name.
    makeLiveContainer();
    auto *page = open<TaxSettingsScreen>();
    // The chosen name is shown at once in the title and in the label of the switch, before
    // anything is saved.
    page->choose(QStringLiteral("VAT"));
    EXPECT_EQ(page->title(), QStringLiteral("VAT"));
    EXPECT_EQ(page->inclusiveSwitch()->text(), QStringLiteral("Inclusive of VAT"));
    page->choose(QStringLiteral("Custom..."));
    EXPECT_EQ(page->customField()->text(), QStringLiteral("VAT"));
    page->inclusiveSwitch()->setChecked(false);
    page->rateField()->setText(QStringLiteral("abc"));
    EXPECT_FALSE(page->saveButton()->isEnabled()); // refused at the field, never stored as 0
    page->rateField()->setText(QStringLiteral("7.5%"));
    ASSERT_TRUE(page->saveButton()->isEnabled());
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->action().busy() && !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Done — tax settings saved."));
    auto saved = stored();
    EXPECT_EQ(saved->taxName, QStringLiteral("VAT"));
    EXPECT_FALSE(saved->taxInclusive);
    EXPECT_EQ(saved->defaultTaxRatePercent, 7.5);
    // Saving the tax fields leaves the other settings as they were.
    EXPECT_EQ(saved->businessName, QStringLiteral("Oak Bakery"));

    page->choose(QStringLiteral("None"));
    page->saveButton()->click();
    // Waits for this exact text, because the snack of the first save may still be showing and
    // would satisfy a mere check for a message.
    ASSERT_TRUE(waitUntil([&] {
        return !page->action().busy() && snack() == QStringLiteral("Done — tax tracking is now off.");
    }));
    saved = stored();
    // Tax being off is stored as an empty name.
    EXPECT_EQ(saved->taxName, QString());
    EXPECT_EQ(saved->defaultTaxRatePercent, 7.5); // hidden, kept
}

TEST_F(SettingsPages, BusinessUseWritesEachCategoryIntoItsOwnRow)
{
    // No "Business %" tab yet: the first read creates it with its header.
    makeLiveContainer();
    auto *page = open<BusinessUseScreen>();
    // The categories load after the page opens, and the fields exist only once they have arrived.
    ASSERT_TRUE(waitUntil([&] { return page->categories().size() == 2; }));
    ASSERT_TRUE(page->fieldOf(QStringLiteral("Food")));
    EXPECT_EQ(page->fieldOf(QStringLiteral("Food"))->text(), QString());
    // A row stored under other capitals is the category's row: it gets the value, keeps its
    // name, and does not prefill the field.
    runTask(sheets->appendRows({workspace::textRow({QStringLiteral("FUEL"), QString()})},
                               referenceLists, QStringLiteral("Business %")));

    // A text that is not a number blocks Save for the whole page and marks its own field through
    // the "invalid" property.
    page->fieldOf(QStringLiteral("Food"))->setText(QStringLiteral("seventy"));
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_TRUE(page->fieldOf(QStringLiteral("Food"))->property("invalid").toBool());
    page->fieldOf(QStringLiteral("Food"))->setText(QStringLiteral("75%"));
    page->fieldOf(QStringLiteral("Fuel"))->setText(QStringLiteral("12.5"));
    ASSERT_TRUE(page->saveButton()->isEnabled());
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->action().busy() && !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Done — saved."));
    // Reads the tab directly from the sheet and not through the page. The range has no last row,
    // so an extra or doubled row would show up too.
    auto rows = [&] {
        QList<QStringList> out;
        for (const auto &row : runTask(sheets->readRange(QStringLiteral("A1:B"), referenceLists,
                                                         QStringLiteral("Business %"))))
            out.append(workspace::rowTexts(row));
        return out;
    };
    // Fuel finds the FUEL row despite the capitals and fills it, while Food had no row and gets a
    // new one below. Values are stored with at least one decimal: "75%" becomes "75.0".
    EXPECT_EQ(rows(), (QList<QStringList>{{"Category", "Business %"},
                                          {"FUEL", "12.5"},
                                          {"Food", "75.0"}}));

    // Half-way: the second category's write fails; the first stays written, Save writes all
    // again.
    page->fieldOf(QStringLiteral("Food"))->setText(QString());
    page->fieldOf(QStringLiteral("Fuel"))->setText(QStringLiteral("40"));
    fakegoogle::Fault fault;
    fault.method = "PUT";
    fault.status = 500;
    // Lets the first PUT through and fails the second. Food is written first, so it is already
    // blank when the write for Fuel fails and leaves 12.5 in place. A blank value reads back as a
    // row with one cell.
    fault.skip = 1;
    server.addFault(fault);
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->action().busy() && page->action().error(); }));
    EXPECT_EQ(rows(), (QList<QStringList>{{"Category", "Business %"}, {"FUEL", "12.5"}, {"Food"}}));
    // The fault is used up by now, so the same press goes through for both categories.
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->action().busy() && !page->action().error(); }));
    EXPECT_EQ(rows(), (QList<QStringList>{{"Category", "Business %"}, {"FUEL", "40.0"}, {"Food"}}));
    const auto percentages =
        runTask(state::future(*container, workspace::businessUsePercentagesProvider));
    // The result keeps the name as the row spells it, and Food, whose value is blank, is left out.
    EXPECT_EQ(percentages, (workspace::BusinessPercentages{{QStringLiteral("FUEL"), 40.0}}));
}

TEST_F(SettingsPages, CategoriesPageAddsMovesDeletesAndRefusesWithItsDialogs)
{
    makeLiveContainer();
    auto *page = open<CategoriesColumnsScreen>();
    const QStringList start{"Merchant", "Items", "Food", "Fuel", "Income", "Quantity", "Notes"};
    ASSERT_TRUE(waitUntil([&] { return page->shownOrder() == start; }));

    // "notes" differs from the existing "Notes" column in its capitals alone and is still refused.
    page->addField()->setText(QStringLiteral("notes"));
    page->addButton()->click();
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(openDialog()->windowTitle(), QStringLiteral("Couldn't add category"));
    EXPECT_THAT(dialogText().toStdString(),
                ::testing::HasSubstr("\"notes\" couldn't be added — it may already exist or use "
                                     "a reserved name."));
    EXPECT_TRUE(page->busy()); // busy until the message is closed
    press(QStringLiteral("OK"));
    ASSERT_TRUE(waitUntil([&] { return !page->busy(); }));
    // A refused name stays in the field, so it can be corrected.
    EXPECT_EQ(page->addField()->text(), QStringLiteral("notes"));

    // The name is stored without its outer spaces, and this time the field is emptied because the
    // add succeeded.
    page->addField()->setText(QStringLiteral(" Rent "));
    page->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->shownOrder() && page->shownOrder()->contains("Rent"); }));
    EXPECT_EQ(page->addField()->text(), QString());

    // The new category was added at the end, after the seven entries above, so it has index 7 and
    // moves to the front.
    runTask(page->moveEntry(7, 0));
    ASSERT_TRUE(waitUntil([&] {
        return !page->busy() && page->shownOrder() &&
               page->shownOrder()->value(0) == QStringLiteral("Rent");
    }));
    // Checks the order in the sheet itself, since the page could show a move that was not stored.
    EXPECT_EQ(runTask(workspace::CategoryService(*sheets).readRows(referenceLists)).value(0),
              QStringLiteral("Rent"));

    // A move whose write fails shows what is stored, with the error under the list.
    fakegoogle::Fault fault;
    fault.method = "POST";
    // Limits the fault to the batch update of this one spreadsheet, so the read that restores the
    // shown order still works.
    fault.pathContains = referenceLists + QStringLiteral(":batchUpdate");
    fault.status = 500;
    server.addFault(fault);
    runTask(page->moveEntry(0, 3));
    ASSERT_TRUE(waitUntil([&] {
        return !page->busy() && page->shownOrder() &&
               page->shownOrder()->value(0) == QStringLiteral("Rent");
    }));
    EXPECT_THAT(panelText(page).toStdString(), ::testing::StartsWith("Category update: "));

    // The deletes wait on their dialogs; each is followed to its end.
    auto done = std::make_shared<bool>(false);
    // Sets the flag once the task has ended. The task and the flag are passed by value and nothing
    // is captured, so the coroutine stays valid after this statement is over.
    auto follow = [](QCoro::Task<void> task, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        co_await std::move(task);
        *flag = true;
    };
    // Launched without waiting, because the delete ends only after its dialog is answered, and the
    // test has to go on to press the button.
    shell::launchDetached(follow(page->deleteCategory(QStringLiteral("Food"), 3), done));
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(openDialog()->windowTitle(), QStringLiteral("Delete \"Food\"?"));
    press(QStringLiteral("Delete"));
    ASSERT_TRUE(waitUntil([&] {
        return !page->busy() && page->shownOrder() && !page->shownOrder()->contains("Food");
    }));
    // The delete that succeeded clears the error left by the failed move.
    EXPECT_EQ(panelText(page), QString());
    // The flag is used again below, so the first delete has to be finished before it is reset.
    ASSERT_TRUE(waitUntil([&] { return *done; }));

    *done = false;
    // A refused delete shows a message in place of the question, and the category stays in the
    // list.
    shell::launchDetached(follow(page->deleteCategory(QStringLiteral("Fuel"), 1), done));
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(openDialog()->windowTitle(), QStringLiteral("Can't remove that"));
    press(QStringLiteral("OK"));
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_TRUE(page->shownOrder()->contains("Fuel"));
}
