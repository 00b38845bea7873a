/*
 * Shows the Settings list: a card for each entry of settingsEntries(), one of them with a switch
 * for link sharing, and a version line at the foot. Position ties the parts together: a card, its
 * labels and its entry are matched by index, so the list needs the same order and length whatever
 * the config holds. A click goes through activate() to a page, or to a confirm dialog first. The
 * sharing switch shows the provider's value; a tap runs setLinkSharing(), which asks Drive for the
 * change, invalidates the provider and redraws through applySharing().
 */
#include "home/settings/SettingsScreen.h"

#include "home/HomePages.h"

#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/auth/StackText.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/DriveGateway.h>
#include <workspace/SharingProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <shell/BuildConfig.h>
#include <shell/RegionConfigProvider.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <state/Providers.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace home {

namespace {

using Kind = SettingsEntry::Kind;

// Used both as the subtitle of the sharing entry and as the text of the confirm dialog, so the
// user agrees to the same wording that the list shows.
const QString kSharingText = QStringLiteral(
    "Anyone with the link can view (not edit) every receipt in your Processed Receipts folder, "
    "across all financial years, including future ones. Turn it off anytime to revoke access.");

// A card row that reports a click anywhere on it.
class EntryCard : public QFrame
{
public:
    // The action comes in as a function, so the class needs no signal of its own. An empty
    // function is allowed, as both event handlers test it before calling.
    EntryCard(std::function<void()> onClick, QWidget *parent)
        : QFrame(parent), m_onClick(std::move(onClick))
    {
        setFrameShape(QFrame::StyledPanel);
        setCursor(Qt::PointingHandCursor);
        // Without a focus policy a plain frame can't be reached with the Tab key, and the key
        // handler below would get no events.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and only inside the card, so a press can still be called off by dragging
        // the pointer away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onClick)
            m_onClick();
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && m_onClick)
            m_onClick();
        else
            QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

QStyle::StandardPixmap glyphFor(const QString &icon)
{
    if (icon == QLatin1String("insect"))
        return QStyle::SP_MessageBoxWarning;
    if (icon == QLatin1String("delete sweep"))
        return QStyle::SP_TrashIcon;
    if (icon == QLatin1String("create new folder"))
        return QStyle::SP_FileDialogNewFolder;
    if (icon == QLatin1String("swap horizontal"))
        return QStyle::SP_BrowserReload;
    if (icon == QLatin1String("link"))
        return QStyle::SP_DriveNetIcon;
    return QStyle::SP_FileDialogDetailedView;
}

// An entry's icon as the Material Icons set names it ("travel explore" is "travel_explore").
QString namedIconFor(const QString &icon)
{
    // The two names handled here don't follow the rule of swapping spaces for underscores. The
    // others do, so "delete sweep" becomes "delete_sweep".
    if (icon == QLatin1String("insect"))
        return QStringLiteral("bug_report");
    if (icon == QLatin1String("swap horizontal"))
        return QStringLiteral("swap_horiz");
    return QString(icon).replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

// Lists the entries in the order they are shown. The config changes texts only, never which
// entries exist or where they stand, and activate() depends on that. Without a config the list is
// still complete, with default texts.
std::vector<SettingsEntry> settingsEntries(const std::optional<shell::RegionConfig> &config)
{
    // A missing config and an empty name both read as "Not set yet".
    const QString name = config && !config->businessName.isEmpty() ? config->businessName
                                                                   : QStringLiteral("Not set yet");
    const QString symbol = config ? config->currencySymbol : QStringLiteral("$");
    // The tax row takes the user's own word for the tax as its title: with the name "GST" the row
    // is called "GST", and with none it is called "Tax".
    const QString tax =
        config && !config->taxName.isEmpty() ? config->taxName : QStringLiteral("Tax");
    // Shortens the common case of an entry that opens a page. The title is a QString because some
    // titles are put together at run time, while the subtitles passed here are fixed texts.
    auto page = [](Destination d, const char *icon, QString title, const char *subtitle) {
        return SettingsEntry{Kind::page, d, QString::fromUtf8(icon), std::move(title),
                             QString::fromUtf8(subtitle)};
    };
    return {
        SettingsEntry{Kind::page, Destination::businessName, QStringLiteral("business"),
                      QStringLiteral("Business Name"), name},
        page(Destination::categories, "category", QStringLiteral("Categories"),
             "Categories are what you sort your expenses under in the spreadsheet. Add, remove, "
             "and reorder the ones you use."),
        page(Destination::merchantsAndItems, "storefront", QStringLiteral("Merchant and Items"),
             "Merchants are the businesses you buy from or sell to. Items are what was bought or "
             "sold with each one, saved automatically so you can pick from them again instead of "
             "retyping."),
        page(Destination::merchantDetection, "travel explore", QStringLiteral("Merchant Detection"),
             "Tune how OCR guesses which saved merchant a scanned receipt belongs to — ignore "
             "generic words, or require a full name match."),
        page(Destination::receiptAssistant, "auto awesome", QStringLiteral("Receipt Assistant"),
             "Remembers the category, item, and deductions you usually pick per merchant, and "
             "suggests new items it hasn't seen before."),
        page(Destination::clients, "contacts", QStringLiteral("Clients"),
             "Save a customer's address, email, and business number once and pick them from "
             "Create Invoice next time."),
        page(Destination::units, "straighten", QStringLiteral("Units"),
             "Units are what show up in the Quantity dropdown — e.g. Head, Bales, Litres. Add, "
             "rename, and remove the ones you use."),
        page(Destination::currency, "attach money",
             QStringLiteral("Currency (") + symbol + QLatin1Char(')'),
             "What every dollar figure in the app and on generated invoices/receipts is shown "
             "with."),
        page(Destination::tax, "receipt long", tax,
             "Track a tax on your receipts — e.g. GST, VAT, Sales Tax"),
        page(Destination::invoicing, "request quote", QStringLiteral("Invoicing"),
             "Your business details for the invoices you create — name, address, ABN/VAT/etc."),
        page(Destination::emailImport, "forward to inbox",
             QStringLiteral("Import Receipts by Email"),
             "Forward or filter receipt emails to your own address and they land straight in "
             "your inbox"),
        page(Destination::businessUse, "percent", QStringLiteral("Business %"),
             "Set a default business-use % per category to prefill the cashbook export's "
             "Business % row"),
        SettingsEntry{Kind::switchProject, Destination::switchProject,
                      QStringLiteral("swap horizontal"),
                      QStringLiteral("Switch to Existing Project"),
                      QStringLiteral("Point the app at another Drive folder that already has a "
                                     "project set up in it")},
        SettingsEntry{Kind::createProject, Destination::createProject,
                      QStringLiteral("create new folder"), QStringLiteral("Create New Project"),
                      QStringLiteral("Set up a brand-new, separate project in a new Drive "
                                     "folder")},
        page(Destination::clearSpreadsheet, "delete sweep", QStringLiteral("Clear Spreadsheet"),
             "Permanently delete a financial year's tab, and move its receipt files to Rubbish "
             "or back for re-processing"),
        SettingsEntry{Kind::sharingSwitch, Destination::settings, QStringLiteral("link"),
                      QStringLiteral("Share Processed Receipts folder"), kSharingText},
        page(Destination::diagnostics, "insect", QStringLiteral("Diagnostics"),
             "View, copy, download, or clear the on-device log"),
    };
}

QString settingsVersionLine(const QString &version, const QString &buildCommit)
{
    return QStringLiteral("Version ") + version + QStringLiteral(" (") + buildCommit.left(7) +
           QLatin1Char(')');
}

SettingsScreen::SettingsScreen(HomeContext context, PageClose close, QWidget *parent)
    : QWidget(parent), m_context(context), m_close(std::move(close))
{
    setObjectName(QStringLiteral("settingsScreen"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(pageHeader(this, QStringLiteral("Settings"), m_close));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(16, 8, 16, 16);
    list->setSpacing(8);

    // The provider's value may be missing, or present and itself empty. Both are turned into an
    // empty optional, which settingsEntries() answers with its default texts.
    const auto config = m_context.container->read(shell::regionConfigProvider).settledValue();
    const std::vector<SettingsEntry> entries =
        settingsEntries(config ? *config : std::optional<shell::RegionConfig>());
    for (int i = 0; i < int(entries.size()); ++i) {
        const SettingsEntry &entry = entries[size_t(i)];
        // The sharing card is a plain frame, so a click on its text does nothing and only the
        // switch reacts. The other cards capture the index by value and not the entry, because the
        // entries vector is gone once the constructor ends.
        QFrame *card = entry.kind == Kind::sharingSwitch
                           ? new QFrame(content)
                           : new EntryCard([this, i] { activate(i); }, content);
        card->setFrameShape(QFrame::StyledPanel);
        // Names count from 1, like entryRow(): the card at index 0 is "settingsEntry1".
        card->setObjectName(QStringLiteral("settingsEntry%1").arg(i + 1));
        auto *row = new QHBoxLayout;
        row->setContentsMargins(12, 10, 12, 10);
        if (entry.kind == Kind::sharingSwitch) {
            // The card is a column: the switch row, the busy bar, the error panel.
            m_sharingColumn = new QVBoxLayout(card);
            m_sharingColumn->setContentsMargins(0, 0, 0, 0);
            m_sharingColumn->addLayout(row);
        } else {
            card->setLayout(row);
        }
        auto *icon = new QLabel(card);
        icon->setProperty("iconName", entry.icon);
        const QString named = namedIconFor(entry.icon);
        const QIcon drawn = shell::namedIcon(named, palette().color(QPalette::WindowText));
        // Records which named icon was really drawn. It is empty when the lookup gave a null icon
        // and the standard glyph is shown in its place.
        icon->setProperty("namedIcon", drawn.isNull() ? QString() : named);
        icon->setPixmap((drawn.isNull() ? style()->standardIcon(glyphFor(entry.icon)) : drawn)
                            .pixmap(24, 24));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(entry.title, card);
        title->setObjectName(QStringLiteral("entryTitle"));
        title->setFont(shell::fontWithWeight(title->font(), 600));
        auto *subtitle = new QLabel(entry.subtitle, card);
        subtitle->setObjectName(QStringLiteral("entrySubtitle"));
        subtitle->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        if (entry.kind == Kind::sharingSwitch) {
            // The switch shows what Drive says (the provider); a tap asks for the change and
            // the provider's next value sets it.
            auto *toggle = new QCheckBox(card);
            toggle->setObjectName(QStringLiteral("sharingSwitch"));
            row->addWidget(toggle);
            m_sharingSwitch = toggle;
            // By the time clicked arrives, the box has already flipped. applySharing() sets it
            // back to the known state at once, and the wanted state travels on as the argument.
            // With sharing off, a tap passes true while the box goes back to unticked until Drive
            // has confirmed. The clicked signal isn't sent for setChecked(), so this doesn't call
            // itself.
            connect(toggle, &QCheckBox::clicked, this, [this](bool wanted) {
                applySharing();
                shell::launchDetached(setLinkSharing(wanted),
                                      QStringLiteral("Settings: link sharing"));
            });
            m_sharingBar = shell::buildBusyBar(QStringLiteral("sharingBar"), card);
            m_sharingBar->hide();
            m_sharingColumn->addWidget(m_sharingBar);
        } else {
            auto *chevron = new QLabel(QStringLiteral("›"), card);
            row->addWidget(chevron);
        }
        list->addWidget(card);
        // The three lists are filled in step, one element for each entry, so that an index means
        // the same entry in all of them.
        m_rows.push_back(card);
        m_titles.push_back(title);
        m_subtitles.push_back(subtitle);
    }
    auto *version =
        new QLabel(settingsVersionLine(QString::fromUtf8(shell::buildconfig::kAppVersion),
                                       QString::fromUtf8(shell::buildconfig::kBuildCommit)),
                   content);
    version->setObjectName(QStringLiteral("versionLine"));
    version->setAlignment(Qt::AlignCenter);
    list->addSpacing(8);
    list->addWidget(version);
    list->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    applyConfig(config ? *config : std::optional<shell::RegionConfig>());
    // The callback uses this, so the screen holds the subscription in a member. A new config only
    // rewrites texts through applyConfig(); no card is rebuilt, and the sharing state is left
    // alone.
    m_configSubscription = m_context.container->listen(
        shell::regionConfigProvider, [this](const auto &, const auto &next) {
            const auto value = next.settledValue();
            applyConfig(value ? *value : std::optional<shell::RegionConfig>());
        });
    m_sharingSubscription = m_context.container->listen(
        workspace::processedReceiptsSharedProvider,
        [this](const auto &, const auto &) { applySharing(); });
    (void)m_context.container->read(workspace::processedReceiptsSharedProvider);
    applySharing();
}

// Draws the sharing row from three things: the provider's value, the busy flag and the last error.
// It can be called at any time and as often as needed, since it sets everything anew and doesn't
// build on what was shown before.
void SettingsScreen::applySharing()
{
    if (!m_sharingSwitch)
        return;
    const state::AsyncValue<bool> shared =
        m_context.container->read(workspace::processedReceiptsSharedProvider);
    // An older value may still be at hand during a reload or after an error, but it is not used:
    // the state counts as unknown until a fresh value is there.
    const std::optional<bool> loaded =
        shared.isLoading() || shared.hasError() ? std::nullopt : shared.valueOrNone();
    // Unknown is shown as unticked and, by the next line, disabled. That tells it apart from a
    // known "off", which is unticked but can be tapped.
    m_sharingSwitch->setChecked(loaded.value_or(false));
    m_sharingSwitch->setEnabled(!m_sharingBusy && loaded.has_value());
    m_sharingBar->setVisible(m_sharingBusy);
    // The panel is made afresh for each call, so the old one is deleted first to avoid a pile of
    // panels. Deleting a null pointer does nothing, which covers the first call.
    delete m_sharingPanel;
    m_sharingPanel = nullptr;
    if (m_sharingError) {
        m_sharingPanel = new shell::ErrorPanel(QStringLiteral("Share Processed Receipts folder"),
                                               m_sharingError, m_sharingStack, nullptr,
                                               m_sharingSwitch->parentWidget());
        m_sharingPanel->setObjectName(QStringLiteral("sharingError"));
        m_sharingColumn->addWidget(m_sharingPanel);
    }
}

// Asks Drive to turn link sharing on or off and reports the result in the row. It leaves quietly
// when no workspace is loaded, when the workspace has no Processed Receipts folder, or when a
// change is already running.
QCoro::Task<void> SettingsScreen::setLinkSharing(bool enable)
{
    QPointer<SettingsScreen> guard(this);
    state::ProviderContainer &container = *m_context.container;
    const auto value = container.read(workspace::workspaceProvider).settledValue();
    if (!value || !*value)
        co_return;
    const workspace::AppWorkspace ws = **value;
    if (!ws.subfolderIds.contains(workspace::kProcessedReceiptsFolder))
        co_return;
    // The folder id is copied before the dialog opens, so the change applies to the folder that
    // was current at the tap, even if the workspace changes while the question is on screen.
    const QString folder = ws.subfolderIds.value(workspace::kProcessedReceiptsFolder);
    if (m_sharingBusy)
        co_return;
    // Only turning sharing on is asked about, since that is what opens the receipts to others.
    // Turning it off goes ahead directly.
    if (enable) {
        shell::ConfirmOptions confirm;
        confirm.title = QStringLiteral("Share Processed Receipts folder?");
        confirm.text = kSharingText;
        confirm.confirmLabel = QStringLiteral("Share folder");
        const bool yes = co_await shell::showConfirmDialog(this, confirm);
        if (!yes || !guard)
            co_return;
        // Checked a second time because the dialog was awaited, and another change may have
        // started while it was open.
        if (m_sharingBusy)
            co_return;
    }
    // Set before the first Drive call and cleared only at the end, so the switch stays disabled
    // through the change and the read that follows. The error of the previous attempt is cleared
    // here too, and applySharing() removes its panel.
    m_sharingBusy = true;
    m_sharingError = nullptr;
    m_sharingStack.clear();
    applySharing();
    // The shared pointer keeps the gateway alive across the awaits, even if the provider lets go
    // of it in the meantime.
    std::shared_ptr<workspace::DriveGateway> drive =
        container.read(workspace::driveGatewayProvider);
    std::exception_ptr failure;
    QString stack;
    try {
        // Turning off removes every "anyone" permission and confirms by a fresh read that
        // none is left; a folder still shared fails with a message that says so.
        if (enable)
            co_await drive->shareWithAnyoneAsReader(folder);
        else
            co_await drive->revokeAnyoneAccess(folder);
    } catch (...) {
        failure = std::current_exception();
        stack = shell::auth::currentStackText();
    }
    // Done after a failure as well, because the call may have changed something before it failed,
    // and the switch should show what Drive says. It also comes before the test of the guard, so
    // the provider is refreshed even if the screen has been closed.
    container.invalidate(workspace::processedReceiptsSharedProvider);
    if (!failure) {
        try {
            // Success is announced only after the new state has been read. If this read fails, the
            // error is shown in the row just like a failed change. After a failed change the read
            // isn't awaited, so the first error is the one that is kept.
            co_await state::future(container, workspace::processedReceiptsSharedProvider);
        } catch (...) {
            failure = std::current_exception();
            stack = shell::auth::currentStackText();
        }
    }
    // From here on members are used and a message is shown, both of which need the screen to be
    // still there.
    if (!guard)
        co_return;
    if (failure) {
        m_sharingError = failure;
        m_sharingStack = stack;
    } else {
        shell::showSnackMessage(this, enable ? QStringLiteral("Done — anyone with the link can "
                                                              "now view Processed Receipts.")
                                             : QStringLiteral("Done — the link no longer grants "
                                                              "access."));
    }
    // Cleared before the redraw, because applySharing() reads the flag to decide on the switch and
    // the bar.
    m_sharingBusy = false;
    applySharing();
}

// Takes the number counted from 1: entryRow(1) is the Business Name card. Zero, negative numbers
// and numbers past the last card give nullptr.
QWidget *SettingsScreen::entryRow(int number) const
{
    if (number < 1 || number > int(m_rows.size()))
        return nullptr;
    return m_rows[size_t(number - 1)];
}

void SettingsScreen::applyConfig(const std::optional<shell::RegionConfig> &config)
{
    const std::vector<SettingsEntry> entries = settingsEntries(config);
    // Rewrites the texts in place by index. The loop stops at the shorter of the two lists, so it
    // can't run past the labels that exist.
    for (size_t i = 0; i < entries.size() && i < m_titles.size(); ++i) {
        m_titles[i]->setText(entries[i].title);
        m_subtitles[i]->setText(entries[i].subtitle);
    }
}

// Expects an index handed out by the constructor's loop and doesn't check its range. Page entries
// open at once, while the two project entries first ask for confirmation.
void SettingsScreen::activate(int index)
{
    // The kind and the destination don't depend on the config, so the list can be built without
    // one. Index 12 is the switch-project entry in either case.
    const std::vector<SettingsEntry> entries = settingsEntries(std::nullopt);
    const SettingsEntry &entry = entries[size_t(index)];
    switch (entry.kind) {
    case Kind::page:
        launchDetachedOpen(entry.destination);
        return;
    case Kind::switchProject:
        shell::launchDetached(confirmSwitchProject(), QStringLiteral("Settings: switch project"));
        return;
    case Kind::createProject:
        shell::launchDetached(confirmCreateProject(), QStringLiteral("Settings: create project"));
        return;
    case Kind::sharingSwitch:
        return; // the switch itself reacts
    }
}

void SettingsScreen::launchDetachedOpen(Destination destination)
{
    shell::launchDetached(openDestination(destination, m_context),
                          QStringLiteral("Settings: open page"));
}

namespace {

// Opens the destination only after a yes, and only if the screen is still there. The context and
// the options are taken by value, so they live in the coroutine's own frame and remain valid while
// the dialog is open.
QCoro::Task<void> confirmThenOpen(QWidget *screen, HomeContext context,
                                  shell::ConfirmOptions options, Destination destination)
{
    shell::ScreenGuard guard(screen);
    const bool yes = co_await shell::showConfirmDialog(screen, std::move(options));
    if (!yes || !guard)
        co_return;
    co_await openDestination(destination, context);
}

// The closing sentences of both project dialogs, kept in one place so that switching and creating
// make the same promise about the current project.
const QString kNothingChanges = QStringLiteral(
    "Nothing about your current project changes; it stays exactly as it is in Drive, just no "
    "longer the active one — on any device signed into this account, not just this one.");

} // namespace

QCoro::Task<void> SettingsScreen::confirmSwitchProject()
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Switch project?");
    options.text = QStringLiteral("You'll pick a different Google Drive folder that already has a "
                                  "project set up in it. ") +
                   kNothingChanges;
    options.confirmLabel = QStringLiteral("Continue");
    // Awaited and not launched, so this task lasts until the destination's own task has finished,
    // and an exception from it reaches the launchDetached() call in activate().
    co_await confirmThenOpen(this, m_context, std::move(options), Destination::switchProject);
}

QCoro::Task<void> SettingsScreen::confirmCreateProject()
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Create a new project?");
    options.text = QStringLiteral("You'll pick (or create) a Google Drive folder to set up a "
                                  "brand-new, empty project in — separate categories, receipts, "
                                  "and everything else, starting fresh. ") +
                   kNothingChanges;
    options.confirmLabel = QStringLiteral("Continue");
    co_await confirmThenOpen(this, m_context, std::move(options), Destination::createProject);
}

// The screen is created without a parent, so the caller takes ownership of it. It keeps its own
// copy of the context, but the container the context points to has to stay valid for as long as
// the screen is used.
QWidget *buildSettingsPage(const HomeContext &context, PageClose close)
{
    return new SettingsScreen(context, std::move(close));
}

} // namespace home
