/*
 * Builds the page where a user gets a forwarding address, a matching Gmail filter and a button
 * that files waiting receipts. Storage, clipboard and browser access go through
 * EmailImportServices, a bundle of callables that emailImportServicesOf fills from the provider
 * container. The constructor creates the fixed widgets once and starts two independent loads, one
 * for the address and one for the filter preferences. Handlers and coroutines change member state
 * and then call refresh(), which redraws from it. The screen's coroutine methods that wait hold a
 * QPointer and test it after resuming, because the page can be closed in the meantime.
 */
#include "intake/email/EmailImportScreen.h"

#include "intake/email/InboundAddress.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/FileSaver.h>
#include <shell/AppProviders.h>
#include <shell/platform/UrlLauncher.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/settings/DriveSettings.h>
#include <workspace/settings/SettingsProviders.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace intake {

namespace {

// Stands in the search field until a stored choice replaces it, and stays there if nothing is
// stored or the load fails. Showing it saves nothing: preferences are written only after the user
// edits the field or switches a chip.
const QString kDefaultTerms = QStringLiteral("Tax, Receipt, Invoice, Order");

void logLine(const QString &line)
{
    shell::DiagnosticsLog::instance().append(line);
}

QString currentStack()
{
    return shell::stackExcerpt();
}

QFrame *card(QWidget *parent, const QString &name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QLabel *heading(const QString &text, QWidget *parent, qreal size = 1.15)
{
    auto *label = new QLabel(text, parent);
    label->setFont(shell::fontWithWeight(label->font(), 700, size));
    label->setWordWrap(true);
    return label;
}

QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Used for the query, the addresses and the confirmation link. Mouse selection is turned on so
// that the text can also be copied by hand.
QLabel *monospaced(const QString &text, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (bold)
        font.setBold(true);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

// The click is left unconnected; each caller wires it to the text that its own button copies.
QToolButton *copyButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(QStringLiteral("Copy"));
    button->setIcon(shell::makeIcon(shell::IconShape::Copy, shell::appTheme().primary));
    button->setAutoRaise(true);
    return button;
}

QWidget *progressRing(QWidget *parent, const QString &name)
{
    auto *ring = new QProgressBar(parent);
    ring->setObjectName(name);
    // An empty range of 0 to 0 makes QProgressBar show a busy animation instead of a percentage,
    // as the length of the wait is unknown.
    ring->setRange(0, 0);
    ring->setMaximumWidth(120);
    ring->setTextVisible(false);
    return ring;
}

} // namespace

// Zero and negative counts give an empty string, 1 gives "1 receipt waiting to be filed." and 3
// gives "3 receipts waiting to be filed."
QString waitingLine(int pending)
{
    if (pending <= 0)
        return QString();
    return QString::number(pending) + (pending == 1 ? QStringLiteral(" receipt") : QStringLiteral(" receipts"))
           + QStringLiteral(" waiting to be filed.");
}

// Yields true only if the dialog reports a confirmation. The options are a local of the coroutine,
// so they live in its frame until the dialog has been answered.
QCoro::Task<bool> confirmReminderDismissal(QWidget *context)
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Have you confirmed it in Gmail?");
    options.text = QStringLiteral(
        "Dismissing this only removes the reminder — it doesn't change anything on Gmail's side. "
        "If you haven't actually finished confirming it there yet, receipts sent to your address "
        "won't arrive, and you'd need to redo the Gmail filter setup to get a fresh confirmation "
        "link.");
    options.cancelLabel = QStringLiteral("Not yet");
    options.confirmLabel = QStringLiteral("Yes, dismiss");
    co_return co_await shell::showConfirmDialog(context, options);
}

// Connects the screen to the real application. The callables share ownership of the store but hold
// only a plain pointer to the container, so the container must outlive the returned services and
// every coroutine started from them.
EmailImportServices emailImportServicesOf(state::ProviderContainer &container)
{
    state::ProviderContainer *c = &container;
    std::shared_ptr<InboundReceiptStore> store = container.read(inboundReceiptStoreProvider);
    EmailImportServices s;
    s.getAddress = [store]() { return store->getAddress(); };
    s.setAddress = [store](QString name) { return store->setAddress(std::move(name)); };
    s.checkAvailable = [store](QString name) { return store->checkAddressAvailable(std::move(name)); };
    s.chooseAddress = [](QWidget *context, QString current,
                         AddressChooserDialog::AvailabilityCheck check) {
        return AddressChooserDialog::choose(context, std::move(current), std::move(check));
    };
    // An empty result means that no workspace is available; loadPreferences() in the screen then
    // keeps its defaults. The container pointer is used again after the first wait, so the
    // function object holding the capture must still exist at that point.
    s.loadPreferences = [c]() -> QCoro::Task<std::optional<workspace::EmailFilterPreferences>> {
        const std::optional<workspace::AppWorkspace> ws =
            co_await state::future(*c, workspace::workspaceProvider);
        if (!ws)
            co_return std::nullopt;
        // The settings object is built anew for each call, after the workspace has arrived, and
        // takes over both shared pointers. It lives in the coroutine frame until the read ends.
        std::shared_ptr<workspace::FilePropertyStore> properties =
            c->read(workspace::filePropertyStoreProvider);
        std::shared_ptr<workspace::DriveGateway> drive = c->read(workspace::driveGatewayProvider);
        workspace::DriveSettings settings(std::move(properties), std::move(drive));
        co_return co_await settings.readEmailFilterPreferences();
    };
    // Without a workspace the choice is dropped silently: the task ends normally, so the caller
    // sees no error and logs nothing.
    s.savePreferences = [c](QStringList types, QString terms) -> QCoro::Task<void> {
        const std::optional<workspace::AppWorkspace> ws =
            co_await state::future(*c, workspace::workspaceProvider);
        if (!ws)
            co_return;
        std::shared_ptr<workspace::FilePropertyStore> properties =
            c->read(workspace::filePropertyStoreProvider);
        std::shared_ptr<workspace::DriveGateway> drive = c->read(workspace::driveGatewayProvider);
        workspace::DriveSettings settings(std::move(properties), std::move(drive));
        co_await settings.writeEmailFilterPreferences(std::move(types), std::move(terms));
    };
    s.importNow = [c]() { return importPendingInboundReceipts(*c); };
    // The user id is read when the reminder is dismissed, not when the services are made, so a
    // change of user in between is respected. With nobody signed in, the call ends without
    // touching the store.
    s.clearConfirmation = [c, store]() -> QCoro::Task<void> {
        const std::optional<QString> uid = c->read(shell::signedInUserId);
        if (!uid)
            co_return;
        co_await store->clearConfirmation(*uid);
    };
    s.confirmDismissal = [](QWidget *context) { return confirmReminderDismissal(context); };
    s.openUrl = [](QUrl url) { return shell::UrlLauncher::launch(std::move(url)); };
    s.saveToDownloads = [](QByteArray bytes, QString name, QString mimeType) {
        return shell::FileSaver::saveBytesToDownloads(bytes, name, mimeType);
    };
    s.copyText = [](QString text) { QApplication::clipboard()->setText(text); };
    s.clock = [] { return QDateTime::currentDateTimeUtc(); };
    s.mail = mailServiceSettingsFromBuild();
    return s;
}

// The services argument has been moved from by the time the body runs, so the body reads
// m_services. The type list starts with every offered type, which matches the chips being created
// as selected.
EmailImportScreen::EmailImportScreen(state::ProviderContainer &container,
                                     EmailImportServices services, QWidget *parent)
    : QWidget(parent), m_container(container), m_services(std::move(services)),
      m_types(offeredMailFileTypes()), m_saveTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("emailImportScreen"));
    setAutoFillBackground(true);
    // Single shot together with a restart on each edit makes this a debounce: with a delay of d,
    // edits at 0 and d/2 lead to one save at 3d/2.
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(m_services.timings.saveDelay);
    QObject::connect(m_saveTimer, &QTimer::timeout, this, [this] { savePreferencesNow(); });

    auto *outer = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *back = shell::textButton(QStringLiteral("Back"), shell::IconShape::ArrowLeft, this);
    back->setObjectName(QStringLiteral("pageBack"));
    // The page does not navigate by itself. Back and history are passed on as signals, and the
    // owner of the screen decides what to show.
    QObject::connect(back, &QToolButton::clicked, this, &EmailImportScreen::backRequested);
    bar->addWidget(back);
    QLabel *title = heading(QStringLiteral("Import Receipts by Email"), this, 1.3);
    title->setObjectName(QStringLiteral("pageTitle"));
    bar->addWidget(title, 1);
    auto *history = new QToolButton(this);
    history->setObjectName(QStringLiteral("importHistoryButton"));
    history->setToolTip(QStringLiteral("Import history"));
    history->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    QObject::connect(history, &QToolButton::clicked, this, &EmailImportScreen::historyRequested);
    bar->addWidget(history);
    outer->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // The confirmation reminder.
    m_confirmCard = card(content, QStringLiteral("confirmCard"));
    {
        auto *v = new QVBoxLayout(m_confirmCard);
        v->addWidget(heading(QStringLiteral("Confirm email forwarding"), m_confirmCard));
        v->addWidget(paragraph(QStringLiteral("Your email provider needs a one-time confirmation "
                                              "before it will forward receipts here. Tap below "
                                              "to confirm it on this device."),
                               m_confirmCard));
        // Starts empty; refresh() fills it and shows it only for a link that the Confirm button
        // may not open.
        m_confirmLinkText = monospaced(QString(), m_confirmCard);
        m_confirmLinkText->setObjectName(QStringLiteral("confirmLinkText"));
        v->addWidget(m_confirmLinkText);
        auto *row = new QHBoxLayout;
        auto *confirm = new QPushButton(QStringLiteral("Confirm now"), m_confirmCard);
        confirm->setObjectName(QStringLiteral("confirmNow"));
        confirm->setDefault(true);
        QObject::connect(confirm, &QPushButton::clicked, this, [this] { confirmNow(); });
        auto *dismiss = shell::textButton(QStringLiteral("Dismiss"), std::nullopt, m_confirmCard);
        dismiss->setObjectName(QStringLiteral("confirmDismiss"));
        QObject::connect(dismiss, &QToolButton::clicked, this, [this] {
            shell::launchDetached(dismissReminder(), QStringLiteral("E-mail import: dismiss"));
        });
        row->addWidget(confirm);
        row->addWidget(dismiss);
        row->addStretch(1);
        v->addLayout(row);
    }
    column->addWidget(m_confirmCard);

    column->addWidget(heading(QStringLiteral("Step 1 — Your forwarding address"), content));
    column->addWidget(paragraph(
        QStringLiteral("Add the address below as a forwarding rule or filter in your email. "
                       "Receipts sent there land straight in \"Receipts To Be Processed\" — the "
                       "same place a WiFi scan or manual import goes."),
        content));
    // This layout and m_addressErrorArea stay empty here. refresh() puts the address card, loading
    // ring or error panel into them, so their place in the column is fixed now while their content
    // can change.
    m_addressArea = new QVBoxLayout;
    column->addLayout(m_addressArea);
    m_changingRing = progressRing(content, QStringLiteral("changingAddress"));
    column->addWidget(m_changingRing, 0, Qt::AlignHCenter);
    m_addressErrorArea = new QVBoxLayout;
    column->addLayout(m_addressErrorArea);

    column->addWidget(heading(QStringLiteral("Step 2 — Add it to Gmail"), content));
    column->addWidget(paragraph(
        QStringLiteral("Download a ready-made filter below and import it into Gmail in a couple "
                       "of clicks — or build the same filter by hand if you'd rather. Either way "
                       "it forwards matching receipts into the address above from now on."),
        content));
    column->addWidget(heading(QStringLiteral("File types"), content, 1.0));
    auto *chips = new QHBoxLayout;
    for (const QString &type : offeredMailFileTypes()) {
        auto *chip = new shell::SelectableChip(QLatin1Char('.') + type, true, {}, content);
        // The object name doubles as the key of the chip. chip() looks it up, and refresh() cuts
        // the prefix off by its length, so a changed prefix has to be changed in all three places.
        chip->setObjectName(QStringLiteral("fileType_") + type);
        chip->setOnChanged([this, type](bool selected) { setFileType(type, selected); });
        chip->setEnabled(false); // until the stored choice is in
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    column->addWidget(heading(QStringLiteral("Search terms (comma-separated)"), content, 1.0));
    m_terms = new QLineEdit(kDefaultTerms, content);
    m_terms->setObjectName(QStringLiteral("searchTerms"));
    // Disabled for the same reason as the chips: text typed before the load ends would be
    // overwritten by the stored terms.
    m_terms->setEnabled(false);
    // textEdited fires for user input only, not for setText(), so filling in the stored terms in
    // loadPreferences() does not cause a save. The query on screen follows each key at once; only
    // the write is delayed.
    QObject::connect(m_terms, &QLineEdit::textEdited, this, [this] {
        refresh();
        m_saveTimer->start(); // restarts: one save after the last key
    });
    column->addWidget(m_terms);

    auto *queryCard = card(content, QStringLiteral("queryCard"));
    {
        auto *v = new QVBoxLayout(queryCard);
        auto *row = new QHBoxLayout;
        m_queryText = monospaced(QString(), queryCard);
        m_queryText->setObjectName(QStringLiteral("queryText"));
        row->addWidget(m_queryText, 1);
        QToolButton *copy = copyButton(queryCard, QStringLiteral("copyQuery"));
        // The query is computed at the click, so it includes edits that have not been saved yet.
        QObject::connect(copy, &QToolButton::clicked, this, [this] {
            if (m_services.copyText)
                m_services.copyText(query());
            shell::showSnackMessage(this, QStringLiteral("Search copied — paste it into Gmail's search box."));
        });
        row->addWidget(copy);
        v->addLayout(row);
        v->addWidget(new QLabel(QStringLiteral("Forward it to"), queryCard));
        auto *forward = new QHBoxLayout;
        // The ellipsis is a placeholder that refresh() replaces as soon as an address is known.
        m_forwardAddress = monospaced(QStringLiteral("…"), queryCard, true);
        m_forwardAddress->setObjectName(QStringLiteral("forwardAddress"));
        forward->addWidget(m_forwardAddress, 1);
        m_forwardCopy = copyButton(queryCard, QStringLiteral("copyForwardAddress"));
        QObject::connect(m_forwardCopy, &QToolButton::clicked, this, [this] { copyAddress(); });
        forward->addWidget(m_forwardCopy);
        v->addLayout(forward);
    }
    column->addWidget(queryCard);

    m_download = new QPushButton(QStringLiteral("Download Gmail filter"), content);
    m_download->setObjectName(QStringLiteral("downloadFilter"));
    m_download->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    QObject::connect(m_download, &QPushButton::clicked, this, [this] {
        shell::launchDetached(downloadFilter(), QStringLiteral("E-mail import: filter download"));
    });
    column->addWidget(m_download, 0, Qt::AlignLeft);
    column->addWidget(paragraph(
        QStringLiteral("Downloads a ready-made filter file. In Gmail, go to Settings (the gear "
                       "icon) > See all settings > Filters and Blocked Addresses > Import "
                       "filters, choose the downloaded file, then click Create filters — no "
                       "manual filter-building needed. This only affects new emails going "
                       "forward — Gmail has no way to forward emails already in your inbox "
                       "through a filter."),
        content));
    auto *byHand = shell::textButton(QStringLiteral("Or build it by hand in Gmail"), std::nullopt, content);
    byHand->setObjectName(QStringLiteral("searchLink"));
    QObject::connect(byHand, &QToolButton::clicked, this, [this] { openSearchLink(); });
    column->addWidget(byHand, 0, Qt::AlignLeft);
    column->addWidget(paragraph(
        QStringLiteral("Opens Gmail with this search already run, for anyone who'd rather see "
                       "and build the filter themselves: click the filter icon at the right of "
                       "the search box → Create filter → Forward it to → your address above → "
                       "Create filter."),
        content));
    column->addWidget(heading(QStringLiteral("Step 3 — Confirm it (Gmail requires this once)"), content));
    column->addWidget(paragraph(
        QStringLiteral("Right after you create the filter, Gmail emails a one-time confirmation "
                       "to your new address — you don't need to go looking for it. A \"Confirm "
                       "email forwarding\" card will appear at the top of this screen on its "
                       "own, usually within a minute or two; tap Confirm now on it and you're "
                       "done. If nothing appears after a few minutes, re-open Gmail's filter "
                       "settings and re-create the filter to trigger a new one."),
        content));
    column->addWidget(heading(QStringLiteral("How this works"), content));
    column->addWidget(paragraph(
        QStringLiteral("Emailed receipts pass briefly through Brindlecourt's own servers so they "
                       "can be matched to your account and filed into your Google Drive — "
                       "usually within seconds, always by the next time you open the app. "
                       "They're deleted from our servers the moment that happens; nothing is "
                       "kept."),
        content));
    column->addStretch(1);

    // Later changes arrive through these two watches, each of which updates one member and
    // redraws. The previous value is not needed and is ignored.
    m_pendingWatch = m_container.listen(
        inboundPendingCountProvider, [this](const auto &, const auto &next) { showPending(next); });
    m_linkWatch = m_container.listen(inboundConfirmationLinkProvider,
                                     [this](const auto &, const auto &next) { showLink(next); });
    // Takes the values the providers already hold, so the first drawing shows them. A provider
    // without a value counts as no receipts and no link.
    m_pending = m_container.read(inboundPendingCountProvider).valueOrNone().value_or(0);
    // The value is itself optional, so two levels are flattened into one: "no value yet" and "a
    // value saying there is no link" both end as an empty m_link.
    m_link = m_container.read(inboundConfirmationLinkProvider).valueOrNone().value_or(std::nullopt);

    // Must come after all the widgets exist, because refresh() uses the card, labels and buttons
    // without null checks.
    refresh();
    // QCoro tasks start running at once and return here at their first real wait, so both loads
    // run side by side and neither depends on which finishes first.
    shell::launchDetached(loadAddress(), QStringLiteral("E-mail import: address"));
    shell::launchDetached(loadPreferences(), QStringLiteral("E-mail import: preferences"));
}

EmailImportScreen::~EmailImportScreen()
{
    // A save still waiting goes out now, so the last keys typed are kept.
    if (m_saveTimer->isActive()) {
        // The body of the destructor runs before Qt deletes the child objects, so the timer and
        // the text field can still be read here. The save takes its own copies and can finish
        // after the screen is gone.
        m_saveTimer->stop();
        savePreferencesNow();
    }
}

// Always derived from the current types and text rather than cached, so the displayed query, the
// copied one, the search link and the downloaded filter cannot drift apart.
QString EmailImportScreen::query() const
{
    return gmailSearchQuery(m_types, m_terms->text());
}

// Turns the stored address record into the full address text. Empty while no address is known,
// which callers use to turn off copying and downloading.
std::optional<QString> EmailImportScreen::addressText() const
{
    if (!m_address)
        return std::nullopt;
    return inboundAddress(*m_address);
}

// Returns null for a type that has no chip, so callers have to check the result.
shell::SelectableChip *EmailImportScreen::chip(const QString &type) const
{
    for (shell::SelectableChip *c : m_chips)
        if (c->objectName() == QStringLiteral("fileType_") + type)
            return c;
    return nullptr;
}

// Runs at start and again after a successful address change. Each run takes a number, and only the
// newest may write its result.
QCoro::Task<void> EmailImportScreen::loadAddress()
{
    QPointer<EmailImportScreen> self(this);
    // Example: the first load gets 1 and a reload gets 2. If the answer to load 1 arrives late, it
    // finds m_addressLoads at 2 and is dropped, so an old address cannot replace a newer one.
    const int load = ++m_addressLoads;
    m_addressState = AddressState::loading;
    refresh();
    std::optional<InboundReceiptAddress> address;
    std::exception_ptr error;
    try {
        address = co_await m_services.getAddress();
    } catch (...) {
        // Kept instead of being handled here, so that success and failure both pass the check
        // below before any member is touched.
        error = std::current_exception();
    }
    // The order of the test matters: self has to be checked first, since the counter belongs to a
    // screen that may no longer exist.
    if (!self || self->m_addressLoads != load)
        co_return;
    if (address) {
        // The address is set before the state changes to loaded. refresh() dereferences the
        // address in that state without a check and relies on this.
        self->m_address = address;
        self->m_addressState = AddressState::loaded;
    } else {
        self->m_address.reset();
        self->m_addressLoadError = error;
        self->m_addressLoadTrace = currentStack();
        self->m_addressState = AddressState::failed;
    }
    self->refresh();
}

// Fills in the stored types and terms, then unlocks the inputs. A missing choice and a failed read
// both leave the defaults in place.
QCoro::Task<void> EmailImportScreen::loadPreferences()
{
    QPointer<EmailImportScreen> self(this);
    std::optional<workspace::EmailFilterPreferences> stored;
    // A copy of the service: a coroutine lambda reads its captures from the function object
    // after each resumption, and the screen's own copy goes when the screen closes mid-load.
    const auto load = m_services.loadPreferences;
    try {
        stored = co_await load();
    } catch (...) {
        // The defaults stay; the stored choice is left as it is.
        logLine(QStringLiteral("Could not load email filter preferences: ")
                + shell::errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    if (stored) {
        // Duplicates are dropped and the stored order is kept. A stored type without a chip stays
        // in the list as well, so it still counts in the query and is written back by the next
        // save.
        self->m_types.clear();
        for (const QString &type : stored->fileTypes)
            if (!self->m_types.contains(type))
                self->m_types.append(type);
        self->m_terms->setText(stored->keywords);
    }
    // Set after a failed load too, so the page remains usable. The next edit then saves what is on
    // screen over the stored choice.
    self->m_preferencesLoaded = true;
    for (shell::SelectableChip *c : self->m_chips)
        c->setEnabled(true);
    self->m_terms->setEnabled(true);
    self->refresh();
}

// Called by a chip when its selection changes. Unlike typing, a click is a finished choice, so it
// is saved without the delay.
void EmailImportScreen::setFileType(const QString &type, bool chosen)
{
    // Before the stored choice is in, a save from here would replace it with the defaults.
    if (!m_preferencesLoaded)
        return;
    // Removing first means a type can occur only once. It also moves a reselected type to the end:
    // with [a, b], switching a off and on again gives [b, a], and the query is built from that
    // order.
    m_types.removeAll(type);
    if (chosen)
        m_types.append(type);
    refresh();
    savePreferencesNow();
}

// Starts the write and returns without waiting. A failure goes to the log only, so the user can
// keep editing undisturbed.
void EmailImportScreen::savePreferencesNow()
{
    if (!m_services.savePreferences)
        return;
    // The lambda has no captures; the callable, types and terms are parameters and so are kept in
    // the coroutine frame. That lets the write outlive both this function and the screen, which
    // the call from the destructor needs.
    auto save = [](std::function<QCoro::Task<void>(QStringList, QString)> write, QStringList types,
                   QString terms) -> QCoro::Task<void> {
        try {
            co_await write(std::move(types), std::move(terms));
        } catch (...) {
            logLine(QStringLiteral("Could not save email filter preferences: ")
                    + shell::errorText(std::current_exception()));
        }
    };
    shell::launchDetached(save(m_services.savePreferences, m_types, m_terms->text()),
                          QStringLiteral("E-mail import: save preferences"));
}

// A loading or failed count that carries no value is treated as 0, which hides the waiting row.
void EmailImportScreen::showPending(const state::AsyncValue<int> &pending)
{
    m_pending = pending.valueOrNone().value_or(0);
    refresh();
}

void EmailImportScreen::showLink(const state::AsyncValue<std::optional<QString>> &link)
{
    m_link = link.valueOrNone().value_or(std::nullopt);
    refresh();
}

// Redraws everything that depends on state and may be called at any time after construction. Fixed
// widgets are updated in place, while the address card and the error panel are thrown away and
// built again, so pointers to their children are valid only until the next call.
void EmailImportScreen::refresh()
{
    for (shell::SelectableChip *c : m_chips)
        c->setSelected(m_types.contains(c->objectName().mid(9)));
    m_queryText->setText(query());

    // An empty link string counts as no link, just like a missing one.
    const bool hasLink = m_link && !m_link->isEmpty();
    m_confirmCard->setVisible(hasLink);
    if (hasLink) {
        // The link is opened by a button only if openableConfirmationLink accepts it for the
        // configured mail settings. Otherwise the button is disabled and the link appears as
        // selectable text, leaving the decision to the user.
        const bool openable = openableConfirmationLink(*m_link, m_services.mail).has_value();
        m_confirmLinkText->setVisible(!openable);
        m_confirmLinkText->setText(QStringLiteral("Open this link yourself if you trust it: ")
                                   + *m_link);
        // Found by object name, without a null check, so the name has to match the one given in
        // the constructor.
        m_confirmCard->findChild<QPushButton *>(QStringLiteral("confirmNow"))->setEnabled(openable);
    }

    // The address card, rebuilt for its state.
    if (m_addressContent) {
        // This can run inside a click handler of a button in this very card, such as "Import now",
        // so the card must not be deleted on the spot. Deletion waits for the event loop, and
        // hiding keeps the old card from showing beside the new one until then.
        m_addressContent->hide();
        m_addressContent->deleteLater();
        m_addressContent = nullptr;
        // These point to children of the card that is going away. Cleared here, they stay null
        // unless the state below creates them again.
        m_waiting = nullptr;
        m_importButton = nullptr;
        m_importRing = nullptr;
        m_changeButton = nullptr;
    }
    // The scroll content, which is the parent of the confirmation card, also becomes the parent of
    // the rebuilt widgets.
    QWidget *parent = m_confirmCard->parentWidget();
    if (m_addressState == AddressState::loading) {
        m_addressContent = progressRing(parent, QStringLiteral("addressLoading"));
        m_addressArea->addWidget(m_addressContent, 0, Qt::AlignHCenter);
    } else if (m_addressState == AddressState::failed) {
        m_addressContent = new shell::ErrorPanel(QStringLiteral("Email Receipts In"),
                                                 m_addressLoadError, m_addressLoadTrace, nullptr,
                                                 parent);
        m_addressContent->setObjectName(QStringLiteral("addressLoadError"));
        m_addressArea->addWidget(m_addressContent);
    } else {
        QFrame *addressCard = card(parent, QStringLiteral("addressCard"));
        auto *v = new QVBoxLayout(addressCard);
        v->addWidget(new QLabel(QStringLiteral("Forward receipts to"), addressCard));
        auto *row = new QHBoxLayout;
        QLabel *address = monospaced(*addressText(), addressCard);
        address->setObjectName(QStringLiteral("addressText"));
        row->addWidget(address, 1);
        QToolButton *copy = copyButton(addressCard, QStringLiteral("copyAddress"));
        QObject::connect(copy, &QToolButton::clicked, this, [this] { copyAddress(); });
        row->addWidget(copy);
        m_changeButton = new QToolButton(addressCard);
        m_changeButton->setObjectName(QStringLiteral("changeAddress"));
        m_changeButton->setToolTip(QStringLiteral("Change address"));
        m_changeButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        m_changeButton->setAutoRaise(true);
        // The button is new on each redraw, so a change in progress has to be applied again here.
        m_changeButton->setEnabled(!m_changingAddress);
        QObject::connect(m_changeButton, &QToolButton::clicked, this, [this] {
            shell::launchDetached(changeAddress(), QStringLiteral("E-mail import: change address"));
        });
        row->addWidget(m_changeButton);
        v->addLayout(row);
        // The row depends on the count alone. If the count falls to 0 during an import, the ring
        // disappears with the row although m_importing is still set.
        if (m_pending > 0) {
            auto *waitingRow = new QHBoxLayout;
            m_waiting = new QLabel(waitingLine(m_pending), addressCard);
            m_waiting->setObjectName(QStringLiteral("waitingLine"));
            waitingRow->addWidget(m_waiting);
            // Ring and button exclude each other, so a second import cannot be started from the
            // card while one is running.
            if (m_importing) {
                m_importRing = progressRing(addressCard, QStringLiteral("importRing"));
                m_importRing->setMaximumWidth(40);
                waitingRow->addWidget(m_importRing);
            } else {
                m_importButton =
                    shell::textButton(QStringLiteral("Import now"), std::nullopt, addressCard);
                m_importButton->setObjectName(QStringLiteral("importNow"));
                QObject::connect(m_importButton, &QToolButton::clicked, this, [this] {
                    shell::launchDetached(importNow(), QStringLiteral("E-mail import: import now"));
                });
                waitingRow->addWidget(m_importButton);
            }
            waitingRow->addStretch(1);
            v->addLayout(waitingRow);
        }
        m_addressContent = addressCard;
        m_addressArea->addWidget(addressCard);
    }

    m_changingRing->setVisible(m_changingAddress);
    // Same replacement as for the address card. The panel has its own place below, so a failed
    // change leaves the address that is still in force visible above it.
    if (m_addressErrorPanel) {
        m_addressErrorPanel->hide();
        m_addressErrorPanel->deleteLater();
        m_addressErrorPanel = nullptr;
    }
    if (m_addressError) {
        m_addressErrorPanel = new shell::ErrorPanel(QStringLiteral("Email Receipts In"),
                                                    m_addressError, m_addressErrorTrace, nullptr,
                                                    parent);
        m_addressErrorPanel->setObjectName(QStringLiteral("addressChangeError"));
        m_addressErrorArea->addWidget(m_addressErrorPanel);
    }

    // Without an address the row shows the ellipsis, the copy button is hidden and the download is
    // disabled, because a filter needs a target to forward to.
    const std::optional<QString> forward = addressText();
    m_forwardAddress->setText(forward.value_or(QStringLiteral("…")));
    m_forwardCopy->setVisible(forward.has_value());
    m_download->setEnabled(forward.has_value());
}

// Serves both copy buttons, the one in the address card and the one in the query card. Does
// nothing while no address is known.
void EmailImportScreen::copyAddress()
{
    const std::optional<QString> address = addressText();
    if (!address)
        return;
    if (m_services.copyText)
        m_services.copyText(*address);
    shell::showSnackMessage(this, QStringLiteral("Address copied."));
}

// Asks for a new name, stores it and reloads the address. The current address stays in m_address
// until the reload answers, and it also stays if storing fails.
QCoro::Task<void> EmailImportScreen::changeAddress()
{
    if (!m_address || m_changingAddress)
        co_return;
    QPointer<EmailImportScreen> self(this);
    const QString current = m_address->token;
    const std::optional<QString> chosen =
        co_await m_services.chooseAddress(this, current, m_services.checkAvailable);
    // No choice or an empty one ends the method before any state has changed, so an earlier error
    // panel stays as it was.
    if (!self || !chosen || chosen->isEmpty())
        co_return;
    self->m_changingAddress = true;
    // An error from an earlier attempt is cleared before the new one starts, so its panel is gone
    // while the ring is showing.
    self->m_addressError = nullptr;
    self->m_addressErrorTrace.clear();
    self->refresh();
    try {
        (void)co_await self->m_services.setAddress(*chosen);
        // The screen may have been closed during the wait. The address has been stored by then,
        // and only the message and the reload are skipped.
        if (self) {
            shell::showSnackMessage(self, QStringLiteral("Address updated."));
            shell::launchDetached(self->loadAddress(), QStringLiteral("E-mail import: address"));
        }
    } catch (...) {
        if (self) {
            self->m_addressError = std::current_exception();
            self->m_addressErrorTrace = currentStack();
        }
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the ring stops and the change button is enabled
    // again in both cases.
    self->m_changingAddress = false;
    self->refresh();
}

// Files the waiting receipts and reports the outcome in a short message. The waiting count is not
// changed here; it follows through showPending().
QCoro::Task<void> EmailImportScreen::importNow()
{
    if (m_importing)
        co_return;
    QPointer<EmailImportScreen> self(this);
    // Set before the redraw, so that the card is rebuilt with the ring in place of the button
    // before the import begins.
    m_importing = true;
    refresh();
    try {
        const InboundImportResult result = co_await m_services.importNow();
        if (self)
            shell::showSnackMessage(self, importNowMessage(result));
    } catch (...) {
        if (self)
            shell::showSnackMessage(self, QStringLiteral("Import failed: ")
                                              + shell::errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    // Cleared after an error too, otherwise the ring would stay and the import could not be tried
    // again.
    self->m_importing = false;
    self->refresh();
}

// Nothing is awaited here, so the method runs to its end in one go and can use the screen
// directly, without a QPointer.
QCoro::Task<void> EmailImportScreen::downloadFilter()
{
    const std::optional<QString> address = addressText();
    if (!address)
        co_return;
    // A clock can be supplied to make the time in the file predictable; without one, the current
    // UTC time is used.
    const QDateTime now = m_services.clock ? m_services.clock() : QDateTime::currentDateTimeUtc();
    // Address and query are fixed in the file at this moment. Later edits on the page do not reach
    // it, so the user has to download and import a new filter for them.
    const QByteArray bytes = mailFilterFeed(*address, query(), m_services.mail, now).toUtf8();
    try {
        m_services.saveToDownloads(bytes, QString::fromLatin1(kMailFilterFileName),
                                   QStringLiteral("application/atom+xml"));
        shell::showSnackMessage(this, QStringLiteral("Downloaded — in Gmail, go to Settings > "
                                                     "Filters and Blocked Addresses > Import "
                                                     "filters to add it."));
    } catch (...) {
        shell::showSnackMessage(this, QStringLiteral("Couldn't save the filter file: ")
                                          + shell::errorText(std::current_exception()));
    }
    co_return;
}

// Checks the link again rather than relying on the button state, and opens the URL that this check
// returns. The reminder stays up afterwards until it is dismissed or the provider reports no link.
void EmailImportScreen::confirmNow()
{
    if (!m_link)
        return;
    const std::optional<QUrl> url = openableConfirmationLink(*m_link, m_services.mail);
    if (!url)
        return; // shown as text only
    shell::launchDetached(m_services.openUrl(*url), QStringLiteral("E-mail import: confirm"));
}

void EmailImportScreen::openSearchLink()
{
    shell::launchDetached(m_services.openUrl(gmailSearchLink(query(), m_services.mail)),
                          QStringLiteral("E-mail import: search link"));
}

// Success changes nothing on the page directly: the card disappears when showLink() receives an
// empty link. On failure the card stays, so the user can try again.
QCoro::Task<void> EmailImportScreen::dismissReminder()
{
    QPointer<EmailImportScreen> self(this);
    const bool yes = co_await m_services.confirmDismissal(this);
    // self is tested first, since the services belong to the screen. An unset clearConfirmation
    // ends the method just as a "Not yet" does.
    if (!self || !yes || !self->m_services.clearConfirmation)
        co_return;
    try {
        co_await self->m_services.clearConfirmation();
    } catch (...) {
        if (self)
            shell::showSnackMessage(self, QStringLiteral("Couldn't dismiss the reminder: ")
                                              + shell::errorText(std::current_exception()));
    }
}

} // namespace intake
