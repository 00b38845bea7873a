/*
 * Lets the user pick financial years and permanently clear their receipts, their quotes and
 * invoices, or both, with a progress dialog while the job runs. The list of years, the selection
 * and the destination are held by the screen; clicks change them through setSelected and
 * setDestination, and update() redraws the controls from that state. A click on the button starts
 * confirmAndClear(), which asks what to delete and hands a copied list to clearYears(); that runs
 * the job through the page's action and, on success, reloads the years. These steps are
 * coroutines, so a ScreenGuard is tested after waits before the screen is touched again.
 */
#include "home/settings/ClearSpreadsheetScreen.h"

#include <invoicing/records/InvoiceListProvider.h>
#include <invoicing/records/InvoiceProviders.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/WriteRefresh.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace home {

namespace {

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.1));
    return label;
}

// Explains the box or radio button above it, indented by 24 pixels. The theme colour is read once,
// when the label is built.
QLabel *subtitle(const QString &text, QWidget *parent)
{
    auto *label = wrapped(text, parent);
    label->setContentsMargins(24, 0, 0, 4);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

QString destinationName(ReceiptFileDestination destination)
{
    return destination == ReceiptFileDestination::rubbish
               ? QStringLiteral("Rubbish")
               : QStringLiteral("\"Receipts To Be Processed\"");
}

// Two layers have to be filled: the outer one is empty when the provider has no value to give, the
// inner one when that value holds no workspace. Callers get a copy, so it stays usable across a
// co_await even if the provider changes.
std::optional<workspace::AppWorkspace> loadedWorkspace(state::ProviderContainer &container)
{
    const auto workspace = container.read(workspace::workspaceProvider).valueOrNone();
    if (!workspace || !*workspace)
        return std::nullopt;
    return **workspace;
}

} // namespace

// ---- the dialogs ----

ClearProgressDialog::ClearProgressDialog(QWidget *context)
    : shell::AppDialog(context, QStringLiteral("Clearing Spreadsheet"), false)
{
    setObjectName(QStringLiteral("clearProgressDialog"));
    auto *content = new QWidget(this);
    content->setFixedWidth(340);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // Two sibling panels share the column, and showProgress() shows one or the other: this one
    // until the first report arrives, m_details after it.
    m_starting = new QWidget(content);
    auto *startRow = new QHBoxLayout(m_starting);
    startRow->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new QProgressBar(m_starting);
    // A range of 0 to 0 makes Qt draw a moving busy bar with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 6);
    startRow->addWidget(spinner);
    startRow->addWidget(new QLabel(QStringLiteral("Starting…"), m_starting), 1);
    column->addWidget(m_starting);
    m_details = new QWidget(content);
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    m_item = new QLabel(m_details);
    m_item->setObjectName(QStringLiteral("clearItem"));
    m_item->setFont(shell::fontWithWeight(m_item->font(), 600));
    m_phase = new QLabel(m_details);
    m_phase->setObjectName(QStringLiteral("clearPhase"));
    m_bar = new QProgressBar(m_details);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    m_count = new QLabel(m_details);
    m_count->setObjectName(QStringLiteral("clearCount"));
    details->addWidget(m_item);
    details->addWidget(m_phase);
    details->addWidget(m_bar);
    details->addWidget(m_count);
    column->addWidget(m_details);
    body()->addWidget(content);
    showProgress(std::nullopt);
}

// Redraws the dialog from one report. Without a report the details are hidden and their old texts
// stay in the labels, which is why itemText() and countText() test visibility before they read
// them.
void ClearProgressDialog::showProgress(const std::optional<MoveProgress> &progress)
{
    m_starting->setVisible(!progress);
    m_details->setVisible(progress.has_value());
    if (!progress)
        return;
    QString item = QLatin1Char('"') + progress->item + QLatin1Char('"');
    // The position is added from two items up, and the index is printed as given. Index 2 with
    // total 3 gives "X" (2 of 3), while a total of 1 gives just "X".
    if (progress->total >= 2)
        item += QStringLiteral(" (") + QString::number(progress->index) + QStringLiteral(" of ") +
                QString::number(progress->total) + QLatin1Char(')');
    m_item->setText(item);
    m_phase->setText(clearPhaseLabel(progress->phase));
    // A real bar needs both the file-moving phase and a count above zero. With done 3 and count 12
    // the bar stands at a quarter and the text reads "3 of 12 files moved". A count of 0 must not
    // reach setRange as if it were progress, since 0 to 0 means busy to Qt.
    const bool determinate = progress->phase == ClearPhase::movingFiles && progress->count > 0;
    if (determinate) {
        m_bar->setRange(0, progress->count);
        m_bar->setValue(progress->done);
        m_count->setText(QString::number(progress->done) + QStringLiteral(" of ") +
                         QString::number(progress->count) + QStringLiteral(" files moved"));
    } else {
        m_bar->setRange(0, 0);
    }
    m_count->setVisible(determinate);
}

// isVisibleTo(this) asks whether the panel would show if the dialog did, so the answer is right
// even before the dialog is on screen. The fallback repeats the text of the starting row and has
// to change along with it.
QString ClearProgressDialog::itemText() const
{
    return m_details->isVisibleTo(this) ? m_item->text() : QStringLiteral("Starting…");
}

QString ClearProgressDialog::phaseText() const
{
    return m_phase->text();
}

// Empty while the bar is in its busy state, and also while the whole details panel is hidden,
// because isVisibleTo() takes the parents in between into account.
QString ClearProgressDialog::countText() const
{
    return m_count->isVisibleTo(this) ? m_count->text() : QString();
}

// Builds the question but does not run it. The caller finds the boxes by their object names,
// receiptsFlag and quotesFlag, so those names must stay as they are. The years should not be
// empty: a count of zero would take the plural wording. With three years the title gives the
// number and the text below lists them by name.
shell::AppDialog *buildClearConfirmDialog(QWidget *context, const QStringList &years,
                                          ReceiptFileDestination destination)
{
    const bool one = years.size() == 1;
    const QString title =
        one ? QStringLiteral("Delete data for ") + years.front() + QLatin1Char('?')
            : QStringLiteral("Delete data for ") + QString::number(years.size()) +
                  QStringLiteral(" financial years?");
    const QString phrase = one ? QStringLiteral("the \"") + years.front() +
                                     QStringLiteral("\" financial year")
                               : QStringLiteral("the ") + years.join(QStringLiteral(", ")) +
                                     QStringLiteral(" financial years");
    auto *dialog = new shell::AppDialog(context, title, true);
    dialog->setObjectName(QStringLiteral("clearConfirmDialog"));
    dialog->body()->addWidget(wrapped(QStringLiteral("Choose what to permanently delete for ") +
                                          phrase + QStringLiteral(" — this cannot be undone."),
                                      dialog));
    auto *receipts = new QCheckBox(QStringLiteral("Receipts"), dialog);
    receipts->setObjectName(QStringLiteral("receiptsFlag"));
    receipts->setChecked(true);
    dialog->body()->addWidget(receipts);
    dialog->body()->addWidget(subtitle(
        QStringLiteral("Deletes ") + (one ? QStringLiteral("the tab") : QStringLiteral("the tabs")) +
            QStringLiteral(" and everything in ") + (one ? QStringLiteral("it") : QStringLiteral("them")) +
            QStringLiteral(", and moves every processed receipt file to ") +
            destinationName(destination) + QLatin1Char('.'),
        dialog));
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut.
    auto *quotes = new QCheckBox(QStringLiteral("Quotes && Invoices"), dialog);
    quotes->setObjectName(QStringLiteral("quotesFlag"));
    dialog->body()->addWidget(quotes);
    dialog->body()->addWidget(subtitle(
        QStringLiteral("Deletes every quote, voided invoice, and paid invoice belonging to these "
                       "years from Invoices, and moves their PDF files to Rubbish. A paid "
                       "invoice belongs to the year it was paid, even if it was issued in a "
                       "different one. An invoice still awaiting payment is never deleted, no "
                       "matter which years you choose. Invoice numbering keeps counting up — "
                       "future invoices never reuse a deleted number."),
        dialog));
    dialog->addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    QPushButton *confirm = dialog->addButton(QStringLiteral("Delete"), QDialog::Accepted, true);
    shell::setButtonTone(confirm, shell::ButtonTone::Error);
    // Delete can be pressed while at least one box is ticked. This is not called at the start, as
    // the receipts box begins ticked and the button is therefore right to begin enabled.
    auto follow = [receipts, quotes, confirm] {
        confirm->setEnabled(receipts->isChecked() || quotes->isChecked());
    };
    QObject::connect(receipts, &QCheckBox::toggled, dialog, follow);
    QObject::connect(quotes, &QCheckBox::toggled, dialog, follow);
    return dialog;
}

// A failure wins over the count, so a failed run reads "Retry" whatever is ticked. Otherwise 1
// gives "Delete this financial year" and 3 gives "Delete 3 financial years". A count of 0 also
// gets the plural text, but update() disables the button then.
QString clearButtonLabel(int selectedCount, bool failed)
{
    if (failed)
        return QStringLiteral("Retry");
    if (selectedCount == 1)
        return QStringLiteral("Delete this financial year");
    return QStringLiteral("Delete ") + QString::number(selectedCount) +
           QStringLiteral(" financial years");
}

// ---- the screen ----

ClearSpreadsheetScreen::ClearSpreadsheetScreen(state::ProviderContainer &container,
                                               PageClose close, QWidget *parent)
    : SettingsPage(container, QStringLiteral("Clear Spreadsheet"), std::move(close),
                   QStringLiteral("Clear Spreadsheet"), parent)
{
    setObjectName(QStringLiteral("clearSpreadsheetScreen"));
    QWidget *inner = column()->parentWidget();
    m_status = new QLabel(inner);
    m_status->setObjectName(QStringLiteral("yearsStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    column()->addWidget(m_status);
    m_form = new QWidget(inner);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(wrapped(
        QStringLiteral("Choose one or more financial years below, then choose exactly what to "
                       "permanently delete for them — receipts, quotes & invoices, or both — "
                       "when you confirm."),
        m_form));
    form->addSpacing(8);
    form->addWidget(heading(QStringLiteral("Financial years to clear"), m_form));
    m_all = new QCheckBox(QStringLiteral("Select all"), m_form);
    m_all->setObjectName(QStringLiteral("selectAll"));
    form->addWidget(m_all);
    m_yearBox = new QWidget(m_form);
    auto *years = new QVBoxLayout(m_yearBox);
    years->setContentsMargins(0, 0, 0, 0);
    form->addWidget(m_yearBox);
    form->addSpacing(8);
    form->addWidget(heading(QStringLiteral("Move their receipt files to"), m_form));
    m_toRubbish = new QRadioButton(QStringLiteral("Rubbish"), m_form);
    m_toRubbish->setObjectName(QStringLiteral("toRubbish"));
    m_toRubbish->setChecked(true);
    form->addWidget(m_toRubbish);
    form->addWidget(subtitle(QStringLiteral("Recoverable from the Rubbish screen"), m_form));
    m_toInbox = new QRadioButton(QStringLiteral("Receipts To Be Processed"), m_form);
    m_toInbox->setObjectName(QStringLiteral("toInbox"));
    form->addWidget(m_toInbox);
    form->addWidget(subtitle(QStringLiteral("So they can be re-entered from scratch"), m_form));
    // Joins the two destinations into one exclusive choice, so ticking one unticks the other.
    auto *group = new QButtonGroup(m_form);
    group->addButton(m_toRubbish);
    group->addButton(m_toInbox);
    // The action's error appears just above the button, inside the form, and so is hidden together
    // with it.
    form->addWidget(action().errorSlot());
    m_button = new QPushButton(m_form);
    m_button->setObjectName(QStringLiteral("clearButton"));
    shell::setButtonKind(m_button, shell::ButtonKind::Gradient);
    shell::setButtonTone(m_button, shell::ButtonTone::Error);
    form->addWidget(m_button, 0, Qt::AlignLeft);
    column()->addWidget(m_form);
    column()->addStretch(1);

    // The handlers use clicked and not toggled. Qt emits clicked for the user's own clicks but not
    // for setChecked(), so update() can set the boxes without calling back into the setters.
    connect(m_all, &QCheckBox::clicked, this,
            [this](bool on) { setSelected(on && m_years ? *m_years : QStringList()); });
    connect(m_toRubbish, &QRadioButton::clicked, this,
            [this] { setDestination(ReceiptFileDestination::rubbish); });
    connect(m_toInbox, &QRadioButton::clicked, this,
            [this] { setDestination(ReceiptFileDestination::inbox); });
    connect(m_button, &QPushButton::clicked, this, [this] {
        shell::launchDetached(confirmAndClear(), QStringLiteral("Clear Spreadsheet"));
    });
    // The action's changes of state redraw the controls, which is how they become disabled during
    // a run and how the button turns to "Retry" after a failure.
    connect(&action(), &SettingsAction::changed, this, [this] { update(); });
    // Puts up the waiting text first, so the page has a status before the list has been fetched.
    showYears();
    shell::launchDetached(loadYears(), QStringLiteral("Clear Spreadsheet: years"));
}

// Rebuilds the selection by walking m_years, so it follows the order on screen and drops names
// that are not listed. With A, B, C listed, passing C, A, X stores A, C. With no list loaded the
// selection becomes empty.
void ClearSpreadsheetScreen::setSelected(const QStringList &years)
{
    QStringList ordered;
    if (m_years)
        for (const QString &year : *m_years)
            if (years.contains(year))
                ordered.append(year);
    m_selected = ordered;
    update();
}

void ClearSpreadsheetScreen::setDestination(ReceiptFileDestination destination)
{
    m_destination = destination;
    update();
}

// Fetches the year tabs and shows them, or shows why that failed. Without a loaded workspace, or
// with an empty spreadsheet id, nothing is fetched and the list counts as empty.
QCoro::Task<void> ClearSpreadsheetScreen::loadYears()
{
    shell::ScreenGuard guard(this);
    const std::optional<workspace::AppWorkspace> ws = loadedWorkspace(m_container);
    if (!ws || ws->spreadsheetId.isEmpty()) {
        m_years = QStringList();
        showYears();
        co_return;
    }
    // The old state is dropped before the wait. While m_years is unset, confirmAndClear() returns
    // at once, so a stale list cannot be cleared during a reload.
    m_selected.clear();
    m_years.reset();
    m_loadError.clear();
    m_loading = true;
    showYears();
    // The shared pointer is held by the coroutine, which keeps the service alive until the call
    // has finished.
    std::shared_ptr<workspace::CashbookService> cashbook =
        m_container.read(workspace::cashbookServiceProvider);
    // Unset means the call threw; set but empty means the spreadsheet has no year tabs. The two
    // lead to different status texts.
    std::optional<QStringList> names;
    QString failure;
    try {
        names = co_await cashbook->listYearTabs(ws->spreadsheetId);
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    // The screen may have been closed during the wait, and everything after this line touches its
    // members.
    if (!guard)
        co_return;
    m_loading = false;
    if (names) {
        // Listed oldest first, as the tabs stand.
        std::sort(names->begin(), names->end(), [](const QString &a, const QString &b) {
            return workspace::yearTabKey(a) < workspace::yearTabKey(b);
        });
        m_years = *names;
    } else {
        m_loadError = failure;
    }
    showYears();
}

// Shows a list supplied by the caller, without a fetch and without sorting, so the order given is
// the order on screen.
void ClearSpreadsheetScreen::presentYears(QStringList years)
{
    m_loading = false;
    m_loadError.clear();
    m_years = std::move(years);
    showYears();
}

// Rebuilds the year boxes from the present state. Loading comes before an error, and an error
// before an empty list; if any of them applies, the status line is shown and the form hidden.
void ClearSpreadsheetScreen::showYears()
{
    for (QCheckBox *check : m_yearChecks) {
        // deleteLater() waits for the event loop, so hiding the box first takes it off the page at
        // once.
        check->hide();
        check->deleteLater();
    }
    m_yearChecks.clear();
    QString status;
    if (m_loading)
        status = QStringLiteral("Loading…");
    else if (!m_loadError.isEmpty())
        status = QStringLiteral("Couldn't load financial years: ") + m_loadError;
    else if (!m_years)
        status = QStringLiteral("Loading…");
    else if (m_years->isEmpty())
        status = QStringLiteral("No financial-year tabs to clear yet.");
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    m_form->setVisible(status.isEmpty());
    if (!status.isEmpty())
        return;
    // An empty status proves that m_years is set and has entries, and the dereference relies on
    // that.
    for (const QString &year : *m_years) {
        auto *check = new QCheckBox(year, m_yearBox);
        check->setObjectName(QStringLiteral("yearCheck"));
        // update() reads the year back from this property to decide on the tick, so it does not
        // depend on the box's label.
        check->setProperty("year", year);
        // Works on a copy and passes it to setSelected(), which restores the listed order: ticking
        // A after C still stores A, C.
        connect(check, &QCheckBox::clicked, this, [this, year](bool on) {
            QStringList next = m_selected;
            if (on && !next.contains(year))
                next.append(year);
            if (!on)
                next.removeAll(year);
            setSelected(next);
        });
        m_yearBox->layout()->addWidget(check);
        m_yearChecks.append(check);
    }
    update();
}

// Makes the controls match the state and changes none of it, so it may be called at any time after
// the constructor has built them. It takes the place of QWidget::update() for calls made through
// this class, and is not a repaint request.
void ClearSpreadsheetScreen::update()
{
    const bool busy = action().busy();
    for (QCheckBox *check : m_yearChecks) {
        check->setChecked(m_selected.contains(check->property("year").toString()));
        check->setEnabled(!busy);
    }
    // Comparing sizes is enough because setSelected() keeps only listed years. With three listed,
    // two selected leave this unticked and three tick it; an empty list does not count as all
    // selected.
    m_all->setChecked(m_years && !m_years->isEmpty() && m_selected.size() == m_years->size());
    m_all->setEnabled(!busy);
    m_toRubbish->setEnabled(!busy);
    m_toInbox->setEnabled(!busy);
    // Qt ignores unticking the current button of an exclusive group, so it is the call that passes
    // true that moves the mark.
    m_toRubbish->setChecked(m_destination == ReceiptFileDestination::rubbish);
    m_toInbox->setChecked(m_destination == ReceiptFileDestination::inbox);
    m_button->setText(busy ? QStringLiteral("…")
                           : clearButtonLabel(int(m_selected.size()), action().error() != nullptr));
    m_button->setEnabled(!busy && !m_selected.isEmpty());
}

// Asks for confirmation, then starts the clear. It returns quietly if nothing is selected, no
// workspace or list is loaded, or a run is already going.
QCoro::Task<void> ClearSpreadsheetScreen::confirmAndClear()
{
    const std::optional<workspace::AppWorkspace> ws = loadedWorkspace(m_container);
    if (m_selected.isEmpty() || !ws || action().busy() || !m_years)
        co_return;
    // A separate copy, so the years named in the dialog are the very ones cleared, even if the
    // selection changes during the wait.
    QStringList chosen;
    for (const QString &year : *m_years)
        if (m_selected.contains(year))
            chosen.append(year);
    shell::ScreenGuard guard(this);
    shell::AppDialog *dialog = buildClearConfirmDialog(this, chosen, m_destination);
    // First is receipts, second is quotes and invoices. The starting values must match the ticks
    // set in buildClearConfirmDialog(), since toggled reports changes alone. Sharing the pair lets
    // it be read after the wait without touching the dialog's boxes.
    auto flags = std::make_shared<std::pair<bool, bool>>(true, false);
    auto *receipts = dialog->findChild<QCheckBox *>(QStringLiteral("receiptsFlag"));
    auto *quotes = dialog->findChild<QCheckBox *>(QStringLiteral("quotesFlag"));
    connect(receipts, &QCheckBox::toggled, dialog, [flags](bool on) { flags->first = on; });
    connect(quotes, &QCheckBox::toggled, dialog, [flags](bool on) { flags->second = on; });
    const int answer = co_await shell::runDialog(dialog);
    if (answer != QDialog::Accepted || !guard || (!flags->first && !flags->second))
        co_return;
    // The order turns round here: clearYears() takes invoices first, then receipts. Both are plain
    // bools, so the compiler would not notice a swap.
    co_await clearYears(flags->second, flags->first, chosen, *ws);
}

// Runs the clear with the progress dialog open. The list and workspace are taken by value because
// the coroutine goes on using them after its caller's own data may have changed.
QCoro::Task<void> ClearSpreadsheetScreen::clearYears(bool invoices, bool receipts,
                                                     QStringList chosen,
                                                     workspace::AppWorkspace workspace)
{
    // Tested again because time has passed in the confirmation dialog since confirmAndClear()
    // looked.
    if (action().busy())
        co_return;
    shell::ScreenGuard guard(this);
    // Forgets the last run's report, so that an equal first report in this run is not skipped by
    // showProgress().
    m_progress.reset();
    openProgressDialog();
    // The work captures this pointer, a QPointer and copies, but not the screen itself, so it does
    // not reach into a screen that has gone. The container has to outlive the run.
    state::ProviderContainer *container = &m_container;
    QPointer<ClearSpreadsheetScreen> self(this);
    const ReceiptFileDestination destination = m_destination;
    // Filled at the very end of the work, so it holds text only when the clear ran through; it is
    // read below under that same condition.
    auto summary = std::make_shared<QString>();
    std::function<QCoro::Task<void>()> work = [container, self, invoices, receipts, chosen,
                                               workspace, destination,
                                               summary]() -> QCoro::Task<void> {
        std::shared_ptr<workspace::DriveGateway> drive =
            container->read(workspace::driveGatewayProvider);
        std::shared_ptr<workspace::SpreadsheetGateway> sheets =
            container->read(workspace::spreadsheetGatewayProvider);
        std::shared_ptr<invoicing::InvoiceRepository> repository =
            container->read(invoicing::invoiceRepositoryProvider);
        ClearRequest request;
        request.clearInvoices = invoices;
        request.clearReceipts = receipts;
        request.years = chosen;
        request.workspace = workspace;
        request.destination = destination;
        // If the region settings have no value yet, request.config keeps its default.
        const auto config = container->read(shell::regionConfigProvider).valueOrNone();
        if (config && *config)
            request.config = **config;
        std::function<void(const MoveProgress &)> progress = [self](const MoveProgress &p) {
            if (self)
                self->showProgress(p);
        };
        ClearServices services{*drive, *sheets, *repository, clearTimings()};
        // The namespace is needed, since a plain clearYears would find the member function. The
        // services, request and callback are locals of this coroutine and live until the await
        // below is over.
        QCoro::Task<ClearOutcome> run = home::clearYears(services, request, progress);
        const ClearOutcome outcome = co_await std::move(run);
        *summary = clearSummaryText(chosen, destination, outcome);
    };
    const bool cleared = co_await action().run(std::move(work));
    // Also after a failure: a clear that stopped part-way may have cleared some years.
    shell::wrote(*container, shell::Write::spreadsheetCleared, chosen);
    if (!guard)
        co_return;
    if (cleared) {
        // The message is awaited before the progress dialog is closed, so that dialog stays open
        // until the user has dismissed the summary.
        co_await shell::showMessageDialog(this, QStringLiteral("Clear finished"), *summary);
        if (!guard)
            co_return;
    }
    closeProgressDialog();
    // A reload also empties the selection. After a failure it is skipped, so the same years stay
    // ticked for "Retry".
    if (cleared)
        co_await loadYears();
}

void ClearSpreadsheetScreen::showProgress(const MoveProgress &progress)
{
    // Equal reports in a row cause no redraw.
    if (m_progress == progress)
        return;
    m_progress = progress;
    if (m_progressDialog)
        m_progressDialog->showProgress(m_progress);
}

// Does nothing if a dialog is already open. The dialog is run detached because awaiting it here
// would hold up the clear until it was closed.
void ClearSpreadsheetScreen::openProgressDialog()
{
    if (m_progressDialog)
        return;
    m_progressDialog = new ClearProgressDialog(this);
    m_progressDialog->showProgress(std::nullopt);
    shell::launchDetached(shell::runDialog(m_progressDialog),
                          QStringLiteral("Clear Spreadsheet: progress"));
}

void ClearSpreadsheetScreen::closeProgressDialog()
{
    // done() ends the detached run started in openProgressDialog(). Clearing the pointer
    // afterwards lets the next run build a new dialog, and makes a second close harmless.
    if (m_progressDialog)
        m_progressDialog->done(QDialog::Accepted);
    m_progressDialog = nullptr;
}

// The container pointer in the context must not be null, as it is dereferenced here. No parent is
// passed, so the caller has to place or own the returned page.
QWidget *buildClearSpreadsheetPage(const HomeContext &context, PageClose close)
{
    return new ClearSpreadsheetScreen(*context.container, std::move(close));
}

} // namespace home
