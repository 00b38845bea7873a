/*
 * Builds a page with two cards, one for a generated cashbook spreadsheet and one for the folder of
 * processed receipts, and runs their download, link and open actions. A button or a public call
 * wraps a steps coroutine in runCardAction, which marks the card busy, waits, and puts a failure
 * on the card. Steps throw ShareCancelled to end quietly. The page can be destroyed during any
 * wait, so the coroutines hold QPointers and test them before using the page again. Until the
 * workspace provider has a settled value, a loading indicator replaces the cards.
 */
#include "home/sharing/ShareDownloadScreen.h"

#include "home/sharing/BulkDownload.h"
#include "home/HomePages.h"

#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/FileSaver.h>
#include <shell/RegionConfigProvider.h>
#include <shell/auth/ExternalUrl.h>
#include <shell/auth/StackText.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/SharingProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookExport.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/settings/DriveSettings.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <QCoro/QCoroTimer>

namespace home {

namespace {

const QString kXlsxMimeType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
// Shown by ensureFolderShared() before the folder is opened to anyone with the link.
const QString kFolderShareText = QStringLiteral(
    "Anyone with the link can view (not edit) every receipt in your Processed Receipts folder, "
    "across all financial years, including future ones. Turn it off anytime to revoke access.");

// A simple chooser: one option per entry; none when dismissed.
QCoro::Task<std::optional<int>> chooseOne(QWidget *context, QString title, QStringList options)
{
    QPointer<shell::AppDialog> dialog = new shell::AppDialog(context, title);
    dialog->setObjectName(QStringLiteral("chooserDialog"));
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QPushButton(options[i], dialog);
        option->setFlat(true);
        dialog->body()->addWidget(option);
        shell::AppDialog *d = dialog;
        // Results start at 100 to stay clear of QDialog's own codes, Rejected (0) and Accepted
        // (1). The third option has i = 2 and closes with 102, which is turned back into 2 below.
        QObject::connect(option, &QPushButton::clicked, d, [d, i] { d->done(100 + i); });
    }
    const int result = co_await shell::runDialog(dialog);
    // Closing the dialog without picking gives a result outside the option range and so nullopt. A
    // returned index is therefore valid for the options passed in.
    if (result < 100 || result >= 100 + options.size())
        co_return std::nullopt;
    const int chosen = result - 100;
    co_return chosen;
}

// Takes a snapshot: the result is a copy, so a coroutine can keep using it across waits even if
// the provider changes meanwhile.
std::optional<workspace::AppWorkspace> settledWorkspace(state::ProviderContainer &container)
{
    const auto value = container.read(workspace::workspaceProvider).settledValue();
    if (!value)
        return std::nullopt;
    return *value;
}

void putOnClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

ShareDownloadTimings &shareDownloadTimings()
{
    // One instance for the whole process, handed out by reference, so a changed delay applies to
    // the next wait that reads it.
    static ShareDownloadTimings timings;
    return timings;
}

QString sheetsEditUrl(const QString &spreadsheetId)
{
    return QStringLiteral("https://docs.google.com/spreadsheets/d/") + spreadsheetId +
           QStringLiteral("/edit");
}

QString sheetsShareUrl(const QString &spreadsheetId)
{
    return sheetsEditUrl(spreadsheetId) + QStringLiteral("?usp=sharing");
}

QString driveFolderUrl(const QString &folderId)
{
    return QStringLiteral("https://drive.google.com/drive/folders/") + folderId;
}

// ---- the card ----

ShareCard::ShareCard(const QString &title, const QString &text, QWidget *parent)
    : QFrame(parent), m_title(title)
{
    setFrameShape(QFrame::StyledPanel);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    auto *heading = new QLabel(title, this);
    heading->setFont(shell::fontWithWeight(heading->font(), 600));
    auto *body = new QLabel(text, this);
    body->setWordWrap(true);
    m_column->addWidget(heading);
    m_column->addWidget(body);
    // addAction() finds this row by position: heading 0, text 1, row 2. Inserting anything above
    // it in the column means changing that index too.
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("actions"));
    m_column->addLayout(row);
    m_bar = shell::buildBusyBar(QStringLiteral("busyBar"), this);
    m_column->addWidget(m_bar);
    m_phase = new QLabel(this);
    m_phase->setObjectName(QStringLiteral("phase"));
    m_column->addWidget(m_phase);
    refresh();
}

QPushButton *ShareCard::addAction(const QString &label, const QString &objectName, bool filled)
{
    auto *button = new QPushButton(label, this);
    button->setObjectName(objectName);
    if (filled)
        shell::setButtonKind(button, shell::ButtonKind::Gradient);
    static_cast<QHBoxLayout *>(m_column->itemAt(2)->layout())->addWidget(button);
    m_buttons.append(button);
    // Gives the new button the card's present state, so one added to a busy or unavailable card
    // starts disabled.
    refresh();
    return button;
}

void ShareCard::setBusy(bool busy)
{
    m_busy = busy;
    // The text is dropped at the end of an action so that the next one does not open with an old
    // phase.
    if (!busy)
        m_phase->clear();
    refresh();
}

// Replaces the panel instead of updating it: the old one is deleted, and a new one is added at the
// bottom of the card if there is an error. A null error therefore just clears the card.
void ShareCard::setError(std::exception_ptr error, QString stack)
{
    m_error = std::move(error);
    m_stack = std::move(stack);
    delete m_panel;
    m_panel = nullptr;
    if (m_error) {
        m_panel = new shell::ErrorPanel(m_title, m_error, m_stack, nullptr, this);
        m_panel->setObjectName(QStringLiteral("cardError"));
        m_column->addWidget(m_panel);
    }
}

// Kept apart from the busy flag, so the end of an action does not enable the buttons of a card
// that has become unavailable.
void ShareCard::setAvailable(bool available)
{
    m_available = available;
    refresh();
}

void ShareCard::setPhase(const QString &text)
{
    m_phase->setText(text);
    // A phase is visible only during an action, so setBusy(true) has to come before the first
    // text.
    m_phase->setVisible(m_busy && !text.isEmpty());
}

void ShareCard::refresh()
{
    // The one place where buttons, bar and phase are derived from the two flags; the setters
    // change a flag and call this.
    for (QPushButton *b : m_buttons)
        b->setEnabled(!m_busy && m_available);
    m_bar->setVisible(m_busy);
    m_phase->setVisible(m_busy && !m_phase->text().isEmpty());
}

// ---- the screen ----

ShareDownloadScreen::ShareDownloadScreen(state::ProviderContainer &container, PageClose close,
                                         QWidget *parent)
    : QWidget(parent), m_container(container), m_close(std::move(close))
{
    setObjectName(QStringLiteral("shareDownloadScreen"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(pageHeader(this, QStringLiteral("Share & Download"), m_close));
    // The pages are told apart by index: loading is added first and becomes 0, the cards become 1.
    // showsProgress() and applyWorkspace() depend on that order.
    m_stack = new QStackedLayout;
    outer->addLayout(m_stack, 1);

    auto *loading = new QWidget(this);
    auto *loadingColumn = new QVBoxLayout(loading);
    QProgressBar *circle = shell::buildLoadingIndicator(QStringLiteral("workspaceLoading"), loading,
                                                        shell::LoadingSize::Page);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(circle, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    m_stack->addWidget(loading);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *centre = new QHBoxLayout(content);
    auto *cards = new QWidget(content);
    cards->setMaximumWidth(700);
    auto *list = new QVBoxLayout(cards);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(12);
    centre->addWidget(cards);
    m_cashbook = new ShareCard(
        QStringLiteral("Cashbook"),
        QStringLiteral("A fresh cashbook conversion for whichever financial year you pick — "
                       "regenerated every time so it always reflects your latest receipts."),
        cards);
    m_cashbook->setObjectName(QStringLiteral("cashbookCard"));
    m_receipts = new ShareCard(QStringLiteral("Processed Receipts"),
                               QStringLiteral("Every receipt already filed, across all financial "
                                              "years."),
                               cards);
    m_receipts->setObjectName(QStringLiteral("receiptsCard"));
    list->addWidget(m_cashbook);
    list->addWidget(m_receipts);
    list->addStretch(1);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);

    auto wire = [this](ShareCard *card, const QString &label, const QString &name, bool filled,
                       QStyle::StandardPixmap icon, Action action) {
        QPushButton *b = card->addAction(label, name, filled);
        b->setIcon(style()->standardIcon(icon));
        // The action is captured by value because wire and its arguments are gone by the time of
        // the click, and launch() receives a fresh copy for each click.
        connect(b, &QPushButton::clicked, this,
                [this, card, action, label] { launch(card, action, label); });
    };
    wire(m_cashbook, QStringLiteral("Download"), QStringLiteral("cashbookDownload"), true,
         QStyle::SP_ArrowDown, [this] { return cashbookDownloadSteps(); });
    wire(m_cashbook, QStringLiteral("Copy link"), QStringLiteral("cashbookCopyLink"), false,
         QStyle::SP_DriveNetIcon, [this] { return cashbookLinkSteps(); });
    wire(m_cashbook, QStringLiteral("Open in Sheets"), QStringLiteral("cashbookOpen"), false,
         QStyle::SP_DialogOpenButton, [this] { return openInSheetsSteps(); });
    wire(m_receipts, QStringLiteral("Download"), QStringLiteral("receiptsDownload"), true,
         QStyle::SP_ArrowDown, [this] { return bulkDownloadSteps(); });
    wire(m_receipts, QStringLiteral("Copy link"), QStringLiteral("receiptsCopyLink"), false,
         QStyle::SP_DriveNetIcon, [this] { return folderLinkSteps(); });
    wire(m_receipts, QStringLiteral("Email link"), QStringLiteral("receiptsEmailLink"), false,
         QStyle::SP_FileIcon, [this] { return emailLinkSteps(); });
    wire(m_receipts, QStringLiteral("Open in Drive"), QStringLiteral("receiptsOpen"), false,
         QStyle::SP_DialogOpenButton, [this] { return openInDriveSteps(); });

    // Shows the state the provider has now; the listener below takes care of later changes. Both
    // need the stack and the receipts card to exist already.
    applyWorkspace();
    m_workspaceSubscription = m_container.listen(
        workspace::workspaceProvider, [this](const auto &, const auto &) { applyWorkspace(); });
    // Start the load when nobody has yet.
    (void)m_container.read(workspace::workspaceProvider);
}

bool ShareDownloadScreen::showsProgress() const
{
    return m_stack->currentIndex() == 0;
}

// Runs at construction and on each provider change. If the workspace stops being settled the page
// returns to the loading indicator, and the receipts card is disabled whenever its folder is
// unknown.
void ShareDownloadScreen::applyWorkspace()
{
    const std::optional<workspace::AppWorkspace> ws = settledWorkspace(m_container);
    m_stack->setCurrentIndex(ws ? 1 : 0);
    m_receipts->setAvailable(folderId().has_value());
}

// Gives nullopt both while the workspace is not settled and when it has no entry for the receipts
// folder.
std::optional<QString> ShareDownloadScreen::folderId() const
{
    const std::optional<workspace::AppWorkspace> ws = settledWorkspace(m_container);
    if (!ws || !ws->subfolderIds.contains(workspace::kProcessedReceiptsFolder))
        return std::nullopt;
    return ws->subfolderIds.value(workspace::kProcessedReceiptsFolder);
}

void ShareDownloadScreen::launch(ShareCard *card, Action action, const QString &origin)
{
    // Nobody awaits the task of a click, so it is launched detached, with the button's label to
    // identify it. Errors thrown by the steps have by then been caught in runCardAction().
    shell::launchDetached(runCardAction(card, std::move(action)),
                          QStringLiteral("Share & Download: ") + origin);
}

// Common frame for the actions of both cards. The checks at the top repeat what the disabled
// buttons already enforce, because the public calls further down do not go through a button.
QCoro::Task<void> ShareDownloadScreen::runCardAction(ShareCard *card, Action action)
{
    if (card == m_receipts && !folderId())
        co_return;
    if (card->busy())
        co_return;
    QPointer<ShareCard> guard(card);
    // Set before the first wait, so a second start finds the card busy and returns at once. The
    // error of the previous attempt is removed at the same time.
    card->setBusy(true);
    card->setError(nullptr, QString());
    // The failure is kept and shown after the try block, so that success, cancel and error all
    // pass the same check that the card still exists.
    std::exception_ptr failure;
    QString stack;
    try {
        co_await action();
    } catch (const ShareCancelled &) {
    } catch (...) {
        failure = std::current_exception();
        stack = shell::auth::currentStackText();
    }
    if (!guard)
        co_return;
    if (failure)
        card->setError(failure, stack);
    // Reached on success, cancel and error alike; without it the card's buttons would stay
    // disabled.
    card->setBusy(false);
}

QCoro::Task<void> ShareDownloadScreen::runCardSteps(ShareCard *card, Steps steps)
{
    // Turns the member function into the Action that runCardAction() expects, so these calls get
    // the same busy, cancel and error handling as the buttons.
    Action action = [this, steps] { return (this->*steps)(); };
    co_await runCardAction(card, std::move(action));
}

// This call and the six after it run the same steps as the buttons but return the task, so a
// caller can wait for the end. A failure of the steps appears on the card and is not thrown to the
// caller.
QCoro::Task<void> ShareDownloadScreen::downloadCashbook()
{
    return runCardSteps(m_cashbook, &ShareDownloadScreen::cashbookDownloadSteps);
}
QCoro::Task<void> ShareDownloadScreen::copyCashbookLink()
{
    return runCardSteps(m_cashbook, &ShareDownloadScreen::cashbookLinkSteps);
}
QCoro::Task<void> ShareDownloadScreen::openInSheets()
{
    return runCardSteps(m_cashbook, &ShareDownloadScreen::openInSheetsSteps);
}
QCoro::Task<void> ShareDownloadScreen::downloadProcessedReceipts()
{
    return runCardSteps(m_receipts, &ShareDownloadScreen::bulkDownloadSteps);
}
QCoro::Task<void> ShareDownloadScreen::copyFolderLink()
{
    return runCardSteps(m_receipts, &ShareDownloadScreen::folderLinkSteps);
}
QCoro::Task<void> ShareDownloadScreen::emailFolderLink()
{
    return runCardSteps(m_receipts, &ShareDownloadScreen::emailLinkSteps);
}
QCoro::Task<void> ShareDownloadScreen::openInDrive()
{
    return runCardSteps(m_receipts, &ShareDownloadScreen::openInDriveSteps);
}

// Returns nullopt when there is no year or the chooser is dismissed, and throws ShareCancelled
// when the page has gone. The callers turn nullopt into ShareCancelled, so either way the card
// shows no error.
QCoro::Task<std::optional<QString>> ShareDownloadScreen::pickFinancialYear(QString cashbookId)
{
    QPointer<ShareDownloadScreen> guard(this);
    std::shared_ptr<workspace::CashbookService> cashbook =
        m_container.read(workspace::cashbookServiceProvider);
    const QStringList years = co_await cashbook->listYearTabs(cashbookId);
    if (!guard)
        throw ShareCancelled{};
    if (years.isEmpty()) {
        co_await shell::showMessageDialog(this, QStringLiteral("Nothing to share yet"),
                                          QStringLiteral("No financial years yet — add a receipt "
                                                         "first."));
        co_return std::nullopt;
    }
    // With a single year there is nothing to ask, so it is returned without a dialog.
    if (years.size() == 1) {
        const QString only = years.front();
        co_return only;
    }
    const std::optional<int> chosen =
        co_await chooseOne(this, QStringLiteral("Which financial year?"), years);
    if (!chosen)
        co_return std::nullopt;
    // The index refers to the same list that was passed to chooseOne(), which returns only indexes
    // within it.
    const QString year = years[*chosen];
    co_return year;
}

QCoro::Task<std::optional<SharedCashbook>>
ShareDownloadScreen::generateShareableCashbook(QString financialYear)
{
    // Throws ShareCancelled if the page vanishes during a wait. It returns nullopt if the
    // workspace or region settings are not ready, or if the year has nothing to export; callers
    // then stop without an error.
    QPointer<ShareDownloadScreen> guard(this);
    const std::optional<workspace::AppWorkspace> ws = settledWorkspace(m_container);
    const auto configValue = m_container.read(shell::regionConfigProvider).settledValue();
    // configValue is an optional within an optional: the outer one is empty until the provider
    // settles, the inner one when it settled without a configuration. Both must be filled before
    // the double dereference below.
    if (!ws || !configValue || !*configValue)
        co_return std::nullopt;
    const workspace::CashbookExportOptions options =
        co_await state::future(m_container, workspace::cashbookExportOptionsProvider);
    if (!guard)
        throw ShareCancelled{};
    workspace::CashbookExportRequest request;
    request.accent = shell::appTheme().primary;
    request.financialYearLabel = financialYear;
    request.options = options;
    request.referenceListsId = ws->referenceListsSpreadsheetId;
    request.config = **configValue;
    request.rootFolderId = ws->rootFolderId;
    request.cashbookId = ws->spreadsheetId;
    std::shared_ptr<workspace::CashbookExport> exporter =
        m_container.read(workspace::cashbookExportProvider);
    // The sink is handed to the exporter and may be called after the page is gone, so it holds a
    // QPointer to the card instead of this.
    QPointer<ShareCard> card(m_cashbook);
    workspace::CashbookExport::ProgressSink sink =
        [card](const workspace::CashbookExportProgress &progress) {
            if (card)
                card->setPhase(progress.text());
        };
    const workspace::CashbookExportResult result =
        co_await exporter->build(std::move(request), std::move(sink));
    if (!guard)
        throw ShareCancelled{};
    // A result without an id means that the year had no receipts. The message is given here, so
    // the callers need not add one.
    if (!result.spreadsheetId) {
        shell::showSnackMessage(this, QStringLiteral("No receipts found for ") + financialYear +
                                          QStringLiteral(" — nothing to export."));
        co_return std::nullopt;
    }
    // Only the phase text goes; the card stays busy through the pause that follows, so no second
    // action can start on it.
    m_cashbook->setPhase(QString());
    co_await QCoro::sleepFor(shareDownloadTimings().exportSettle);
    if (!guard)
        throw ShareCancelled{};
    // The name also serves as file name for the download: year "2024" gives "2024 Cashbook", saved
    // as "2024 Cashbook.xlsx".
    SharedCashbook shared{financialYear + QStringLiteral(" Cashbook"), *result.spreadsheetId};
    co_return shared;
}

QCoro::Task<void> ShareDownloadScreen::cashbookDownloadSteps()
{
    QPointer<ShareDownloadScreen> guard(this);
    const std::optional<workspace::AppWorkspace> ws = settledWorkspace(m_container);
    if (!ws)
        co_return;
    const std::optional<QString> year = co_await pickFinancialYear(ws->spreadsheetId);
    // Ends the action quietly; pickFinancialYear() has already told the user if there was no year
    // to pick.
    if (!year)
        throw ShareCancelled{};
    const std::optional<SharedCashbook> shared = co_await generateShareableCashbook(*year);
    if (!shared || !guard)
        co_return;
    std::shared_ptr<workspace::DriveGateway> drive =
        m_container.read(workspace::driveGatewayProvider);
    const QByteArray bytes = co_await drive->exportSpreadsheetAsXlsx(shared->spreadsheetId);
    // Saving does not need the page, so the file is written even if the page closed during the
    // export. Only the message afterwards does.
    shell::FileSaver::saveBytesToDownloads(bytes, shared->name + QStringLiteral(".xlsx"),
                                           kXlsxMimeType, shared->name);
    if (guard)
        shell::showSnackMessage(this, QStringLiteral("Saved to Downloads."));
}

QCoro::Task<void> ShareDownloadScreen::cashbookLinkSteps()
{
    QPointer<ShareDownloadScreen> guard(this);
    const std::optional<workspace::AppWorkspace> ws = settledWorkspace(m_container);
    if (!ws)
        co_return;
    const std::optional<QString> year = co_await pickFinancialYear(ws->spreadsheetId);
    if (!year)
        throw ShareCancelled{};
    const std::optional<SharedCashbook> shared = co_await generateShareableCashbook(*year);
    if (!shared || !guard)
        co_return;
    shell::ConfirmOptions confirm;
    confirm.title = QStringLiteral("Share this cashbook?");
    confirm.text = QStringLiteral(
        "Anyone with the link can view (not edit) this cashbook — every category total, Net "
        "Profit, and tax figure for the year. A fresh link is generated each time you use "
        "Download, Email, or Copy Link, and the previous one stops working once you do.");
    confirm.confirmLabel = QStringLiteral("Share");
    // The question comes after the export has been built, so answering no leaves the new
    // spreadsheet in place but does not call the sharing step.
    const bool yes = co_await shell::showConfirmDialog(this, confirm);
    if (!yes || !guard)
        co_return;
    std::shared_ptr<workspace::DriveGateway> drive =
        m_container.read(workspace::driveGatewayProvider);
    // Sharing comes before copying: if it throws, the clipboard keeps its old content and the
    // error goes to the card.
    co_await drive->shareWithAnyoneAsReader(shared->spreadsheetId);
    if (!guard)
        co_return;
    putOnClipboard(sheetsShareUrl(shared->spreadsheetId));
    shell::showSnackMessage(this, QStringLiteral("Link copied."));
}

QCoro::Task<QList<CashbookExportRef>> ShareDownloadScreen::listCashbookExports(QString cashbookId)
{
    const std::optional<workspace::AppWorkspace> ws = settledWorkspace(m_container);
    std::shared_ptr<workspace::CashbookService> cashbook =
        m_container.read(workspace::cashbookServiceProvider);
    workspace::DriveSettings settings(
        m_container.read(workspace::filePropertyStoreProvider),
        m_container.read(workspace::driveGatewayProvider),
        workspace::WorkspaceScope{ws ? ws->rootFolderId : QString(),
                                  QStringList{ws ? ws->rootFolderId : QString()}});
    const QStringList years = co_await cashbook->listYearTabs(cashbookId);
    QList<CashbookExportRef> refs;
    // The years are looked up one by one and those without an export are left out, so the result
    // can be shorter than the list of years. With exports for A and C out of A, B, C it holds two
    // entries, in that order.
    for (const QString &year : years) {
        const std::optional<QString> id = co_await settings.findCashbookExport(year);
        if (id)
            refs.append(CashbookExportRef{year, *id});
    }
    co_return refs;
}

QCoro::Task<void> ShareDownloadScreen::openInSheetsSteps()
{
    QPointer<ShareDownloadScreen> guard(this);
    const std::optional<workspace::AppWorkspace> ws = settledWorkspace(m_container);
    if (!ws)
        co_return;
    // Looks for cashbooks that exist already and builds none, unlike the download and link
    // actions.
    const QList<CashbookExportRef> refs = co_await listCashbookExports(ws->spreadsheetId);
    if (!guard)
        co_return;
    if (refs.isEmpty()) {
        co_await shell::showMessageDialog(
            this, QStringLiteral("No cashbook yet"),
            QStringLiteral("No cashbook has been created yet — use Download, Email, or Copy Link "
                           "above to generate one."));
        co_return;
    }
    CashbookExportRef chosen = refs.front();
    if (refs.size() > 1) {
        QStringList names;
        // The names are taken from refs and not from the years, so that the picked index fits refs
        // below.
        for (const CashbookExportRef &r : refs)
            names.append(r.financialYear);
        const std::optional<int> pick =
            co_await chooseOne(this, QStringLiteral("Which cashbook?"), names);
        if (!pick || !guard)
            throw ShareCancelled{};
        chosen = refs[*pick];
    }
    shell::auth::openLinkExternally(sheetsEditUrl(chosen.spreadsheetId));
}

// Returns normally if the folder can already be read by anyone with the link, or once the user has
// agreed and the sharing call has succeeded. A refusal throws ShareCancelled, which also ends the
// calling steps, so no link is handed out.
QCoro::Task<void> ShareDownloadScreen::ensureFolderShared()
{
    QPointer<ShareDownloadScreen> guard(this);
    const QString folder = folderId().value_or(QString());
    std::shared_ptr<workspace::DriveGateway> drive =
        m_container.read(workspace::driveGatewayProvider);
    const std::optional<QString> role = co_await drive->anyoneRole(folder);
    // A folder without such a role gives an empty optional, which compares unequal to "reader" and
    // leads to the question.
    if (role == QStringLiteral("reader"))
        co_return;
    if (!guard)
        throw ShareCancelled{};
    shell::ConfirmOptions confirm;
    confirm.title = QStringLiteral("Share Processed Receipts?");
    confirm.text = kFolderShareText;
    confirm.confirmLabel = QStringLiteral("Share folder");
    const bool yes = co_await shell::showConfirmDialog(this, confirm);
    if (!yes || !guard)
        throw ShareCancelled{};
    co_await drive->shareWithAnyoneAsReader(folder);
    m_container.invalidate(workspace::processedReceiptsSharedProvider);
}

QCoro::Task<void> ShareDownloadScreen::folderLinkSteps()
{
    QPointer<ShareDownloadScreen> guard(this);
    co_await ensureFolderShared();
    // Needed although ensureFolderShared() checks as well: it returns without a check when the
    // folder was already shared.
    if (!guard)
        co_return;
    putOnClipboard(driveFolderUrl(folderId().value_or(QString())));
    shell::showSnackMessage(this, QStringLiteral("Link copied."));
}

QCoro::Task<void> ShareDownloadScreen::emailLinkSteps()
{
    QPointer<ShareDownloadScreen> guard(this);
    co_await ensureFolderShared();
    if (!guard)
        co_return;
    // The user gets a message only when this returns false, and is then told to paste the link.
    const bool sent = shell::FileSaver::shareLinkByEmail(
        driveFolderUrl(folderId().value_or(QString())), QStringLiteral("Processed Receipts"));
    if (!sent)
        shell::showSnackMessage(this, QStringLiteral("Link copied — paste it into your email."));
}

// Opens the folder for the user's own use, so it neither checks nor changes who may read it.
QCoro::Task<void> ShareDownloadScreen::openInDriveSteps()
{
    const QUrl url(driveFolderUrl(folderId().value_or(QString())));
    co_await shell::auth::openUrlExternally(url);
}

QCoro::Task<void> ShareDownloadScreen::bulkDownloadSteps()
{
    QPointer<ShareDownloadScreen> guard(this);
    const std::optional<workspace::AppWorkspace> ws = settledWorkspace(m_container);
    // Read once before the first wait, so the year folders are looked up under this same parent
    // even if the workspace changes meanwhile.
    const std::optional<QString> folder = folderId();
    if (!ws || !folder)
        co_return;
    std::shared_ptr<workspace::CashbookService> cashbook =
        m_container.read(workspace::cashbookServiceProvider);
    const QStringList years = co_await cashbook->listYearTabs(ws->spreadsheetId);
    if (!guard)
        co_return;
    if (years.isEmpty()) {
        co_await shell::showMessageDialog(this, QStringLiteral("Nothing to download yet"),
                                          QStringLiteral("No financial years yet — add a receipt "
                                                         "first."));
        co_return;
    }
    const std::optional<QStringList> chosen = co_await chooseFinancialYears(this, years);
    if (!chosen || !guard)
        throw ShareCancelled{};
    std::shared_ptr<workspace::DriveGateway> drive =
        m_container.read(workspace::driveGatewayProvider);
    // The year folders are found (or made, empty) all at once.
    std::vector<QCoro::Task<QString>> pending;
    pending.reserve(size_t(chosen->size()));
    // Each call starts its task at once, so the lookups overlap. Awaiting them in the order of
    // chosen keeps folderIds in that order too.
    for (const QString &year : *chosen)
        pending.push_back(drive->findOrCreateFolder(year, *folder));
    QStringList folderIds;
    std::exception_ptr failure;
    for (auto &task : pending) {
        try {
            folderIds.append(co_await std::move(task));
        } catch (...) {
            // The other tasks are still awaited after a failure, and the first exception in year
            // order is kept for the card.
            if (!failure)
                failure = std::current_exception();
        }
    }
    // A single missing folder id stops the action here, before the dialog opens, so a selection is
    // not downloaded with a year silently left out.
    if (failure)
        std::rethrow_exception(failure);
    if (!guard)
        co_return;
    // The label names both the dialog and the folder in Downloads: one chosen year "2024" gives
    // "2024", two or more give "Processed Receipts".
    const QString label = chosen->size() == 1 ? chosen->front() : QStringLiteral("Processed Receipts");
    // The constructor starts the download. Waiting for the dialog keeps the card busy until it
    // closes; errors of single files are reported in the dialog and not on the card.
    auto *dialog = new BulkDownloadDialog(this, drive, folderIds, label);
    co_await shell::runDialog(dialog);
}

QWidget *buildShareDownloadPage(const HomeContext &context, PageClose close)
{
    // The container pointer is dereferenced, so it must not be null. The page is made without a
    // parent, so the caller has to take ownership.
    return new ShareDownloadScreen(*context.container, std::move(close));
}

} // namespace home
