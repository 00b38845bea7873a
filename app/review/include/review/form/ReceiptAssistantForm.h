#pragma once

// The Receipt Assistant inside the receipt form: it fills the items of a draft without items
// from what it learned of the merchant and from the receipt's own text, asks the AI item
// suggestion only when nothing matched, and picks the category when the items settle. Every
// run re-checks the form after each wait, so a run overtaken by a newer edit changes nothing.
// Nothing is filled while the assistant is off.
//
// The host makes the assistant before the form, puts hooks() into the form's inputs, then
// attaches it to the form's model:
//     auto *assistant = new ReceiptAssistantForm(container);
//     inputs.hooks = assistant->hooks(inputs.hooks);
//     auto *form = new ReceiptForm(std::move(inputs));
//     assistant->attach(form->model(), form);
// The assistant then lives as long as the model.

#include "review/form/ReceiptFormModel.h"

#include <intake/assistant/ItemSuggestion.h>
#include <intake/assistant/MerchantDefaults.h>

#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPushButton;

namespace shell {
class ProgressSpinner;
}

namespace review {

// The items text with the label added (when missing, exact comparison) or its first occurrence
// removed: the items joined with ", " and ended by ", ", or empty text when none is left.
QString setItemSelected(const QString &itemsText, const QString &label, bool selected);
// The chip labels: the items listed that are not saved labels, then every saved label, then
// each extra label neither saved nor listed (exact comparisons).
QStringList itemChipLabels(const QStringList &savedLabels, const QStringList &itemsListed,
                           const QStringList &extraLabels = {});
bool sameItemLists(const QStringList &a, const QStringList &b);
// The saved labels the text names, then the values of the merchant's item rules counted twice
// or more whose phrase stands on a priced line of the text; each label once.
QStringList itemsMatchedFromText(const intake::MerchantDefaults &record,
                                 const QString &receiptText, const QStringList &savedLabels);

class ReceiptAssistantForm : public QObject
{
    Q_OBJECT
public:
    using Log = std::function<void(const QString &line)>;
    using SuggestedItems = std::function<void(const QList<intake::ItemSuggestion> &)>;

    explicit ReceiptAssistantForm(state::ProviderContainer &container, QObject *parent = nullptr);

    // The form's hooks with the assistant's lookups in place; `others`' items callback is kept.
    // A hook runs its operation from the event loop, so the form may call it while it starts.
    ReceiptFormHooks hooks(ReceiptFormHooks others = {});
    // `screen` is where the messages show; the assistant becomes a child of the model.
    void attach(ReceiptFormModel *model, QWidget *screen);
    ReceiptFormModel *model() const { return m_model; }
    // The assistant attached to a form's model, if any (the save flow reads suggestedLabels).
    static ReceiptAssistantForm *of(const ReceiptFormModel *model);

    // Item highlighting on the receipt (may stay empty).
    SuggestedItems suggestedItems;
    // Diagnostics (the app's log unless replaced).
    Log log;

    bool assistantBusy() const { return m_busy; }
    const QStringList &suggestedLabels() const { return m_suggestedLabels; }
    bool assistantEnabled() const;
    bool hasReceiptText() const;

    QCoro::Task<void> applyMerchantDefaults(QString merchant);
    QCoro::Task<void> applyAssistantCategory();
    QCoro::Task<void> askAssistantForItem(bool announce = true);

    // The chips under the items field and the "Ask Receipt Assistant" button, kept up to date.
    QWidget *makeItemsBar(QWidget *parent = nullptr);
    // The chips of the saved labels under an income's expense items, on their own text.
    QWidget *makeExpenseItemsBar(QWidget *parent = nullptr);
    // The merchant's saved labels as last loaded for the chips.
    const QStringList &savedLabels() const { return m_savedLabels; }

signals:
    void stateChanged();

private:
    void snack(const QString &text);
    void setBusy(bool busy);
    void reloadSavedLabels();
    void refreshBar(QWidget *bar);
    void refreshExpenseBar(QWidget *bar);
    bool formGone() const;
    void writeCategory(std::optional<QString> category);
    QCoro::Task<void> fillItemsFromMerchant(QString merchant);

    state::ProviderContainer &m_container;
    QPointer<ReceiptFormModel> m_model;
    QPointer<QWidget> m_screen;
    bool m_busy = false;
    QStringList m_suggestedLabels;
    QStringList m_savedLabels;
    QString m_savedLabelsFor;
    quint64 m_savedLabelsLoad = 0;
    // The category this assistant put in, so that it never changes one it did not set (a
    // reprocessed receipt's saved category counts as the user's own pick).
    std::optional<QString> m_categorySet;
};

} // namespace review
