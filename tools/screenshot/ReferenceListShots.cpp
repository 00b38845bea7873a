// Manage Merchants, a merchant's saved items, Manage Units and Merchant Detection over fixed
// lists (no workspace, no network), with the rename dialog and the merchant delete question.

#include "Gallery.h"

#include <home/settings/MerchantDetectionScreen.h>
#include <home/settings/ReferenceListScreens.h>
#include <intake/assistant/MerchantDetectionProviders.h>
#include <shell/AppProviders.h>
#include <shell/widgets/Dialogs.h>
#include <state/ProviderScope.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>

#include <QHBoxLayout>

namespace screenshot {

namespace {

// Takes the list by value, so the coroutine keeps its own copy and a temporary can be passed. It
// finishes without suspending, which makes the list available at once.
QCoro::Task<QStringList> listOf(QStringList list)
{
    co_return list;
}

// Ends normally with no workspace, which is a valid answer and not an error.
QCoro::Task<std::optional<workspace::AppWorkspace>> noWorkspace()
{
    co_return std::nullopt;
}

QCoro::Task<intake::MerchantDetectionSettings> detectionSettings()
{
    intake::MerchantDetectionSettings settings = intake::defaultMerchantDetectionSettings();
    // Keeps the first twelve default words, or all of them if there are fewer, so that the list
    // stays short enough for the picture.
    settings.stopWords = settings.stopWords.mid(0, 12);
    settings.requireWholeMatch = true;
    co_return settings;
}

// Gives the pages below one common set of fixed data. The overrides go into a scope, and the
// screen is then built from that scope's container, so what it reads comes from here.
QWidget *over(QSize size, std::function<QWidget *(state::ProviderContainer &)> build)
{
    std::vector<state::Override> o;
    o.push_back(workspace::workspaceProvider.overrideWith([](state::Ref) { return noWorkspace(); }));
    o.push_back(workspace::merchantNamesProvider.overrideWith([](state::Ref) {
        return listOf({QStringLiteral("Bunnings Warehouse"), QStringLiteral("Coles Express"),
                       QStringLiteral("Hillside Produce"), QStringLiteral("Mitre 10")});
    }));
    // This provider is chosen by merchant name, and the override holds for this name only.
    // savedItems has to ask for exactly the same text to get these three items.
    o.push_back(workspace::savedItemsProvider(QStringLiteral("Bunnings Warehouse"))
                    .overrideWith([](state::Ref) {
                        return listOf({QStringLiteral("Decking screws"),
                                       QStringLiteral("Pine sleepers"),
                                       QStringLiteral("Wood glue")});
                    }));
    o.push_back(workspace::unitNamesProvider.overrideWith([](state::Ref) {
        return listOf({QStringLiteral("Bags"), QStringLiteral("Bales"), QStringLiteral("Boxes"),
                       QStringLiteral("Each"), QStringLiteral("Kilograms"),
                       QStringLiteral("Litres")});
    }));
    o.push_back(intake::merchantDetectionSettingsProvider.overrideWith(
        [](state::Ref) { return detectionSettings(); }));
    state::ContainerOptions options;
    // With retries off, a provider that fails stays in its failed state and does not run again
    // while the picture is taken.
    options.retry = state::noRetry;
    auto *scope = new state::ProviderScope(options, std::move(o));
    scope->setFixedSize(size);
    // The scope has to exist before build is called, because the screen takes the scope's
    // container by reference.
    scope->setContent(build(scope->container()));
    return scope;
}

// The callback passed to the screen does nothing, as the picture leads nowhere else. The other
// screens below get the same kind of callback.
QWidget *merchants()
{
    return over(QSize(640, 560), [](state::ProviderContainer &c) {
        return new home::ManageMerchantsScreen(c, [] {}, nullptr);
    });
}

// Opens the items of the one merchant for which over supplies a list.
QWidget *savedItems()
{
    return over(QSize(640, 420), [](state::ProviderContainer &c) {
        return new home::SavedItemsScreen(c, QStringLiteral("Bunnings Warehouse"), [] {});
    });
}

QWidget *units()
{
    return over(QSize(640, 620),
                [](state::ProviderContainer &c) { return new home::ManageUnitsScreen(c, [] {}); });
}

// Reads the shortened settings from detectionSettings through the override in over.
QWidget *merchantDetection()
{
    return over(QSize(720, 900), [](state::ProviderContainer &c) {
        return new home::MerchantDetectionScreen(c, [] {});
    });
}

QWidget *dialogs()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(940, 280);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    // Both builders return the same pointer type, which the braced list needs to be looped over.
    // The row becomes the dialogs' parent.
    for (shell::AppDialog *dialog :
         {home::buildRenameDialog(nullptr, QStringLiteral("Rename merchant"),
                                  QStringLiteral("Coles Express")),
          home::buildMerchantDeleteDialog(nullptr, QStringLiteral("Coles Express"))}) {
        dialog->setWindowFlags(Qt::Widget);
        row->addWidget(dialog, 0, Qt::AlignTop);
    }
    return w;
}

} // namespace

// The page functions are listed without being called, so a scope and its screen are made only when
// a shot is built.
std::vector<Shot> referenceListShots()
{
    return {
        {QStringLiteral("merchants"), QStringLiteral("Manage Merchants with four merchants"),
         merchants},
        {QStringLiteral("saved-items"), QStringLiteral("a merchant's saved items"), savedItems},
        {QStringLiteral("units"), QStringLiteral("Manage Units"), units},
        {QStringLiteral("merchant-detection"),
         QStringLiteral("Merchant Detection with twelve ignored words"), merchantDetection},
        {QStringLiteral("reflist-dlg"),
         QStringLiteral("the rename dialog and the merchant delete question"), dialogs},
    };
}

} // namespace screenshot
