/*
 * Lets the user edit the rules for matching merchants and stores each change as soon as it is
 * made. The screen edits its own working copy, filled from the first settings value that arrives;
 * each handler copies it, changes the copy and passes that to save(). save() shows the new state
 * at once, locks the controls and starts runSave(), which writes the tab and then unlocks them. A
 * single saving flag keeps two writes from overlapping, and a failed write is shown in the error
 * slot while the edited copy stays on screen.
 */
#include "home/settings/MerchantDetectionScreen.h"

#include "home/HomePages.h"

#include <intake/assistant/MerchantDetectionProviders.h>
#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <workspace/WorkspaceProviders.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace home {

namespace {

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.15));
    label->setWordWrap(true);
    return label;
}

QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// An ignored word: the word and its remove control.
QWidget *wordChip(const QString &word, bool enabled, QWidget *parent,
                  std::function<void()> onRemove)
{
    auto *chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("stopWordChip"));
    chip->setProperty("word", word);
    chip->setFrameShape(QFrame::StyledPanel);
    auto *line = new QHBoxLayout(chip);
    line->setContentsMargins(10, 2, 4, 2);
    line->setSpacing(4);
    line->addWidget(new QLabel(word, chip));
    auto *remove = new QToolButton(chip);
    remove->setObjectName(QStringLiteral("removeWord"));
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAutoRaise(true);
    remove->setEnabled(enabled);
    QObject::connect(remove, &QToolButton::clicked, chip, std::move(onRemove));
    line->addWidget(remove);
    return chip;
}

} // namespace

// Builds the whole form up front, connects the controls and then shows the current settings. The
// widgets must exist before the first display() call, which hides or fills them.
MerchantDetectionScreen::MerchantDetectionScreen(state::ProviderContainer &container,
                                                 PageClose close, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("merchantDetectionScreen"));
    setAutoFillBackground(true);
    m_body = scrollingPage(this, QStringLiteral("Merchant Detection"), std::move(close), -1);
    QWidget *inner = m_body->parentWidget();

    m_form = new QWidget(inner);
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(heading(QStringLiteral("Merchant Detection"), m_form));
    column->addWidget(paragraph(
        QStringLiteral("These settings control how the app guesses which saved merchant a scanned "
                       "receipt belongs to — they don't affect the price or date suggestions."),
        m_form));
    column->addWidget(heading(QStringLiteral("Ignore these words"), m_form));
    column->addWidget(paragraph(
        QStringLiteral("These words never count as a match against a saved merchant's name — "
                       "even if it genuinely contains one of them — since they show up on all "
                       "kinds of unrelated receipts (e.g. \"Order total\" wrongly matching a "
                       "saved merchant literally named \"Total Tools\")."),
        m_form));
    // Holds either the chips or the "no words" line; showWorkingCopy() swaps them, and the layout
    // keeps their place above the input row.
    m_chipColumn = new QVBoxLayout;
    column->addLayout(m_chipColumn);

    auto *addRow = new QHBoxLayout;
    m_wordField = new QLineEdit(m_form);
    m_wordField->setObjectName(QStringLiteral("wordField"));
    m_wordField->setPlaceholderText(QStringLiteral("Add a word"));
    m_wordField->setAccessibleName(QStringLiteral("Add a word"));
    m_wordField->setInputMethodHints(Qt::ImhUppercaseOnly);
    m_add = new QPushButton(QStringLiteral("Add"), m_form);
    m_add->setObjectName(QStringLiteral("addWordButton"));
    shell::setButtonKind(m_add, shell::ButtonKind::Gradient);
    addRow->addWidget(m_wordField, 1);
    addRow->addWidget(m_add);
    column->addLayout(addRow);
    m_limit = new QLabel(QString::fromUtf8(kStopWordLimitText), m_form);
    m_limit->setObjectName(QStringLiteral("wordLimit"));
    m_limit->setWordWrap(true);
    // The warning colour is taken from the theme once, when the screen is built.
    QPalette warning = m_limit->palette();
    warning.setColor(QPalette::WindowText, shell::appTheme().error);
    m_limit->setPalette(warning);
    m_limit->setVisible(false);
    column->addWidget(m_limit);

    m_wholeMatch = new QCheckBox(QStringLiteral("Require whole merchant name match"), m_form);
    m_wholeMatch->setObjectName(QStringLiteral("wholeMatchSwitch"));
    column->addWidget(m_wholeMatch);
    column->addWidget(paragraph(
        QStringLiteral("A saved merchant only counts as a match if every word of its name was "
                       "found on the receipt, not just one — catches more false matches, but can "
                       "miss a real merchant's autofill if OCR only clearly reads part of a "
                       "multi-word name."),
        m_form));

    auto *lengthLabel = new QLabel(QStringLiteral("Minimum word length"), m_form);
    m_lengthField = new QLineEdit(m_form);
    m_lengthField->setObjectName(QStringLiteral("minimumLengthField"));
    m_lengthField->setInputMethodHints(Qt::ImhDigitsOnly);
    m_lengthField->setMaximumWidth(160);
    lengthLabel->setBuddy(m_lengthField);
    column->addWidget(lengthLabel);
    column->addWidget(m_lengthField);
    column->addWidget(paragraph(QStringLiteral("OCR text shorter than this is never considered a "
                                               "possible merchant-name match at all."),
                                m_form));

    m_progress = shell::buildBusyBar(QStringLiteral("saveProgress"), m_form);
    m_progress->setVisible(false);
    column->addWidget(m_progress);
    m_errorSlot = new shell::ErrorSlot(QStringLiteral("Merchant detection settings"), m_form);
    m_errorSlot->setObjectName(QStringLiteral("saveErrorSlot"));
    m_errorSlot->setPanelName(QStringLiteral("saveError"));
    column->addWidget(m_errorSlot);
    m_body->addWidget(m_form);
    m_body->addStretch(1);

    connect(m_add, &QPushButton::clicked, this, [this] { addWord(); });
    connect(m_wordField, &QLineEdit::returnPressed, this, [this] { addWord(); });
    // clicked is emitted for user action and not by setChecked(), so refreshing the box in
    // showWorkingCopy() does not start another save.
    connect(m_wholeMatch, &QCheckBox::clicked, this,
            [this](bool checked) { setRequireWholeMatch(checked); });
    // The length is stored on Return; moving the focus away without it leaves the typed text
    // unsaved.
    connect(m_lengthField, &QLineEdit::returnPressed, this, [this] { commitMinimumLength(); });

    // The current value is shown first, and the subscription then delivers later changes, such as
    // the end of a load that is still running here.
    display(m_container.read(intake::merchantDetectionSettingsProvider));
    m_subscription = m_container.listen(intake::merchantDetectionSettingsProvider,
                                        [this](const auto &, const auto &next) { display(next); });
}

// Shows the loading or error line until settings have arrived once, and the form from then on.
// Later values refresh the form but do not replace the working copy, so a reload after a save
// can't undo what is on screen.
void MerchantDetectionScreen::display(
    const state::AsyncValue<intake::MerchantDetectionSettings> &settings)
{
    // The old status line is removed on each call, as the state may have gone from loading to
    // failed or loaded.
    if (m_status) {
        m_status->hide();
        m_status->deleteLater();
        m_status = nullptr;
    }
    // Filled once: after this the working copy is changed by save() alone.
    if (!m_working && settings.hasValue())
        m_working = *settings.valueOrNone();
    if (!m_working) {
        QWidget *status = nullptr;
        if (settings.hasError()) {
            auto *text = paragraph(QStringLiteral("Could not load merchant detection settings: ") +
                                       shell::errorText(settings.error()),
                                   m_form->parentWidget());
            text->setObjectName(QStringLiteral("loadError"));
            status = text;
        } else {
            status = shell::buildLoadingIndicator(QStringLiteral("settingsLoading"),
                                                  m_form->parentWidget());
        }
        m_status = status;
        // Placed at index 0, above the hidden form.
        m_body->insertWidget(0, status);
        m_form->setVisible(false);
        return;
    }
    m_form->setVisible(true);
    showWorkingCopy();
}

// Rebuilds the chips from the working copy and refreshes the other controls. It needs a filled
// working copy, and m_saving and m_error must be set beforehand, because the chips and the error
// slot depend on them.
void MerchantDetectionScreen::showWorkingCopy()
{
    if (m_chips) {
        m_chips->hide();
        // deleteLater() is needed here: this can run inside the click of a button on one of these
        // chips, and deleting it at once would destroy the sender while its signal is still being
        // handled.
        m_chips->deleteLater();
        m_chips = nullptr;
    }
    // The empty-list line has no field of its own, so it is found by its object name; without
    // this, each refresh of an empty list would add another.
    for (QWidget *old : m_form->findChildren<QWidget *>(QStringLiteral("noWords"))) {
        old->hide();
        old->deleteLater();
    }
    if (m_working->stopWords.isEmpty()) {
        auto *none = paragraph(QStringLiteral("No ignored words yet."), m_form);
        none->setObjectName(QStringLiteral("noWords"));
        m_chipColumn->addWidget(none);
    } else {
        m_chips = new FlowBox(8, m_form);
        m_chips->setObjectName(QStringLiteral("stopWordChips"));
        for (const QString &word : m_working->stopWords)
            m_chips->addItemWidget(
                wordChip(word, !m_saving, m_chips, [this, word] { removeWord(word); }));
        m_chipColumn->addWidget(m_chips);
    }
    m_wholeMatch->setChecked(m_working->requireWholeMatch);
    // Filled while empty only, so a length the user is typing isn't overwritten when another
    // setting is saved.
    if (m_lengthField->text().isEmpty())
        m_lengthField->setText(QString::number(m_working->minimumWordLength));
    m_errorSlot->setVisible(m_error != nullptr);
}

std::optional<QString> MerchantDetectionScreen::spreadsheetId() const
{
    const auto workspace = m_container.read(workspace::workspaceProvider).valueOrNone();
    // Three cases count as no spreadsheet: the workspace has no value yet, its value is none, or
    // its id is empty. save() then does nothing.
    if (!workspace || !*workspace || (*workspace)->referenceListsSpreadsheetId.isEmpty())
        return std::nullopt;
    return (*workspace)->referenceListsSpreadsheetId;
}

void MerchantDetectionScreen::addWord()
{
    if (!m_working || m_saving)
        return;
    // Words are trimmed and upper-cased before the duplicate test, so " total " becomes "TOTAL"
    // and is refused when that word is already listed.
    const QString word = m_wordField->text().trimmed().toUpper();
    if (word.isEmpty() || m_working->stopWords.contains(word))
        return;
    // The tab holds fifty words: a fifty-first would show as a chip and never be stored.
    if (m_working->stopWords.size() >= intake::merchantDetectionTab::maxStopWords) {
        m_limit->setVisible(true);
        return;
    }
    m_limit->setVisible(false);
    m_wordField->clear();
    intake::MerchantDetectionSettings next = *m_working;
    next.stopWords.append(word);
    save(std::move(next));
}

void MerchantDetectionScreen::removeWord(const QString &word)
{
    if (!m_working || m_saving)
        return;
    // The change is made on a copy because save() is what updates the working copy.
    intake::MerchantDetectionSettings next = *m_working;
    next.stopWords.removeAll(word);
    // With one word fewer there is room again, so the warning no longer applies.
    m_limit->setVisible(false);
    save(std::move(next));
}

void MerchantDetectionScreen::setRequireWholeMatch(bool on)
{
    if (!m_working)
        return;
    // The box has already flipped by the time its click arrives, so it is set back to the stored
    // value when the change can't be taken.
    if (m_saving) {
        m_wholeMatch->setChecked(m_working->requireWholeMatch);
        return;
    }
    intake::MerchantDetectionSettings next = *m_working;
    next.requireWholeMatch = on;
    save(std::move(next));
}

void MerchantDetectionScreen::commitMinimumLength()
{
    if (!m_working || m_saving)
        return;
    bool ok = false;
    const int length = m_lengthField->text().trimmed().toInt(&ok);
    // Text that isn't a whole number, one that overflows int, and anything below 1 put the last
    // accepted length back: "0" or "abc" changes nothing.
    if (!ok || length < 1) {
        m_lengthField->setText(QString::number(m_working->minimumWordLength));
        return;
    }
    // Writes the number back in plain form, so " 04 " becomes "4".
    m_lengthField->setText(QString::number(length));
    intake::MerchantDetectionSettings next = *m_working;
    next.minimumWordLength = length;
    save(std::move(next));
}

// Takes the complete new settings, not a single change. The old error is cleared before
// setSaving(), which passes it to the error slot, and setSaving() comes before showWorkingCopy(),
// which reads the flag for the chips.
void MerchantDetectionScreen::save(intake::MerchantDetectionSettings settings)
{
    const std::optional<QString> id = spreadsheetId();
    if (!id || m_saving)
        return;
    m_error = nullptr;
    m_stack.clear();
    m_working = settings;
    setSaving(true);
    showWorkingCopy();
    shell::launchDetached(runSave(*id, std::move(settings)),
                          QStringLiteral("Merchant detection settings"));
}

// Does the write in the background. The id and settings are taken by value so they live in the
// coroutine's frame; a reference could dangle once save() has returned.
QCoro::Task<void> MerchantDetectionScreen::runSave(QString spreadsheetId,
                                                   intake::MerchantDetectionSettings settings)
{
    shell::ScreenGuard guard(this);
    // The container pointer and the service are fetched before the first co_await, since the
    // screen may be closed during the write and its members are then gone.
    state::ProviderContainer *container = &m_container;
    std::shared_ptr<intake::MerchantDetectionSettingsService> service =
        container->read(intake::merchantDetectionSettingsServiceProvider);
    std::exception_ptr error;
    QString stack;
    try {
        co_await service->ensureTab(spreadsheetId);
        co_await service->writeTab(spreadsheetId, settings);
    } catch (...) {
        error = std::current_exception();
        stack = shell::currentStackText();
    }
    // Done before the guard is tested: the stored settings have changed even if this screen is
    // gone, and other users of the provider need to load them again.
    if (!error)
        container->invalidate(intake::merchantDetectionSettingsProvider);
    if (!guard)
        co_return;
    m_error = error;
    m_stack = stack;
    setSaving(false);
    showWorkingCopy();
}

// Locks or unlocks the inputs together. The chips are not touched here, so showWorkingCopy() has
// to follow for their remove buttons to match.
void MerchantDetectionScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_wordField->setEnabled(!saving);
    m_add->setEnabled(!saving);
    m_wholeMatch->setEnabled(!saving);
    m_lengthField->setEnabled(!saving);
    m_progress->setVisible(saving);
    m_errorSlot->showError(m_error, m_stack);
}

QWidget *buildMerchantDetectionPage(const HomeContext &context, PageClose close)
{
    // Created without a parent, so the caller has to give it one or delete it.
    return new MerchantDetectionScreen(*context.container, std::move(close));
}

} // namespace home
