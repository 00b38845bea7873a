/*
 * Draws the invoice editor from its state and handles the small actions that change that state.
 * The hub is refresh(): it reads the region again, tries the first fill and a waiting switch of
 * kind, rebuilds the line cards when they are marked dirty, then pushes values into the widgets.
 * Actions change m_editor and redraw, or mark the cards dirty before the editor changes its rows.
 * A new document's fill and a switch of kind both need the stored settings, so they hold off until
 * those have loaded without error.
 */
#include "invoicing/editor/CreateInvoiceScreen.h"

#include "CreateInvoiceParts.h"

#include "invoicing/settings/AppearanceScreen.h"
#include "invoicing/settings/InvoicingSettingsScreen.h"

#include "invoicing/clients/ClientsScreen.h"
#include "invoicing/documents/DocumentActions.h"
#include "invoicing/documents/InvoicePdf.h"
#include "invoicing/records/InvoiceProviders.h"
#include "invoicing/settings/InvoiceSettingsProvider.h"
#include "invoicing/documents/PdfFileSaver.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/TextForms.h>
#include <shell/auth/ExternalUrl.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/FormParts.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <shell/WriteRefresh.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/WorkspaceProviders.h>

#include <state/ProviderScope.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace invoicing {

namespace {

using shell::textforms::fixedText;

} // namespace

namespace {

QString money(const QString &symbol, double amount)
{
    return symbol + fixedText(amount, 2);
}

} // namespace

// ---- drawing ----

QString CreateInvoiceScreen::currencySymbol() const
{
    // A dollar sign stands in until the region has settled; refresh() keeps the save button off
    // for that time.
    return m_editor.region ? m_editor.region->currencySymbol : QStringLiteral("$");
}

QString CreateInvoiceScreen::taxName() const
{
    return m_editor.region ? m_editor.region->taxName : QString();
}

QString CreateInvoiceScreen::titleText() const
{
    const QString kind = kindWord(m_editor.kind);
    return (m_record ? QStringLiteral("Edit ") : QStringLiteral("New ")) + kind;
}

QString CreateInvoiceScreen::saveButtonText() const
{
    if (m_generating)
        return QStringLiteral("Generating\u2026");
    if (m_record)
        return QStringLiteral("Preview & save changes");
    return m_editor.kind == InvoiceKind::quote ? QStringLiteral("Preview & save quote")
                                               : QStringLiteral("Preview & save invoice");
}

// Fills the editor once, from the record being edited or, for a new document, from the stored
// settings. A number already present stops it, so a later redraw can't overwrite what was typed.
// Because refresh() calls it each time it redraws, a fill that was put off gets another chance.
void CreateInvoiceScreen::tryFirstFill()
{
    if (m_editor.filled || !m_editor.region || !m_editor.number.isEmpty())
        return;
    if (m_record) {
        m_editor.fillEdit(*m_record);
    } else {
        // The counters and defaults come from what is stored: while they load the fill waits,
        // and a failed load fills nothing (the error panel shows it) rather than proposing
        // INV-0001 over a stored counter.
        const auto settings = m_container.read(invoiceSettingsProvider);
        if (settings.isLoading() || settings.hasError())
            return;
        m_editor.fillNew(settings.value());
    }
    // Makes refresh(), which calls this, build the line cards for the filled editor straight
    // afterwards.
    m_rowsDirty = true;
    showFieldsFromEditor();
}

void CreateInvoiceScreen::showFieldsFromEditor()
{
    // Setting a field's text makes Qt emit textChanged. While the flag is up refresh() returns at
    // once, so a half copied form is not drawn.
    m_refreshing = true;
    m_clientName->setText(m_editor.clientName);
    m_line1->setText(m_editor.clientAddressLine1);
    m_line2->setText(m_editor.clientAddressLine2);
    m_city->setText(m_editor.clientCity);
    m_state->setText(m_editor.clientState);
    m_postcode->setText(m_editor.clientPostcode);
    m_email->setText(m_editor.clientEmail);
    m_businessNumber->setText(m_editor.clientBusinessNumber);
    m_number->setText(m_editor.number);
    m_rate->setText(m_editor.taxRate);
    m_discount->setText(m_editor.discount);
    // Written only when different, because setPlainText() resets the cursor and the undo history.
    if (m_notes->toPlainText() != m_editor.notes)
        m_notes->setPlainText(m_editor.notes);
    m_refreshing = false;
}

void CreateInvoiceScreen::showSuggestions()
{
    const auto clients =
        m_container.read(clientListProvider).valueOrNone().value_or(QList<ClientRecord>{});
    const QStringList names = InvoiceEditor::clientOptions(m_editor.clientName, clients);
    // A single match that equals the typed text counts as picked and hides the list. With two
    // matches the list stays open, even if one of them equals the text.
    const bool picked = names.size() == 1 && names.first() == m_editor.clientName;
    m_suggestions->clear();
    m_suggestions->addItems(names);
    m_suggestions->setVisible(!names.isEmpty() && !picked);
}

// The order matters: the first fill needs the region, and it can mark the cards dirty, so it runs
// before buildRows(). The widgets come last and show the outcome of all three.
void CreateInvoiceScreen::refresh()
{
    if (m_refreshing)
        return;
    // Cleared first, so a region that is no longer settled isn't kept from an earlier redraw.
    m_editor.region = std::nullopt;
    if (const auto region = m_container.read(shell::regionConfigProvider).settledValue())
        m_editor.region = *region;
    tryFirstFill();
    applyPendingKind();
    if (m_rowsDirty)
        buildRows();

    const bool taxOn = taxIsOn(m_editor.region);
    const QString tax = taxName();
    const QString symbol = currencySymbol();

    m_title->setText(titleText());
    // Shows the kind asked for while its switch still waits; the title and the button text follow
    // m_editor.kind and keep the old kind until then.
    m_kindToggle->setValue(QVariant(int(m_pendingKind.value_or(m_editor.kind))));
    m_kindToggle->setEnabled(!m_record);
    showSuggestions();
    const QString bnLabel = m_editor.region ? m_editor.region->businessNumberLabel : QString();
    m_businessNumberLabel->setText(bnLabel.isEmpty() ? QStringLiteral("Client business number")
                                                     : QStringLiteral("Client ") + bnLabel);
    m_issueDate->setText(formatDateDmy(m_editor.issueDate.date()));
    m_dueDate->setText(m_editor.dueDate ? formatDateDmy(m_editor.dueDate->date())
                                        : QStringLiteral("Not set"));
    m_dueDateBox->setVisible(m_editor.kind == InvoiceKind::invoice);

    const QStringList units =
        m_container.read(workspace::unitNamesProvider).valueOrNone().value_or(QStringList{});
    for (auto &view : m_rowViews) {
        // removeLineItem() sets the row of a removed card to null. This dereference relies on the
        // dirty flag having made buildRows() replace the cards first.
        const LineItemRow &row = *view->row;
        const QString shown = InvoiceEditor::shownUnitChoice(row, units);
        QStringList choices = units;
        choices.append(kCustomUnitChoice);
        // Clearing and refilling the box moves its current index. The signals are blocked until
        // the end of this pass, so the refill isn't taken for a choice by the user.
        QSignalBlocker block(view->unit);
        view->unit->clear();
        view->unit->addItems(choices);
        // Index -1 leaves the box without a selection, for an empty choice and for one that
        // indexOf() can't find.
        view->unit->setCurrentIndex(shown.isEmpty() ? -1 : int(choices.indexOf(shown)));
        view->customBox->setVisible(shown == kCustomUnitChoice);
        // The field being typed in is left alone, so a redraw doesn't move the cursor or replace
        // half typed text.
        if (view->customUnit->text() != row.unit && !view->customUnit->hasFocus())
            view->customUnit->setText(row.unit);
        view->taxBox->setVisible(taxOn);
        view->taxLabel->setText(tax);
        view->taxHelp->setText(QStringLiteral("Auto-filled from the ") + tax +
                               QStringLiteral(" rate above \u2014 type 0 for a ") + tax +
                               QStringLiteral("-free line"));
        view->remove->setEnabled(m_editor.canRemoveRows());
        view->amount->setText(money(symbol, InvoiceEditor::lineAmount(row)));
    }

    // The chip at index i stands for the layout whose enum value is i. Reordering the chips or the
    // enum alone would mark the wrong one.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(static_cast<int>(m_editor.layout) == i);

    m_taxPanel->setVisible(taxOn);
    m_taxHeading->setText(tax);
    m_rateLabel->setText(tax + QStringLiteral(" rate (%)"));
    m_rateHelp->setText(QStringLiteral("Auto-fills each line item's own ") + tax +
                        QStringLiteral(" value below \u2014 always overridable per line"));
    m_inclusive->setText(QStringLiteral("Prices include ") + tax);
    m_inclusive->setChecked(m_editor.pricesIncludeTax);

    const InvoiceTotals totals = m_editor.region ? m_editor.computeTotals() : InvoiceTotals{};
    m_discountLabel->setText(QStringLiteral("Discount (") + symbol + QStringLiteral(")"));
    m_subtotalRow->setVisible(taxOn);
    m_taxRow->setVisible(taxOn);
    m_taxRowLabel->setText(tax);
    m_subtotalValue->setText(money(symbol, totals.subtotal));
    m_taxValue->setText(money(symbol, totals.tax));
    m_discountRow->setVisible(totals.discount > 0);
    // The minus goes before the symbol, so a discount of 5 reads -$5.00.
    m_discountValue->setText(QStringLiteral("-") + money(symbol, totals.discount));
    m_totalValue->setText(money(symbol, totals.total));

    // "&" would mark a shortcut letter on a button; doubled it shows as itself.
    m_save->setText(QString(saveButtonText()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_save->setBusy(m_generating);
    // Off from the press on through m_saveRunning, and also while a switch of kind waits, since
    // saveOnce() would return then without doing anything.
    m_save->setEnabled(m_editor.region.has_value() && !m_generating && !m_saveRunning &&
                       !m_pendingKind);

    // Empties the box first, or each redraw would stack another panel. takeAt() gives up the
    // layout item but doesn't delete its widget, so both are released here.
    while (QLayoutItem *item = m_errorBox->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    std::exception_ptr shownError = m_error;
    QString shownStack = m_stack;
    // A failed settings load is shown only where it holds something up: a new document not filled
    // yet, or a switch that waits. An error from a save takes precedence.
    if (!shownError && !m_record && (!m_editor.filled || m_pendingKind)) {
        const auto settings = m_container.read(invoiceSettingsProvider);
        if (settings.hasError()) {
            shownError = settings.error();
            shownStack = settings.stackTrace();
        }
    }
    if (shownError) {
        auto *panel = new shell::ErrorPanel(QStringLiteral("Invoice"), shownError, shownStack,
                                            nullptr, m_errorBox->parentWidget());
        panel->setObjectName(QStringLiteral("invoiceErrorPanel"));
        m_errorBox->addWidget(panel);
    }
}

// ---- actions ----

void CreateInvoiceScreen::switchKind(InvoiceKind kind)
{
    if (m_record)
        return;
    // Noted as a wish and tried at once. If the settings aren't ready it stays, and a later
    // refresh() applies it; another choice before then replaces it.
    m_pendingKind = kind;
    applyPendingKind();
    refresh();
}

void CreateInvoiceScreen::applyPendingKind()
{
    // The proposal comes from the stored counters: while they load again (after a save on the
    // Invoicing or Appearance screen) the switch waits for them, as the first fill does, rather
    // than proposing the first number of the defaults.
    if (!m_pendingKind)
        return;
    const auto settings = m_container.read(invoiceSettingsProvider);
    if (settings.isLoading() || settings.hasError())
        return;
    // Taken out before the editor switches, so a refresh started during that call doesn't apply it
    // a second time.
    const InvoiceKind kind = *m_pendingKind;
    m_pendingKind.reset();
    m_editor.switchKind(kind, settings.value());
    m_number->setText(m_editor.number);
}

void CreateInvoiceScreen::selectClient(const QString &name)
{
    const auto clients =
        m_container.read(clientListProvider).valueOrNone().value_or(QList<ClientRecord>{});
    m_editor.selectClient(name, clients);
    // On its own refresh() doesn't rewrite the client fields, so they are copied here first.
    showFieldsFromEditor();
    refresh();
}

QCoro::Task<void> CreateInvoiceScreen::pickIssueDate()
{
    // The screen may be destroyed while the picker is open; the guarded pointer shows after the
    // await whether members may still be touched.
    QPointer<CreateInvoiceScreen> self(this);
    const QDate initial = m_editor.issueDate.date();
    const std::optional<QDate> picked =
        co_await shell::showDatePickerDialog(this, QDate(2000, 1, 1), initial, QDate(2100, 1, 1));
    if (!self || !picked)
        co_return;
    // Only the day changes: 9 March 14:20 with 12 March picked becomes 12 March 14:20.
    m_editor.issueDate = QDateTime(*picked, m_editor.issueDate.time());
    refresh();
}

QCoro::Task<void> CreateInvoiceScreen::pickDueDate()
{
    QPointer<CreateInvoiceScreen> self(this);
    // Without a due date the picker opens on the issue date.
    const QDate initial = (m_editor.dueDate ? *m_editor.dueDate : m_editor.issueDate).date();
    const std::optional<QDate> picked =
        co_await shell::showDatePickerDialog(this, QDate(2000, 1, 1), initial, QDate(2100, 1, 1));
    if (!self || !picked)
        co_return;
    m_editor.dueDate = picked->startOfDay();
    refresh();
}

void CreateInvoiceScreen::addLineItem()
{
    // Marked before the editor call, so that a refresh started from within it already rebuilds the
    // cards.
    m_rowsDirty = true;
    m_editor.addLineItem();
}

void CreateInvoiceScreen::removeLineItem(const LineItemRow *row)
{
    if (!m_editor.canRemoveRows())
        return;
    m_rowsDirty = true;
    // The card goes first: its fields must not reach the row once it is released.
    for (auto &view : m_rowViews)
        if (view->row == row) {
            view->card->hide();
            view->row = nullptr;
        }
    // The card is hidden and detached by now, so when the editor reports that it removed nothing,
    // a redraw has to bring the cards back.
    if (!m_editor.removeLineItem(row))
        refresh();
}

void CreateInvoiceScreen::chooseTemplate(InvoiceTemplate layout)
{
    m_editor.layout = layout;
    refresh();
}

PrintContext CreateInvoiceScreen::printContext()
{
    PrintContext context;
    context.screen = this;
    context.pages = m_pages;
    return context;
}

// ---- progress ----

void CreateInvoiceScreen::setStep(std::optional<DocumentGenerationStep> step)
{
    // Kept even when no dialog is open, since showProgressDialog() hands this value to the dialog
    // it creates.
    m_step = step;
    if (m_progress)
        m_progress->setCurrentStep(step);
}

void CreateInvoiceScreen::showProgressDialog()
{
    if (m_progress)
        return;
    m_progress = new DocumentGenerationDialog(this, m_editor.kind == InvoiceKind::quote, m_step);
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->open();
}

void CreateInvoiceScreen::dismissProgressDialog()
{
    if (!m_progress)
        return;
    // The member is emptied before close(), so code that runs during the closing finds no dialog
    // and a second call does nothing. The dialog deletes itself once closed.
    QPointer<DocumentGenerationDialog> dialog = m_progress;
    m_progress = nullptr;
    dialog->setDismissible(true);
    dialog->close();
}

} // namespace invoicing
