/*
 * Shows the Receipt Assistant page, with its switch and reset, and a second page where learned
 * phrases can be removed one by one. Both pages find the reference spreadsheet through
 * currentWorkspace() and leave reading and clearing to the merchant defaults service. The
 * learned-words page goes through reload(), which fetches, filters and sorts the records, and
 * display(), which rebuilds the page for the loading, failed, empty or filled state. The work runs
 * in detached coroutines that can outlive their page, so each holds a guarded pointer and tests it
 * after waiting.
 */
#include "home/settings/ReceiptAssistantScreens.h"

#include "home/HomePages.h"

#include <intake/assistant/ReceiptAssistantProviders.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/ReceiptAssistantSetting.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <workspace/WorkspaceProviders.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include <algorithm>

namespace home {

namespace {

// Top-left alignment keeps wrapped text level with an icon beside it, as in ExplanationRow.
QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel *centred(const QString &text, QWidget *parent)
{
    QLabel *label = paragraph(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *iconLabel(shell::IconShape icon, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Icon and label get the same size, so the pixmap is neither cropped nor padded.
    label->setPixmap(shell::makeIcon(icon, colour, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// A chip of a learned phrase with its delete action.
QWidget *phraseChip(const intake::FieldPhraseRule &rule, const RemoveRule &remove, QWidget *parent)
{
    auto *chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("learnedWordChip"));
    chip->setProperty("phrase", rule.phrase);
    chip->setFrameShape(QFrame::StyledPanel);
    auto *line = new QHBoxLayout(chip);
    line->setContentsMargins(10, 2, 4, 2);
    line->setSpacing(4);
    line->addWidget(new QLabel(rule.phrase, chip));
    auto *button = new QToolButton(chip);
    button->setObjectName(QStringLiteral("removeLearnedWord"));
    button->setText(QStringLiteral("✕"));
    button->setToolTip(QStringLiteral("Remove"));
    button->setAutoRaise(true);
    // The callback and the rule are captured by value, because both parameters are references that
    // may be gone when the click comes. The callback may be empty, hence the test.
    QObject::connect(button, &QToolButton::clicked, chip, [remove, rule] {
        if (remove)
            remove(rule);
    });
    line->addWidget(button);
    return chip;
}

// A row that wraps its chips onto further lines as the width needs.
class ChipWrap : public QWidget
{
public:
    explicit ChipWrap(QWidget *parent) : QWidget(parent) {}
    void add(QWidget *chip)
    {
        chip->setParent(this);
        m_chips.append(chip);
        // The width may not be final yet at this point; resizeEvent() places the chips again when
        // it changes.
        relayout(width());
    }
    // Tells the parent layout that the height depends on the width; without it, wrapped rows could
    // be given too little room.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // 240 is just the preferred width, and the height is worked out for it; a wider or narrower
    // widget asks heightForWidth() again.
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(width()); }

private:
    void relayout(int width) { place(width, true); }
    // Walks the chips from left to right with gaps of 8 and returns the total height. For chips
    // 100, 90 and 80 wide and 24 high in a width of 240, the first two end at 198, the third would
    // end at 286 and so starts a new row at y 32, giving a height of 56. No chips give 0.
    int place(int width, bool move) const
    {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget *chip : m_chips) {
            const QSize size = chip->sizeHint();
            // The test on x keeps a chip wider than the whole row on its own line instead of
            // leaving an empty row above it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + 8;
                rowHeight = 0;
            }
            if (move)
                chip->setGeometry(x, y, size.width(), size.height());
            x += size.width() + 8;
            // A row is as high as its tallest chip, so chips of different heights don't overlap
            // the row below.
            rowHeight = std::max(rowHeight, size.height());
        }
        return y + rowHeight;
    }
    QList<QWidget *> m_chips;
};

// The container is held by reference while waiting, so it has to outlive the returned task. A
// failure to load the workspace reaches the caller as an exception.
QCoro::Task<std::optional<workspace::AppWorkspace>> currentWorkspace(state::ProviderContainer &c)
{
    co_return co_await state::future(c, workspace::workspaceProvider);
}

} // namespace

// ---- building blocks ----

ExplanationRow::ExplanationRow(shell::IconShape icon, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 12);
    row->setSpacing(12);
    // The icon keeps its own width and the text takes the rest of the row.
    row->addWidget(iconLabel(icon, shell::appTheme().primary, 20, this), 0, Qt::AlignTop);
    row->addWidget(paragraph(text, this), 1, Qt::AlignTop);
}

LearnedWordGroup::LearnedWordGroup(const QString &value,
                                   const QList<intake::FieldPhraseRule> &rules, RemoveRule remove,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("learnedWordGroup"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);
    auto *title = new QLabel(this);
    title->setTextFormat(Qt::RichText);
    title->setWordWrap(true);
    // The label is set to rich text for the bold value, so the value is escaped first; otherwise a
    // name such as "A<B" would be read as markup.
    title->setText(QStringLiteral("<b>%1</b> — because of:").arg(value.toHtmlEscaped()));
    column->addWidget(title);
    auto *chips = new ChipWrap(this);
    for (const intake::FieldPhraseRule &rule : rules)
        chips->add(phraseChip(rule, remove, chips));
    column->addWidget(chips);
}

// Groups the rules by the value they lead to, leaving out those with a count of 1 or less. Rules
// milk→Groceries (3), bread→Groceries (1), diesel→Fuel (2) and loaf→Groceries (2) give Groceries
// with milk and loaf, then Fuel with diesel. Reload() uses the same function to drop records that
// have nothing to show.
QList<QPair<QString, QList<intake::FieldPhraseRule>>>
LearnedWordsCard::groupsOf(const intake::MerchantDefaults &record)
{
    QList<QPair<QString, QList<intake::FieldPhraseRule>>> groups;
    for (const intake::FieldPhraseRule &rule : record.fieldPhraseRules) {
        if (rule.count <= 1)
            continue;
        // A linear search over a list keeps the groups in the order in which their values first
        // appear, which a hash would not.
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto &group) { return group.first == rule.value; });
        if (found == groups.end())
            groups.append({rule.value, {rule}});
        else
            found->second.append(rule);
    }
    return groups;
}

LearnedWordsCard::LearnedWordsCard(const intake::MerchantDefaults &record, RemoveRule remove,
                                   QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("learnedWordsCard"));
    setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(0);
    auto *title = new QLabel(record.merchant, this);
    title->setFont(shell::fontWithWeight(title->font(), 700, 1.1));
    outer->addWidget(title);
    outer->addSpacing(12);
    // Each group gets its own copy of the callback. A record without groups would give a card with
    // just a title.
    for (const auto &group : groupsOf(record))
        outer->addWidget(new LearnedWordGroup(group.first, group.second, remove, this));
}

// ---- the Receipt Assistant screen ----

ReceiptAssistantScreen::ReceiptAssistantScreen(HomeContext context, PageClose close,
                                               QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("receiptAssistantScreen"));
    setAutoFillBackground(true);
    QVBoxLayout *column =
        scrollingPage(this, QStringLiteral("Receipt Assistant"), std::move(close), 12);
    QWidget *inner = column->parentWidget();

    auto *heading = new QLabel(QStringLiteral("Receipt Assistant"), inner);
    heading->setFont(shell::fontWithWeight(heading->font(), 700, 1.15));
    column->addWidget(heading);
    column->addWidget(paragraph(
        QStringLiteral("Receipt Assistant learns from how you fill in receipts, so the same "
                       "choices show up on their own next time instead of you retyping them:"),
        inner));
    const std::pair<shell::IconShape, QString> explanations[] = {
        {shell::IconShape::Storefront,
         QStringLiteral("Category and Item — if you always pick \"Phone\" for Telstra or "
                        "\"Internet\" for Starlink, those fill in on their own for that merchant "
                        "next time.")},
        {shell::IconShape::FuelPump,
         QStringLiteral("Partial totals — if you only ever enter part of a receipt (e.g. just the "
                        "fuel line on a servo receipt that also has snacks), that line is offered "
                        "first instead of the receipt's full total.")},
        {shell::IconShape::Sparkle,
         QStringLiteral("New items — only when none of the above has an answer yet (e.g. a "
                        "brand-new product), the scanned text is sent to Google's Gemini AI to "
                        "suggest which of your existing items it matches, such as turning a "
                        "scanned \"Pedigree Adult 15kg\" into your own \"Dog food\" item.")},
    };
    for (const auto &[icon, text] : explanations)
        column->addWidget(new ExplanationRow(icon, text, inner));
    column->addWidget(paragraph(
        QStringLiteral("Every suggestion is shown to you as an editable field before saving — "
                       "nothing is ever filled in and saved without you seeing it first. Turning "
                       "this off stops all of the above; nothing already learned is lost, and it "
                       "picks back up if you turn it on again."),
        inner));

    std::shared_ptr<shell::ReceiptAssistantSetting> setting =
        m_context.container->read(shell::receiptAssistantSettingProvider);
    // The switch works both ways: a user's choice is passed to the setting, and stateChanged
    // brings changes made elsewhere back to the toggle. The shared pointer in the callback keeps
    // the setting alive as long as the toggle holds it.
    auto *toggle = shell::TwoOptionToggle::boolean(
        QStringLiteral("Off"), QStringLiteral("On"), setting->state(),
        [setting](bool on) {
            shell::launchDetached(setting->set(on), QStringLiteral("Receipt Assistant: switch"));
        },
        inner);
    toggle->setObjectName(QStringLiteral("assistantSwitch"));
    // The toggle is the context object, so the connection ends with it and the lambda can't reach
    // a destroyed widget.
    connect(setting.get(), &shell::ReceiptAssistantSetting::stateChanged, toggle,
            [toggle](bool on) { toggle->setValue(on); });
    column->addWidget(toggle);

    auto *review = new QPushButton(QStringLiteral("Review learned words"), inner);
    review->setObjectName(QStringLiteral("reviewLearnedWords"));
    review->setIcon(shell::makeIcon(shell::IconShape::Search, shell::appTheme().primary));
    shell::setButtonKind(review, shell::ButtonKind::Tinted);
    column->addWidget(review);
    connect(review, &QPushButton::clicked, this, [this] {
        // Copied because the coroutine may still be waiting for the opened page after this screen
        // has gone.
        HomeContext context = m_context;
        // The context is a parameter and not a capture: parameters are copied into the coroutine's
        // frame, while captures belong to the lambda object, which is destroyed when this handler
        // returns.
        auto open = [](HomeContext context) -> QCoro::Task<void> {
            auto *page = new LearnedWordsScreen(*context.container, [context] { context.pop(); });
            co_await context.push(page);
        };
        shell::launchDetached(open(std::move(context)),
                              QStringLiteral("Receipt Assistant: learned words"));
    });

    auto *reset = new QPushButton(QStringLiteral("Reset Receipt Assistant"), inner);
    reset->setObjectName(QStringLiteral("resetAssistant"));
    reset->setIcon(shell::makeIcon(shell::IconShape::Restart, shell::appTheme().error));
    shell::setButtonKind(reset, shell::ButtonKind::Tinted);
    shell::setButtonTone(reset, shell::ButtonTone::Error);
    column->addWidget(reset);
    connect(reset, &QPushButton::clicked, this, [this] {
        shell::launchDetached(resetReceiptAssistant(), QStringLiteral("Receipt Assistant: reset"));
    });
    column->addStretch(1);
}

// Asks first, then clears what was learned for all merchants behind a blocking progress dialog.
// The screen may be closed during any of the waits, so self is tested before its members are used
// again.
QCoro::Task<void> ReceiptAssistantScreen::resetReceiptAssistant()
{
    QPointer<ReceiptAssistantScreen> self(this);
    const bool yes = co_await shell::showConfirmDialog(this, resetAssistantQuestion());
    if (!self || !yes)
        co_return;
    // Bound to a local while the screen is known to exist, so the refresh at the end doesn't go
    // through a destroyed screen.
    state::ProviderContainer &container = *m_context.container;
    std::optional<workspace::AppWorkspace> workspace;
    try {
        workspace = co_await currentWorkspace(container);
    } catch (...) {
        workspace.reset(); // no workspace to reset
    }
    if (!workspace || !self)
        co_return;
    std::shared_ptr<intake::MerchantDefaultsService> service =
        container.read(intake::merchantDefaultsServiceProvider);
    const QString spreadsheetId = workspace->referenceListsSpreadsheetId;
    // The service pointer and the id are captured by value, so the clearing doesn't depend on the
    // screen.
    std::function<QCoro::Task<void>()> clear = [service, spreadsheetId] {
        return service->clearAll(spreadsheetId);
    };
    // The dialog is closed through its own handle, also when the screen has gone meanwhile.
    auto work = shell::runWithBlockingProgressDialog(std::move(clear),
                                                     QStringLiteral("Resetting…"), this);
    std::exception_ptr failure;
    try {
        co_await std::move(work);
    } catch (...) {
        // Kept for later, since the failure message has to be awaited and a handler may not
        // contain co_await.
        failure = std::current_exception();
    }
    if (!failure) {
        // Runs even when the screen has been closed, because other pages may still hold the
        // cleared defaults.
        intake::refreshAllMerchantDefaults(container);
        co_return;
    }
    if (self)
        co_await shell::showMessageDialog(
            self, QStringLiteral("Reset failed"),
            QStringLiteral("Couldn't reset Receipt Assistant: ") + shell::errorText(failure));
}

// ---- the learned-words screen ----

LearnedWordsScreen::LearnedWordsScreen(state::ProviderContainer &container, PageClose close,
                                       QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("learnedWordsScreen"));
    setAutoFillBackground(true);
    m_body = scrollingPage(this, QStringLiteral("Review learned words"), std::move(close), 0);
    // The task starts running at once and shows the loading state before its first wait, so m_body
    // has to be set by now.
    shell::launchDetached(reload(), QStringLiteral("Receipt Assistant: load learned words"));
}

// Stores the state and rebuilds the page from nothing. The states are tested in a fixed order, and
// value() is read after loading and failure have been ruled out.
void LearnedWordsScreen::display(state::AsyncValue<QList<intake::MerchantDefaults>> list)
{
    m_list = std::move(list);
    // takeAt() hands the layout item over, so it is deleted here. Its widget is a separate object
    // and is released through deleteLater(), in case one of its signals is still being handled.
    // Stretches and spacings have no widget.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    QWidget *inner = m_body->parentWidget();
    if (m_list.isLoading()) {
        // A stretch above and below keeps the spinner in the middle of the page; the error and
        // empty texts use the same arrangement.
        m_body->addStretch(1);
        auto *spinner = new shell::ProgressSpinner(24, 2, inner);
        spinner->setObjectName(QStringLiteral("learnedWordsLoading"));
        m_body->addWidget(spinner, 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    if (m_list.hasError()) {
        m_body->addStretch(1);
        QLabel *text = centred(QStringLiteral("Couldn't load what's been learned: ")
                                   + shell::errorText(m_list.error()),
                               inner);
        text->setObjectName(QStringLiteral("learnedWordsError"));
        m_body->addWidget(text);
        m_body->addStretch(1);
        return;
    }
    const QList<intake::MerchantDefaults> &records = m_list.value();
    if (records.isEmpty()) {
        m_body->addStretch(1);
        QLabel *text = centred(
            QStringLiteral("Nothing is currently being auto-filled from guessed receipt text. If "
                           "that ever looks wrong for a merchant, the words responsible will show "
                           "up here so you can remove them."),
            inner);
        text->setObjectName(QStringLiteral("learnedWordsEmpty"));
        m_body->addWidget(text);
        m_body->addStretch(1);
        return;
    }
    QPointer<LearnedWordsScreen> self(this);
    for (const intake::MerchantDefaults &record : records) {
        // Each card carries its own copy of the record, as the list it came from is replaced by
        // the next display(). The guarded pointer covers a click that arrives when the screen is
        // already gone.
        RemoveRule remove = [self, record](const intake::FieldPhraseRule &rule) {
            if (self)
                shell::launchDetached(self->removeWord(record, rule),
                                      QStringLiteral("Receipt Assistant: remove a learned word"));
        };
        auto *card = new LearnedWordsCard(record, remove, inner);
        m_body->addWidget(card);
        m_body->addSpacing(16);
    }
    // Takes up the spare height, so a few cards stay at the top instead of being spread out.
    m_body->addStretch(1);
}

// Fetches the records and shows the result. It stores a failure in m_list through display() and
// doesn't throw it, so a caller has to look there.
QCoro::Task<void> LearnedWordsScreen::reload()
{
    QPointer<LearnedWordsScreen> self(this);
    // Each load takes a number. If load 1 is still waiting when load 2 starts, load 1 later finds
    // 2 in m_loads and drops its result, so an older answer can't replace a newer one.
    const quint64 load = ++m_loads;
    display(state::AsyncValue<QList<intake::MerchantDefaults>>::loading());
    state::ProviderContainer &container = m_container;
    std::exception_ptr failure;
    QList<intake::MerchantDefaults> records;
    try {
        const std::optional<workspace::AppWorkspace> workspace =
            co_await currentWorkspace(container);
        // Without a workspace the list stays empty, and the page shows the empty text instead of
        // an error.
        if (workspace) {
            std::shared_ptr<intake::MerchantDefaultsService> service =
                container.read(intake::merchantDefaultsServiceProvider);
            records = co_await service->listWithRules(workspace->referenceListsSpreadsheetId);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || load != self->m_loads)
        co_return;
    if (failure) {
        self->display(state::AsyncValue<QList<intake::MerchantDefaults>>::failure(failure));
        co_return;
    }
    // Removes merchants whose phrases have all been seen just once; they would appear as cards
    // with a title and no words, and would hide the empty text.
    records.removeIf([](const intake::MerchantDefaults &record) {
        return LearnedWordsCard::groupsOf(record).isEmpty();
    });
    // Sorted by name without regard to case; the stable sort leaves names that compare equal in
    // the order the service gave.
    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) {
        return a.merchant.compare(b.merchant, Qt::CaseInsensitive) < 0;
    });
    self->display(state::AsyncValue<QList<intake::MerchantDefaults>>::data(records));
}

// Confirms, removes one phrase from the spreadsheet and reloads the page. Record and rule are
// taken by value because the reload replaces the card and chip they came from.
QCoro::Task<void> LearnedWordsScreen::removeWord(intake::MerchantDefaults record,
                                                 intake::FieldPhraseRule rule)
{
    QPointer<LearnedWordsScreen> self(this);
    const bool yes =
        co_await shell::showConfirmDialog(this, removeLearnedWordQuestion(record.merchant, rule));
    if (!self || !yes)
        co_return;
    state::ProviderContainer &container = m_container;
    std::exception_ptr failure;
    // Set after the service call has succeeded; with no workspace it stays false, so nothing is
    // refreshed and no message appears.
    bool removed = false;
    try {
        const std::optional<workspace::AppWorkspace> workspace =
            co_await currentWorkspace(container);
        if (workspace) {
            std::shared_ptr<intake::MerchantDefaultsService> service =
                container.read(intake::merchantDefaultsServiceProvider);
            co_await service->removeFieldPhraseRule(workspace->referenceListsSpreadsheetId,
                                                    record.merchant, rule);
            removed = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (removed) {
        // The shared defaults are refreshed first and without testing self, since the phrase is
        // gone from storage whether or not this screen is still open.
        intake::refreshAfterSave(container, record.merchant);
        if (self)
            co_await self->reload();
        // self is tested again because the reload waits as well.
        if (self && self->m_list.hasError())
            failure = self->m_list.error();
    }
    if (failure && self)
        co_await shell::showMessageDialog(
            self, QStringLiteral("Couldn't remove it"),
            QStringLiteral("Something went wrong removing that word: ")
                + shell::errorText(failure));
}

shell::ConfirmOptions resetAssistantQuestion()
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Reset Receipt Assistant?");
    options.text = QStringLiteral(
        "This permanently clears everything Receipt Assistant has learned for every merchant — "
        "usual categories/items, learned wording, and which item suggestions you've been turning "
        "down alike. This can't be undone.");
    options.confirmLabel = QStringLiteral("Reset");
    // This marks the dialog as destructive; the question for a single word below leaves the option
    // at its default.
    options.destructive = true;
    return options;
}

shell::ConfirmOptions removeLearnedWordQuestion(const QString &merchant,
                                                const intake::FieldPhraseRule &rule)
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Stop watching for this word?");
    // The three texts go through one arg() call, which fills the places in a single pass. With
    // chained calls, a phrase containing "%2" would itself be replaced.
    options.text = QStringLiteral("\"%1\" will no longer be able to auto-select \"%2\" for %3. "
                                  "This can't be undone, but it'll start being learned again "
                                  "from scratch if it genuinely keeps showing up next to that "
                                  "item.")
                       .arg(rule.phrase, rule.value, merchant);
    options.confirmLabel = QStringLiteral("Remove");
    return options;
}

QWidget *buildReceiptAssistantPage(const HomeContext &context, PageClose close)
{
    // The page gets its own copy of the context and no parent, so the caller has to place it or
    // delete it.
    return new ReceiptAssistantScreen(context, std::move(close));
}

} // namespace home
