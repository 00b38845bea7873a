// The settings pages over fixed provider values (no network): Currency with its list open,
// Business Name, Business %, Tax, Categories & Columns, Clear Spreadsheet with its question and
// its progress dialog.

#include "Gallery.h"

#include <home/settings/CategoriesColumnsScreen.h>
#include <home/settings/ClearSpreadsheetScreen.h>
#include <home/settings/SettingsPages.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <state/ProviderScope.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookProviders.h>

#include <QHBoxLayout>
#include <QLineEdit>

namespace screenshot {

namespace {

// Has no co_await, so the task is already finished when the provider gets it and the page need not
// wait for a load. The other value coroutines below work the same way.
QCoro::Task<std::optional<shell::RegionConfig>> settings()
{
    shell::RegionConfig config;
    config.businessName = QStringLiteral("Hollow Oak Joinery");
    config.currencySymbol = QStringLiteral("£");
    config.taxName = QStringLiteral("VAT");
    config.taxInclusive = true;
    // A whole percentage, not a fraction: 20 is what the "tax" picture describes as 20%.
    config.defaultTaxRatePercent = 20;
    co_return config;
}

QCoro::Task<std::optional<workspace::AppWorkspace>> someWorkspace()
{
    workspace::AppWorkspace w;
    w.rootFolderId = QStringLiteral("root");
    w.spreadsheetId = QStringLiteral("ledger");
    w.referenceListsSpreadsheetId = QStringLiteral("lists");
    co_return w;
}

// Takes the list by value so that the coroutine frame owns it. The callers pass temporaries, which
// a reference would outlive if the body ever suspended before co_return.
QCoro::Task<QStringList> listOf(QStringList list)
{
    co_return list;
}

QCoro::Task<workspace::BusinessPercentages> percentages()
{
    // The names must match entries of the category list in over(). Only Fuel and Phone / Internet
    // are given a share, so Tools and Insurance show how the page treats a category without one;
    // 12.5 covers a value that is not whole.
    co_return workspace::BusinessPercentages{{QStringLiteral("Fuel"), 75.0},
                                             {QStringLiteral("Phone / Internet"), 12.5}};
}

// The overrides are complete before the scope is created, and build() runs last because the page
// it makes reads its values from the scope's container. The caller owns the returned scope; main()
// deletes it once the picture is saved.
QWidget *over(QSize size, std::function<QWidget *(state::ProviderContainer &)> build)
{
    std::vector<state::Override> o;
    o.push_back(workspace::workspaceProvider.overrideWith(
        [](state::Ref) { return someWorkspace(); }));
    o.push_back(shell::regionConfigProvider.overrideWith([](state::Ref) { return settings(); }));
    // These four names are repeated in the column order below and partly in percentages(); a name
    // changed in one place has to change in the others.
    o.push_back(workspace::categoryNamesProvider.overrideWith([](state::Ref) {
        return listOf({QStringLiteral("Phone / Internet"), QStringLiteral("Fuel"),
                       QStringLiteral("Tools"), QStringLiteral("Insurance")});
    }));
    o.push_back(workspace::businessUsePercentagesProvider.overrideWith(
        [](state::Ref) { return percentages(); }));
    // Nine columns: the four categories stand at positions 3 to 6, in the same order as in the
    // category list, with Merchant and Items before them and Income, Quantity and Notes after.
    o.push_back(workspace::categoryColumnOrderProvider.overrideWith([](state::Ref) {
        return listOf({QStringLiteral("Merchant"), QStringLiteral("Items"),
                       QStringLiteral("Phone / Internet"), QStringLiteral("Fuel"),
                       QStringLiteral("Tools"), QStringLiteral("Insurance"),
                       QStringLiteral("Income"), QStringLiteral("Quantity"),
                       QStringLiteral("Notes")});
    }));
    state::ContainerOptions options;
    // With retries off, a provider that fails is not started again while main() waits to take the
    // picture.
    options.retry = state::noRetry;
    auto *scope = new state::ProviderScope(options, std::move(o));
    // main() sizes the picture from the widget, so this is also the picture's size: 640 x 520
    // gives 1280 x 1040 pixels with --scale 2.
    scope->setFixedSize(size);
    scope->setContent(build(scope->container()));
    return scope;
}

QWidget *currency()
{
    return over(QSize(640, 520), [](state::ProviderContainer &c) {
        auto *page = new home::CurrencySettingsScreen(c, [] {});
        return page;
    });
}

// The text alone does not give the picture: setText() emits textChanged but not textEdited. The
// typing is therefore replayed once the page is on screen, in a queued call that runs in main()'s
// settle loop. With page as the context object, the call is dropped if the page is destroyed
// first.
QWidget *currencyList()
{
    return over(QSize(640, 520), [](state::ProviderContainer &c) {
        auto *page = new home::CurrencySettingsScreen(c, [] {});
        page->searchField()->setText(QStringLiteral("dollar"));
        // The list opens as the user types.
        QMetaObject::invokeMethod(
            page,
            [page] {
                // The field already holds "dollar" from the setText() above; without clearing it
                // the loop would leave "dollardollar".
                page->searchField()->clear();
                page->searchField()->setFocus();
                for (QChar ch : QStringLiteral("dollar"))
                    page->searchField()->insert(QString(ch));
                // Raised by hand after the loop, so that whatever listens for edits gets the whole
                // word last.
                emit page->searchField()->textEdited(page->searchField()->text());
            },
            Qt::QueuedConnection);
        return page;
    });
}

QWidget *businessName()
{
    return over(QSize(640, 360), [](state::ProviderContainer &c) {
        return new home::BusinessNameScreen(c, [] {});
    });
}

QWidget *businessUse()
{
    return over(QSize(640, 520), [](state::ProviderContainer &c) {
        return new home::BusinessUseScreen(c, [] {});
    });
}

QWidget *tax()
{
    return over(QSize(640, 640),
                [](state::ProviderContainer &c) { return new home::TaxSettingsScreen(c, [] {}); });
}

QWidget *categories()
{
    return over(QSize(640, 720), [](state::ProviderContainer &c) {
        return new home::CategoriesColumnsScreen(c, [] {});
    });
}

QWidget *clearSpreadsheet()
{
    // The years are handed to the screen directly, since none of the values in over() holds them.
    // The list goes in before the selection, which names two of its three entries.
    return over(QSize(640, 720), [](state::ProviderContainer &c) {
        auto *page = new home::ClearSpreadsheetScreen(c, [] {});
        page->presentYears({QStringLiteral("FY2022-23"), QStringLiteral("FY2023-24"),
                            QStringLiteral("FY2024-25")});
        page->setSelected({QStringLiteral("FY2022-23"), QStringLiteral("FY2023-24")});
        return page;
    });
}

// Needs no provider scope: both dialogs get their content as arguments. They start without a
// parent and become children of w when they enter the layout, so deleting w deletes them too.
QWidget *clearDialogs()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(1000, 460);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    shell::AppDialog *confirm = home::buildClearConfirmDialog(
        nullptr, {QStringLiteral("FY2022-23"), QStringLiteral("FY2023-24")},
        home::ReceiptFileDestination::rubbish);
    auto *progress = new home::ClearProgressDialog(nullptr);
    // The year is the second of the two that the question beside it names, so the two dialogs read
    // as one run.
    progress->showProgress(home::MoveProgress{QStringLiteral("FY2023-24"), 2, 2,
                                              home::ClearPhase::movingFiles, 14, 38});
    // The cast gives both elements the same pointer type; a braced list of two different types
    // could not be looped over.
    for (shell::AppDialog *dialog : {confirm, static_cast<shell::AppDialog *>(progress)}) {
        // As plain child widgets the dialogs are drawn by main()'s single render() of w; as
        // windows of their own they would be missing from the picture.
        dialog->setWindowFlags(Qt::Widget);
        row->addWidget(dialog, 0, Qt::AlignTop);
    }
    return w;
}

} // namespace

// Each name is both the argument that selects a picture and its file name, so "currency" is
// written to currency.png and a repeated name would overwrite the earlier file. The builders are
// stored, not called: a widget is made only when main() reaches its entry.
std::vector<Shot> settingsPageShots()
{
    return {
        {QStringLiteral("currency"), QStringLiteral("Currency with the stored currency"),
         currency},
        {QStringLiteral("currency-list"), QStringLiteral("Currency with its list open on \"dollar\""),
         currencyList},
        {QStringLiteral("business-name"), QStringLiteral("Business Name"), businessName},
        {QStringLiteral("business-use"), QStringLiteral("Business % with four categories"),
         businessUse},
        {QStringLiteral("tax"), QStringLiteral("Tax set to VAT at 20%"), tax},
        {QStringLiteral("categories-columns"),
         QStringLiteral("Categories & Columns with four categories"), categories},
        {QStringLiteral("clear-spreadsheet"),
         QStringLiteral("Clear Spreadsheet with two of three years chosen"), clearSpreadsheet},
        {QStringLiteral("clear-dlg"),
         QStringLiteral("the clear question and the progress dialog"), clearDialogs},
    };
}

} // namespace screenshot
