/*
 * Fills in a receipt's items and category from what was learned before, and asks a suggestion
 * service when that gives no items. The form's hooks start the lookups as coroutines; results are
 * written to the model's controllers, and stateChanged makes the chip bars redraw. attach must
 * come before the bars are built, since they read the model. Because the user can edit or close
 * the form while a lookup is waiting, the coroutines check the form again after waiting and drop
 * results that no longer fit. m_categorySet remembers the assistant's own category, so that one
 * the user chose is left alone.
 */
#include "review/form/ReceiptAssistantForm.h"

#include "FormWidgets.h"

#include <intake/assistant/ReceiptAssistantProviders.h>
#include <intake/assistant/ReceiptAssistantText.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/ReceiptAssistantSetting.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/ReferenceListsProviders.h>

#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace review {

namespace {

const QString kCouldNotSuggest =
    QStringLiteral("Receipt Assistant couldn't suggest an item from this receipt.");


// Splits on commas, trims, and drops blanks and repeats: "milk, bread, milk, " gives milk and
// bread. The comparison is case-sensitive, so "Milk" and "milk" both stay.
QStringList itemsOf(const QString &itemsText)
{
    QStringList items;
    for (const QString &part : itemsText.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (!item.isEmpty() && !items.contains(item))
            items.append(item);
    }
    return items;
}

QIcon sparkleIcon()
{
    return shell::makeIcon(shell::IconShape::Sparkle, shell::appTheme().primary);
}

// The container's chips for `labels`, in order: the ones it has when their labels already match,
// else new ones in their place.
QList<shell::SelectableChip *> chipsFor(QWidget *container, const QStringList &labels)
{
    QList<shell::SelectableChip *> existing =
        container->findChildren<shell::SelectableChip *>(Qt::FindDirectChildrenOnly);
    bool same = existing.size() == labels.size();
    for (qsizetype i = 0; same && i < labels.size(); ++i)
        same = existing.at(i)->label() == labels.at(i);
    if (same)
        return existing;
    qDeleteAll(existing);
    existing.clear();
    for (const QString &label : labels) {
        auto *chip = new shell::SelectableChip(label, false, {}, container);
        container->layout()->addWidget(chip);
        existing.append(chip);
    }
    return existing;
}

} // namespace

// Rewrites the whole list in a tidy form: adding bread to "milk" gives "milk, bread, ", and
// removing the last item gives an empty text. The trailing comma lets the next typed item start on
// its own; itemsOf drops the blank part it leaves.
QString setItemSelected(const QString &itemsText, const QString &label, bool selected)
{
    QStringList items = itemsOf(itemsText);
    if (selected) {
        if (!items.contains(label))
            items.append(label);
    } else {
        // One removal is enough, because itemsOf has already dropped repeats.
        items.removeOne(label);
    }
    return items.isEmpty() ? QString() : items.join(QStringLiteral(", ")) + QStringLiteral(", ");
}

// Order is listed items that aren't saved, then the saved ones, then extras found in neither.
// Saved milk and tea, listed bread and milk, extras tea and jam give bread, milk, tea, jam. Saved
// labels keep their own order, so ticking one doesn't move it among the others.
QStringList itemChipLabels(const QStringList &savedLabels, const QStringList &itemsListed,
                           const QStringList &extraLabels)
{
    QStringList labels;
    for (const QString &item : itemsListed)
        if (!savedLabels.contains(item))
            labels.append(item);
    labels += savedLabels;
    for (const QString &extra : extraLabels)
        if (!savedLabels.contains(extra) && !itemsListed.contains(extra))
            labels.append(extra);
    return labels;
}

// Order counts too: the same items in another order are a different list, which makes
// applyAssistantCategory drop its result.
bool sameItemLists(const QStringList &a, const QStringList &b)
{
    return a == b;
}

// Saved labels found in the text come first, then values from the merchant's phrase rules; a label
// reached both ways is added once.
QStringList itemsMatchedFromText(const intake::MerchantDefaults &record,
                                 const QString &receiptText, const QStringList &savedLabels)
{
    // The text is lowered once here, ahead of the matching against each saved label.
    const QString lower = receiptText.toLower();
    QStringList matched;
    const auto add = [&](const QString &label) {
        if (!matched.contains(label))
            matched.append(label);
    };
    for (const QString &label : savedLabels)
        if (intake::phraseMatchesText(lower, label))
            add(label);
    const QStringList phraseList =
        intake::itemPhraseCandidates(receiptText, intake::merchantNameWords(record.merchant));
    const QSet<QString> phrases(phraseList.cbegin(), phraseList.cend());
    // A rule needs a count of at least 2, so one with a count of 1 is passed over even when its
    // phrase is on the receipt.
    for (const intake::FieldPhraseRule &rule : record.fieldPhraseRules)
        if (rule.field == intake::kItemField && rule.count >= 2 && phrases.contains(rule.phrase))
            add(rule.value);
    return matched;
}

// ---- the assistant ----

ReceiptAssistantForm::ReceiptAssistantForm(state::ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    log = [](const QString &line) { shell::DiagnosticsLog::instance().append(line); };
}

// Keeps the hooks passed in, apart from the two lookups it replaces with its own.
ReceiptFormHooks ReceiptAssistantForm::hooks(ReceiptFormHooks others)
{
    QPointer<ReceiptAssistantForm> self(this);
    ReceiptFormHooks hooks = std::move(others);
    hooks.merchantDefaultsLookup = [self](const QString &merchant) {
        // The zero timer puts the work off until control is back in the event loop, so the code
        // that called the hook finishes first. With self as its context the timer is dropped if
        // the assistant is destroyed in between.
        QTimer::singleShot(0, self, [self, merchant] {
            if (!self)
                return;
            self->reloadSavedLabels();
            shell::launchDetached(self->applyMerchantDefaults(merchant),
                                  QStringLiteral("Receipt Assistant: merchant defaults"));
        });
    };
    hooks.categoryLookup = [self] {
        QTimer::singleShot(0, self, [self] {
            if (self)
                shell::launchDetached(self->applyAssistantCategory(),
                                      QStringLiteral("Receipt Assistant: category"));
        });
    };
    return hooks;
}

void ReceiptAssistantForm::attach(ReceiptFormModel *model, QWidget *screen)
{
    m_model = model;
    m_screen = screen;
    // Being a direct child of the model is what lets of() find the assistant, and it ties the
    // assistant's lifetime to the model's.
    setParent(model);
    if (model && model->controllers()) {
        // A category the form starts with (a reprocessed receipt's) is the user's own.
        m_categorySet.reset();
        connect(model, &ReceiptFormModel::rebuildRequested, this, [this] {
            // Rebuilds can come often, so saved labels are loaded again only when the looked-up
            // merchant is a different one.
            if (m_model && m_model->lastLookedUpMerchant() != m_savedLabelsFor)
                reloadSavedLabels();
            emit stateChanged();
        });
    }
    connect(m_container.read(shell::receiptAssistantSettingProvider).get(),
            &shell::ReceiptAssistantSetting::stateChanged, this, [this] { emit stateChanged(); });
    reloadSavedLabels();
}

ReceiptAssistantForm *ReceiptAssistantForm::of(const ReceiptFormModel *model)
{
    return model ? model->findChild<ReceiptAssistantForm *>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

// True once the model or its controllers are gone or disposed. Coroutines must test self first and
// then this after each wait, before they touch the model.
bool ReceiptAssistantForm::formGone() const
{
    return !m_model || !m_model->controllers() || m_model->controllers()->isDisposed();
}

bool ReceiptAssistantForm::assistantEnabled() const
{
    return m_container.read(shell::receiptAssistantEnabledProvider);
}

bool ReceiptAssistantForm::hasReceiptText() const
{
    return m_model && !m_model->inputs().receiptText.trimmed().isEmpty();
}

void ReceiptAssistantForm::snack(const QString &text)
{
    if (m_screen)
        shell::showSnackMessage(m_screen, text, sparkleIcon());
}

void ReceiptAssistantForm::setBusy(bool busy)
{
    m_busy = busy;
    emit stateChanged();
}

// Keeps a copy before the value is moved on. applyAssistantCategory compares the form's category
// with that copy to tell its own choice from the user's; nullopt clears both.
void ReceiptAssistantForm::writeCategory(std::optional<QString> category)
{
    m_categorySet = category;
    m_model->controllers()->setCategory(std::move(category));
}

void ReceiptAssistantForm::reloadSavedLabels()
{
    if (formGone())
        return;
    const QString merchant = m_model->lastLookedUpMerchant();
    // Set before the load ends, so a rebuild that arrives meanwhile doesn't start the same load
    // again.
    m_savedLabelsFor = merchant;
    // The newest load wins: if load 1 is slow and load 2 has started for another merchant, load 1
    // comes back to find 2 in the member and drops its labels.
    const quint64 load = ++m_savedLabelsLoad;
    QPointer<ReceiptAssistantForm> self(this);
    // The lambda captures nothing and takes its data as parameters, because a coroutine copies
    // parameters into its own frame, while captures would die with the lambda when this function
    // returns.
    auto run = [](QPointer<ReceiptAssistantForm> self, QString merchant,
                  quint64 load) -> QCoro::Task<void> {
        QStringList labels;
        try {
            labels = co_await state::future(self->m_container,
                                            workspace::savedItemsProvider(merchant));
        } catch (...) {
            labels.clear(); // the chips go without saved labels; the form still works
        }
        if (!self || load != self->m_savedLabelsLoad)
            co_return;
        self->m_savedLabels = labels;
        emit self->stateChanged();
    };
    shell::launchDetached(run(self, merchant, load),
                          QStringLiteral("Receipt Assistant: saved labels"));
}

// The merchant is taken by value since the coroutine can outlive the call that started it. A
// failed lookup goes to the log and not to the user, who didn't ask for this work.
QCoro::Task<void> ReceiptAssistantForm::applyMerchantDefaults(QString merchant)
{
    QPointer<ReceiptAssistantForm> self(this);
    std::exception_ptr failure;
    try {
        // Trimmed here because the checks further on compare it with the trimmed merchant field.
        co_await fillItemsFromMerchant(merchant.trimmed());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        self->log(QStringLiteral("Receipt Assistant: merchant defaults lookup failed — ")
                  + shell::errorText(failure));
}

// Tries the sources in order: the receipt's own words against saved items and phrase rules, then
// the suggestion service. It fills an empty item list and never adds to one that already has
// entries.
QCoro::Task<void> ReceiptAssistantForm::fillItemsFromMerchant(QString m)
{
    QPointer<ReceiptAssistantForm> self(this);
    // Turned off, the assistant fills nothing at all.
    if (m.isEmpty() || formGone() || !assistantEnabled())
        co_return;
    const std::optional<intake::MerchantDefaults> found =
        co_await state::future(m_container, intake::merchantDefaultsLookup(m));
    // The user may have typed another merchant during the wait; defaults for the old one must not
    // land on the new one.
    if (!self || self->formGone()
        || self->m_model->controllers()->merchant()->text().trimmed() != m)
        co_return;
    // Without a stored record, an empty one carrying the merchant's name still lets saved items be
    // matched against the text.
    intake::MerchantDefaults record = found.value_or(intake::MerchantDefaults{});
    if (!found)
        record.merchant = m;
    const QString text = self->m_model->inputs().receiptText;
    const bool hasText = !text.trimmed().isEmpty();
    // Items already in the form are kept as they are, so there is nothing to fill.
    if (!self->m_model->itemsList().isEmpty())
        co_return;
    const QStringList saved =
        co_await state::future(self->m_container, workspace::savedItemsProvider(m));
    // The second wait gives the user time to type again, so merchant and empty list are both
    // checked once more.
    if (!self || self->formGone()
        || self->m_model->controllers()->merchant()->text().trimmed() != m
        || !self->m_model->itemsList().isEmpty())
        co_return;
    const QStringList matched = hasText ? itemsMatchedFromText(record, text, saved) : QStringList();
    // The AI is asked only when neither the merchant's words nor its saved items answered.
    const bool askAi = hasText && self->assistantEnabled() && matched.isEmpty();
    if (!matched.isEmpty()) {
        self->m_model->controllers()->items()->setText(matched.join(QStringLiteral(", "))
                                                       + QStringLiteral(", "));
        self->snack(QStringLiteral("Matched from this receipt's own text — Receipt Assistant"));
    }
    if (askAi)
        co_await self->askAssistantForItem(false);
}

// Picks a category from the listed items, or else from the merchant's default, and writes it
// unless the user has made a choice. The tests are run before the lookups and again after them,
// since items and category can change during the waits.
QCoro::Task<void> ReceiptAssistantForm::applyAssistantCategory()
{
    QPointer<ReceiptAssistantForm> self(this);
    if (formGone())
        co_return;
    ReceiptFormModel *model = m_model;
    if (!model->assistantCategoryApplies() || model->categoryPickedByUser())
        co_return;
    const QStringList items = model->itemsList();
    const std::optional<QString> current = model->controllers()->category();
    // Only a category this assistant set is its to change.
    const bool mine = !current || current == m_categorySet;
    // With no items left there is nothing to base a category on, so the assistant takes back its
    // own and leaves the user's in place.
    if (items.isEmpty()) {
        if (current && mine && m_categorySet)
            writeCategory(std::nullopt);
        co_return;
    }
    if (!assistantEnabled() || !mine)
        co_return;
    const QString merchant = model->lastLookedUpMerchant();
    intake::ItemCategoryDefaultsMap learned;
    std::optional<intake::MerchantDefaults> record;
    std::exception_ptr failure;
    try {
        learned = co_await state::future(m_container, intake::itemCategoryDefaultsLookup);
        // The form is tested between the two waits, so the second lookup isn't started for a
        // closed form; an empty merchant has no record to fetch.
        if (self && !self->formGone() && !merchant.isEmpty())
            record = co_await state::future(self->m_container,
                                            intake::merchantDefaultsLookup(merchant));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->log(QStringLiteral("Receipt Assistant: category lookup failed — ")
                  + shell::errorText(failure));
        co_return;
    }
    if (self->formGone())
        co_return;
    model = self->m_model;
    // The answer belongs to the items read at the start; if they have changed since, it is
    // dropped.
    if (model->categoryPickedByUser() || !model->assistantCategoryApplies()
        || !sameItemLists(model->itemsList(), items))
        co_return;
    // A category that appeared during the waits and isn't the assistant's counts as the user's.
    const std::optional<QString> now = model->controllers()->category();
    if (now && now != self->m_categorySet)
        co_return;

    QStringList categories;
    // Collects the distinct categories of the items, leaving out those with a count below 2. The
    // key is lowered because the map is searched by lower-case item.
    for (const QString &item : items) {
        const auto found = learned.constFind(item.toLower());
        if (found != learned.constEnd() && found->count >= 2 && !found->category.isEmpty()
            && !categories.contains(found->category))
            categories.append(found->category);
    }
    std::optional<QString> chosen;
    // The items decide only when they agree. Milk and tea both under Groceries give Groceries;
    // milk under Groceries and soap under Household give two categories, so the merchant's default
    // is tried, provided its record is confident and the items don't all speak against it.
    if (categories.size() == 1)
        chosen = categories.first();
    else if (record && record->isConfident() && !record->defaultCategory.isEmpty()
             && !intake::noItemMatchesDefaults(items, *record))
        chosen = record->defaultCategory;
    // Nothing chosen is also a result: a category the assistant set earlier is cleared when the
    // present items no longer support one.
    if (chosen != now)
        self->writeCategory(chosen);
}

// Runs one request at a time: m_busy turns away a second call. With announce set, as from the
// button, the user is also told when nothing was found; otherwise an empty or failed result shows
// no message.
QCoro::Task<void> ReceiptAssistantForm::askAssistantForItem(bool announce)
{
    QPointer<ReceiptAssistantForm> self(this);
    // Turned off, nothing is sent (the button is hidden then too).
    if (formGone() || !hasReceiptText() || m_busy || !assistantEnabled())
        co_return;
    // Remembered so that the answer can be matched to the draft it was asked for.
    const std::optional<QString> fileId = m_model->controllers()->processedFileId();
    const QString merchant = m_model->lastLookedUpMerchant();
    // Set before the first wait, so another click during the lookups already finds it busy.
    setBusy(true);

    QStringList saved;
    std::optional<intake::MerchantDefaults> record;
    std::exception_ptr failure;
    try {
        saved = co_await state::future(m_container, workspace::savedItemsProvider(merchant));
        if (self && !self->formGone())
            record = co_await state::future(self->m_container,
                                            intake::merchantDefaultsLookup(merchant));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->log(QStringLiteral("Receipt Assistant: item suggestion lookup failed — ")
                  + shell::errorText(failure));
        if (self->formGone())
            co_return;
        self->setBusy(false);
        if (announce)
            self->snack(kCouldNotSuggest);
        co_return;
    }
    if (self->formGone())
        co_return;
    const QSet<QString> turnedDown = record ? intake::turnedDownLabels(*record) : QSet<QString>();

    // The local shared pointer keeps the service alive while its answer is awaited.
    std::shared_ptr<intake::ItemSuggestionService> service =
        self->m_container.read(intake::itemSuggestionServiceProvider);
    const QList<intake::ItemSuggestion> suggestions = co_await service->suggest(
        self->m_model->itemsList(), saved, self->m_model->inputs().receiptText);
    if (!self || self->formGone())
        co_return;
    const std::optional<QString> nowId = self->m_model->controllers()->processedFileId();
    // The screen may have moved to another draft during the request. Its items must not receive
    // suggestions read from the previous receipt, so they are dropped and the button is freed.
    if (nowId != fileId) {
        self->log(QStringLiteral("Gemini item suggestion: discarded — draft moved on from %1 to "
                                 "%2 while this was in flight")
                      .arg(fileId.value_or(QString()), nowId.value_or(QString())));
        self->setBusy(false);
        co_return;
    }
    if (self->suggestedItems)
        self->suggestedItems(suggestions);

    QStringList labels;
    QStringList added;
    QStringList offered;
    FormText *itemsText = self->m_model->controllers()->items();
    QString text = itemsText->text();
    // Labels the user turned down before are offered as chips but not written to the items. If
    // Milk and Tea are suggested and tea was turned down, the text gains "Milk, " and Tea stands
    // as an unticked chip.
    for (const intake::ItemSuggestion &suggestion : suggestions) {
        labels.append(suggestion.label);
        if (!turnedDown.contains(suggestion.label.toLower())) {
            text = setItemSelected(text, suggestion.label, true);
            added.append(suggestion.label);
        } else {
            offered.append(suggestion.label);
        }
    }
    // Busy flag and labels are set before the text is written, so whatever reacts to that write
    // reads the finished state. The flag is set directly because one stateChanged below covers all
    // three.
    self->m_busy = false;
    self->m_suggestedLabels = labels;
    if (text != itemsText->text())
        itemsText->setText(text);
    emit self->stateChanged();

    // The signals above run other code that may close the form, hence the new check before a
    // message is shown.
    if (!self || self->formGone() || (labels.isEmpty() && !announce))
        co_return;
    const QString addedText = added.join(QStringLiteral(", "));
    const QString offeredText = offered.join(QStringLiteral(", "));
    if (labels.isEmpty())
        self->snack(kCouldNotSuggest);
    else if (offered.isEmpty())
        self->snack(QStringLiteral("Added %1 — Receipt Assistant").arg(addedText));
    else if (!added.isEmpty())
        self->snack(QStringLiteral("Added %1 — Receipt Assistant. Also found %2 (tap to add).")
                        .arg(addedText, offeredText));
    else
        self->snack(QStringLiteral("Found %1 — Receipt Assistant (tap to add)").arg(offeredText));
}

// ---- chips and button ----

QWidget *ReceiptAssistantForm::makeItemsBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("assistantItemsBar"));
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    auto *chips = new QWidget(bar);
    // refreshBar finds the chips, button and spinner by these object names, so a name must be
    // changed in both places.
    chips->setObjectName(QStringLiteral("itemChips"));
    new FlowLayout(chips, 8);
    layout->addWidget(chips);

    auto *buttonRow = new QWidget(bar);
    auto *row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *button = new QPushButton(buttonRow);
    button->setObjectName(QStringLiteral("askAssistant"));
    button->setFlat(true);
    button->setIcon(sparkleIcon());
    button->setIconSize(QSize(16, 16));
    // While a request runs the spinner stands where the icon was.
    auto *spinner = new shell::ProgressSpinner(16, 2, button);
    spinner->setObjectName(QStringLiteral("assistantSpinner"));
    spinner->hide();
    row->addWidget(button);
    row->addStretch(1);
    layout->addWidget(buttonRow);
    connect(button, &QPushButton::clicked, this, [this] {
        shell::launchDetached(askAssistantForItem(true),
                              QStringLiteral("Receipt Assistant: ask for an item"));
    });
    QPointer<QWidget> guard(bar);
    // With the bar as context the connection ends when the bar is destroyed.
    connect(this, &ReceiptAssistantForm::stateChanged, bar, [this, guard] {
        if (guard)
            refreshBar(guard);
    });
    refreshBar(bar);
    return bar;
}

// Brings the bar in line with the form: chips from saved, listed and suggested labels, then the
// button's text, state and icon. It runs once when the bar is made and again on each stateChanged.
void ReceiptAssistantForm::refreshBar(QWidget *bar)
{
    if (formGone())
        return;
    auto *chips = bar->findChild<QWidget *>(QStringLiteral("itemChips"));
    const QStringList listed = m_model->itemsList();
    const QStringList labels = itemChipLabels(m_savedLabels, listed, m_suggestedLabels);
    const QList<shell::SelectableChip *> existing = chipsFor(chips, labels);
    QPointer<ReceiptAssistantForm> self(this);
    for (shell::SelectableChip *chip : existing) {
        chip->setSelected(listed.contains(chip->label()));
        // Set again on each refresh. The callback holds the label and reads the items text at the
        // time of the click, so edits made since the last refresh are kept.
        chip->setOnChanged([self, label = chip->label()](bool selected) {
            if (!self || self->formGone())
                return;
            FormText *items = self->m_model->controllers()->items();
            items->setText(setItemSelected(items->text(), label, selected));
        });
    }
    chips->setVisible(!labels.isEmpty());

    auto *button = bar->findChild<QPushButton *>(QStringLiteral("askAssistant"));
    auto *spinner = bar->findChild<shell::ProgressSpinner *>(QStringLiteral("assistantSpinner"));
    const bool shown = assistantEnabled() && hasReceiptText();
    // Hiding the row widget instead of the button alone leaves no empty row behind.
    button->parentWidget()->setVisible(shown);
    button->setText(listed.isEmpty() ? QStringLiteral("Ask Receipt Assistant")
                                     : QStringLiteral("Ask Receipt Assistant for another item"));
    button->setEnabled(!m_busy);
    if (m_busy) {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        button->setIcon(QIcon(blank)); // keeps the icon's room for the spinner
        // The text and blank icon must be set before this, since the size hint depends on both.
        const QSize hint = button->sizeHint();
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        // The icon sits left of the centred text: 16 + 4 (Qt's gap) + the text.
        const int left = std::max(0, (hint.width() - textWidth - 20) / 2);
        spinner->move(left, std::max(0, (hint.height() - 16) / 2));
    } else {
        button->setIcon(sparkleIcon());
    }
    spinner->setVisible(m_busy);
}

// Builds a second set of chips, without a button, that edits the expense's items instead of the
// receipt's.
QWidget *ReceiptAssistantForm::makeExpenseItemsBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("expenseItemChips"));
    new FlowLayout(bar, 8);
    QPointer<QWidget> guard(bar);
    connect(this, &ReceiptAssistantForm::stateChanged, bar, [this, guard] {
        if (guard)
            refreshExpenseBar(guard);
    });
    // Typing in the expense items text doesn't raise stateChanged here, so the bar listens to that
    // text as well. Without a model at this point the connection isn't made.
    if (m_model)
        connect(m_model->expenseItemsText(), &FormText::changed, bar, [this, guard] {
            if (guard)
                refreshExpenseBar(guard);
        });
    refreshExpenseBar(bar);
    return bar;
}

// Works like refreshBar but leaves out the suggested labels, so the chips show saved and listed
// items.
void ReceiptAssistantForm::refreshExpenseBar(QWidget *bar)
{
    if (formGone())
        return;
    FormText *text = m_model->expenseItemsText();
    const QStringList listed = itemsOf(text->text());
    const QStringList labels = itemChipLabels(m_savedLabels, listed);
    const QList<shell::SelectableChip *> existing = chipsFor(bar, labels);
    // The chips' callbacks hold the text weakly, so a click after it is destroyed does nothing.
    QPointer<FormText> target(text);
    for (shell::SelectableChip *chip : existing) {
        chip->setSelected(listed.contains(chip->label()));
        chip->setOnChanged([target, label = chip->label()](bool selected) {
            if (target)
                target->setText(setItemSelected(target->text(), label, selected));
        });
    }
    // An empty bar is hidden so that it takes no room in the form.
    bar->setVisible(!labels.isEmpty());
}

} // namespace review
