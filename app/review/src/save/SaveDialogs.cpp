/*
 * Builds the dialogs around saving a receipt: live progress, the saved confirmation with its
 * countdown, a failed file move with retry in place, a failed step, and a duplicate prompt. The
 * progress and saved dialogs share one summary table fed by PendingSave; pendingOfEntry turns a
 * stored entry back into that form. The step and duplicate dialogs are each split into a function
 * that builds the dialog and a coroutine that shows it and maps its result code to an answer.
 * MoveFailedDialog instead runs its retry action itself and stays open when that fails.
 */
#include "review/save/SaveDialogs.h"

#include "review/DuplicateComparisonView.h"

#include <shell/Async.h>
#include <shell/ReceiptDateText.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/theme/Motion.h>
#include <shell/widgets/ProgressStepRow.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <stdexcept>

namespace review {

namespace {

QString money(const QString &currency, double amount)
{
    // QString::number ignores the user's locale, so the decimal mark is a dot and thousands aren't
    // grouped: "$" and 1234.5 give "$1234.50".
    return currency + QString::number(amount, 'f', 2);
}

enum class TitleGlyph { savedCheck, warning, error };

// The 32-wide icon before a dialog's title; the check grows in with a slight overshoot.
class TitleIcon : public QWidget
{
public:
    TitleIcon(TitleGlyph glyph, int growMs, QWidget *parent = nullptr)
        : QWidget(parent), m_glyph(glyph)
    {
        setFixedSize(32, 32);
        const int duration = shell::animationDuration(growMs);
        // With no duration the animation isn't started and m_scale keeps its 1.0, so the icon is
        // painted at full size from the first frame.
        if (duration > 0) {
            m_scale = 0;
            m_grow.setStartValue(0.0);
            m_grow.setEndValue(1.0);
            m_grow.setDuration(duration);
            // OutBack runs past its end value, to about 1.1 by default, before settling at 1.0.
            // The 28-wide box then reaches about 15.4 from the centre, still inside the 16 that
            // the widget has on each side.
            m_grow.setEasingCurve(QEasingCurve::OutBack);
            QObject::connect(&m_grow, &QVariantAnimation::valueChanged, this,
                             [this](const QVariant &v) {
                                 m_scale = v.toReal();
                                 update();
                             });
            m_grow.start();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling happens about the centre (16, 16), not the top left corner: at scale 0.5 the box
        // corner at (2, 2) lands on (9, 9).
        p.translate(16, 16);
        p.scale(m_scale, m_scale);
        p.translate(-16, -16);
        const QRectF box(2, 2, 28, 28);
        switch (m_glyph) {
        case TitleGlyph::savedCheck:
            shell::paintIcon(p, shell::IconShape::CheckCircle, box, QColor(0x2e, 0x7d, 0x32));
            break;
        case TitleGlyph::warning: {
            QPainterPath triangle;
            triangle.moveTo(16, 3);
            triangle.lineTo(30, 28);
            triangle.lineTo(2, 28);
            triangle.closeSubpath();
            p.fillPath(triangle, QColor(0xff, 0xa0, 0x00));
            paintMark(p, Qt::white, 12, 20, 24);
            break;
        }
        case TitleGlyph::error:
            p.setPen(QPen(shell::appTheme().error, 2.5));
            // The circle is inset by 1 because the 2.5-wide pen draws half its width outside the
            // ellipse's edge.
            p.drawEllipse(box.adjusted(1, 1, -1, -1));
            paintMark(p, shell::appTheme().error, 9, 18, 23);
            break;
        }
    }

private:
    static void paintMark(QPainter &p, const QColor &colour, qreal top, qreal bottom, qreal dot)
    {
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, top), QPointF(16, bottom));
        // The round cap of the pen set above turns this single point into a dot 3 wide, the foot
        // of the exclamation mark.
        p.drawPoint(QPointF(16, dot));
    }

    TitleGlyph m_glyph;
    qreal m_scale = 1.0;
    QVariantAnimation m_grow;
};

void addTitleRow(shell::AppDialog *dialog, TitleGlyph glyph, const QString &title, int growMs)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new TitleIcon(glyph, growMs));
    auto *label = new QLabel(title);
    QFont f = shell::fontWithWeight(label->font(), 700);
    f.setPixelSize(20);
    label->setFont(f);
    label->setObjectName(QStringLiteral("dialogTitle"));
    row->addWidget(label, 1);
    // Neither widget was given a parent; they get one here, when the row joins the dialog's body
    // layout.
    dialog->body()->addLayout(row);
}

QLabel *wrapped(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

std::exception_ptr errorOfText(const QString &text)
{
    // Wraps plain text as an exception so that an ErrorPanel, which is built from an
    // exception_ptr, can also show a failure known only by its message.
    return std::make_exception_ptr(std::runtime_error(text.toStdString()));
}

} // namespace

// ---- the summary ----

QList<std::pair<QString, QString>> summaryRows(const PendingSave &pending)
{
    QList<std::pair<QString, QString>> rows;
    rows.append({QStringLiteral("Merchant"), pending.merchant});
    rows.append({QStringLiteral("Date"), pending.date});
    rows.append({QStringLiteral("Price"), money(pending.currencySymbol, pending.total)});
    // The minus sign goes before the currency, so a deduction of 10 reads "-$10.00".
    for (const workspace::DeductionLine &line : pending.deductions)
        rows.append({QStringLiteral("Deduction — ") + line.label,
                     QStringLiteral("-") + money(pending.currencySymbol, line.amount)});
    // The net amount gets a row of its own only for a single category; with splits, the category
    // row carries the amounts instead.
    if (pending.singleCategory)
        rows.append({QStringLiteral("Total price"),
                     money(pending.currencySymbol, pending.netAmount)});
    if (!pending.items.isEmpty())
        rows.append({QStringLiteral("Items"), pending.items.join(QStringLiteral(", "))});
    // Categories may be absent or an empty string, and in both cases the row is left out rather
    // than shown blank.
    if (pending.categories && !pending.categories->isEmpty())
        rows.append({QStringLiteral("Category"), *pending.categories});
    return rows;
}

PendingSave pendingOfEntry(const workspace::ReceiptEntry &entry, const shell::RegionConfig &config)
{
    PendingSave pending;
    pending.merchant = entry.merchant;
    pending.date = shell::formatDateCellText(entry.date, config.dateFormatPreference);
    double deducted = 0;
    for (const workspace::DeductionLine &line : entry.deductions)
        deducted += line.amount;
    // The stored amount is what remains after deductions, so the original price is rebuilt by
    // adding them back. An amount of 90 with deductions of 4 and 6 gives total 100 and netAmount
    // 90, and the summary reads 100.00, -4.00, -6.00, 90.00.
    pending.total = entry.amount + deducted;
    pending.deductions = entry.deductions;
    pending.netAmount = entry.amount;
    pending.items = entry.items;
    pending.currencySymbol = config.currencySymbol;
    // Splits take precedence over the entry's single category and are joined into one text such as
    // "Food ($60.00), Travel ($30.00)". With neither present, categories stays unset and the
    // summary has no category row.
    if (entry.hasCategorySplits()) {
        QStringList parts;
        for (const workspace::CategorySplit &split : entry.categorySplits)
            parts.append(split.category + QStringLiteral(" (") +
                         money(config.currencySymbol, split.amount) + QStringLiteral(")"));
        pending.categories = parts.join(QStringLiteral(", "));
    } else if (!entry.category.isEmpty()) {
        pending.categories = entry.category;
    }
    pending.singleCategory = !entry.hasCategorySplits();
    return pending;
}

QString summaryRowText(const QString &label, const QString &value)
{
    // The label that shows this text is set to rich text, so both parts are escaped; without that,
    // a merchant name containing "<" or "&" would be parsed as markup.
    return QStringLiteral("<span style=\"font-weight:600\">") + label.toHtmlEscaped() +
           QStringLiteral(": </span>") + value.toHtmlEscaped();
}

QWidget *buildSummaryTable(const PendingSave &pending, QWidget *parent)
{
    auto *table = new QWidget(parent);
    table->setObjectName(QStringLiteral("saveSummary"));
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const auto &[label, value] : summaryRows(pending)) {
        auto *line = new QLabel;
        line->setWordWrap(true);
        line->setTextFormat(Qt::RichText);
        line->setText(summaryRowText(label, value));
        column->addWidget(line);
    }
    return table;
}

// ---- progress ----

SaveProgressDialog::SaveProgressDialog(QWidget *context, const PendingSave &pending,
                                       ReceiptFormModel *model)
    : shell::AppDialog(context, QStringLiteral("Saving receipt"), false)
{
    setObjectName(QStringLiteral("saveProgressDialog"));
    auto *content = new QWidget;
    content->setFixedWidth(340);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildSummaryTable(pending));
    column->addSpacing(24);
    // The order of these steps matters: showStep uses a step's enum value as its index in this
    // list, so the two must stay aligned when a step is added or moved.
    QStringList labels;
    for (shell::SaveStep step : {shell::SaveStep::checkingDuplicates,
                                 shell::SaveStep::writingToSheet, shell::SaveStep::updatingLists,
                                 shell::SaveStep::movingFile})
        labels.append(shell::stepLabel(step));
    m_steps = new shell::ProgressStepList(labels);
    column->addWidget(m_steps);
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(360);
    // The scroll area asks for the content's height plus 4 but no more than 480: content of 300
    // gives 304, while content of 700 gives 480 and can be scrolled.
    scroll->setMinimumHeight(std::min(content->sizeHint().height() + 4, 480));
    body()->addWidget(scroll);
    if (model) {
        // The signal reports later changes only, so the step already reached is shown first.
        // Without a model, neither this nor the connection is made.
        showStep(model->saveStep());
        QPointer<ReceiptFormModel> watched(model);
        // Having the dialog as context object ends the connection when the dialog is destroyed,
        // and the QPointer covers the model going away first.
        connect(model, &ReceiptFormModel::saveStepChanged, this, [this, watched] {
            if (watched)
                showStep(watched->saveStep());
        });
    }
}

void SaveProgressDialog::showStep(std::optional<shell::SaveStep> step)
{
    // No step is passed on as no index, so the list then has no current step.
    m_steps->setCurrentStep(step ? std::optional<int>(static_cast<int>(*step)) : std::nullopt);
}

// ---- "Saved" ----

SavedDialog::SavedDialog(QWidget *context, const workspace::ReceiptEntry &entry,
                         const shell::RegionConfig &config, SaveDialogTimings timings)
    : shell::AppDialog(context, QString(), false)
{
    setObjectName(QStringLiteral("savedDialog"));
    setWindowTitle(QStringLiteral("Saved"));
    addTitleRow(this, TitleGlyph::savedCheck, QStringLiteral("Saved"), timings.savedIconGrowMs);
    QWidget *table = buildSummaryTable(pendingOfEntry(entry, config));
    table->setFixedWidth(340);
    body()->addWidget(table);
    auto *countdown = new QLabel;
    countdown->setObjectName(QStringLiteral("savedCountdown"));
    auto *row = new QHBoxLayout;
    row->addWidget(countdown, 1);
    body()->addLayout(row);
    m_continue = addButton(QStringLiteral("Continue"), QDialog::Accepted, true);
    // Created here but not started: the label must exist for the countdown to write into, while
    // the counting waits for showEvent.
    m_countdown = new shell::DialogCountdown(
        this, countdown, timings.savedCountdownStart,
        std::chrono::milliseconds(timings.countdownTickMs),
        [](int left) { return QStringLiteral("Continuing in %1\u2009s…").arg(left); });
}

void SavedDialog::showEvent(QShowEvent *event)
{
    shell::AppDialog::showEvent(event);
    // Starting here rather than in the constructor keeps the time between building and showing the
    // dialog from eating into the countdown.
    m_countdown->start();
}

// ---- "Saved, but not filed" ----

MoveFailedDialog::MoveFailedDialog(QWidget *context, const QString &currencySymbol,
                                   const workspace::ReceiptEntry &entry, QString error,
                                   RetryAction retry, const QString &fileName, QString stackTrace,
                                   std::exception_ptr cause)
    : shell::AppDialog(context, QString(), false), m_retryAction(std::move(retry)),
      m_error(std::move(error)), m_cause(std::move(cause)), m_trace(std::move(stackTrace))
{
    setObjectName(QStringLiteral("moveFailedDialog"));
    setWindowTitle(QStringLiteral("Saved, but not filed"));
    // A grow time of 0 is passed, as in the step error dialog; the check of the saved dialog is
    // the one icon given a configured time.
    addTitleRow(this, TitleGlyph::warning, QStringLiteral("Saved, but not filed"), 0);
    auto *content = new QWidget;
    content->setFixedWidth(360);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(wrapped(QStringLiteral("\"") + entry.merchant + QStringLiteral("\" — ") +
                              money(currencySymbol, entry.amount) +
                              QStringLiteral(" is recorded in your spreadsheet.")));
    column->addSpacing(8);
    column->addWidget(wrapped(
        fileName.isEmpty()
            ? QStringLiteral("But its receipt file couldn't be moved into \"Processed Receipts\".")
            : QStringLiteral("But \"") + fileName +
                  QStringLiteral("\" couldn't be moved into \"Processed Receipts\".")));
    column->addSpacing(8);
    // The holder keeps the error panel's place in the column, so showError can swap the panel
    // without disturbing the text above or the foot below.
    m_panelHolder = new QWidget;
    auto *holder = new QVBoxLayout(m_panelHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_panelHolder);
    column->addSpacing(16);
    m_foot = wrapped(QString());
    m_foot->setObjectName(QStringLiteral("moveFailedFoot"));
    column->addWidget(m_foot);
    body()->addWidget(content);

    m_cancel = addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    m_retry = new shell::BusyButton(QStringLiteral("Retry"), shell::IconShape::Refresh, true);
    m_retry->setObjectName(QStringLiteral("moveFailedRetry"));
    auto *buttons = findChild<QDialogButtonBox *>();
    if (buttons)
        buttons->addButton(m_retry, QDialogButtonBox::ActionRole);
    // The button was added with ActionRole, for which the button box emits neither accepted nor
    // rejected. A click therefore leaves the dialog open while the retry runs, and the m_retrying
    // test drops clicks that arrive during one.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (!m_retrying)
            shell::launchDetached(this->retry(), QStringLiteral("Save: retry the move"));
    });
    // Both calls need the widgets made above: showError fills the holder, and setRetrying touches
    // the foot and both buttons.
    showError();
    setRetrying(false);
}

QPushButton *MoveFailedDialog::retryButton() const
{
    return m_retry;
}

void MoveFailedDialog::showError()
{
    // Deleting a widget also takes it out of its layout, so repeated failures replace the panel
    // instead of stacking new ones. On the first call this relies on m_panel being null.
    delete m_panel;
    // The original exception is preferred; the message text is wrapped as one only when there is
    // no cause.
    m_panel = new shell::ErrorPanel(QStringLiteral("Move to Processed Receipts"),
                                    m_cause ? m_cause : errorOfText(m_error), m_trace);
    m_panelHolder->layout()->addWidget(m_panel);
}

void MoveFailedDialog::setRetrying(bool retrying)
{
    m_retrying = retrying;
    m_retry->setBusy(retrying);
    // Both buttons are locked while a retry runs, so Cancel can't be clicked during a move whose
    // outcome is still open.
    m_retry->setEnabled(!retrying);
    m_cancel->setEnabled(!retrying);
    QPalette palette = m_foot->palette();
    if (retrying) {
        m_foot->setText(QStringLiteral("Retrying…"));
        palette.setColor(QPalette::WindowText, shell::appTheme().primary);
    } else {
        m_foot->setText(QStringLiteral(
            "The spreadsheet entry stays either way — this is only about the file. Tap Retry to "
            "try again, or Cancel to leave it in the inbox for now (it'll be flagged so it's easy "
            "to find later)."));
        // The colour is taken from the dialog, not from the foot, whose own palette may still hold
        // the primary colour set while retrying.
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    }
    m_foot->setPalette(palette);
}

QCoro::Task<void> MoveFailedDialog::retry()
{
    // The dialog may be destroyed while the move is awaited. This pointer is a local of the
    // coroutine, so it can still be tested afterwards, when members can't be touched.
    QPointer<MoveFailedDialog> self(this);
    setRetrying(true);
    FilePlacementResult outcome;
    try {
        outcome = co_await m_retryAction();
    } catch (...) {
        // An action that throws is turned into the same kind of result as one that reports
        // failure, so both take the path below. No stack text is set here, which leaves m_trace
        // empty.
        outcome.ok = false;
        outcome.error = shell::errorText(std::current_exception());
        outcome.exception = std::current_exception();
    }
    if (!self)
        co_return;
    if (outcome.ok) {
        // The result is stored before done(), since closing the dialog can at once run code that
        // reads it.
        m_result = outcome;
        done(QDialog::Accepted);
        co_return;
    }
    // Error, trace and cause are replaced together, so the panel never mixes this failure with
    // details of the one before. The dialog then becomes usable again for another try.
    m_error = outcome.error.value_or(QStringLiteral("unknown error"));
    m_trace = outcome.stackTrace.value_or(QString());
    m_cause = outcome.exception;
    showError();
    setRetrying(false);
}

// ---- the step error ----

shell::AppDialog *buildStepErrorDialog(QWidget *context, std::exception_ptr error,
                                       const QString &stepName, const QString &stackTrace,
                                       bool rowsWritten)
{
    auto *dialog = new shell::AppDialog(context, QString(), false);
    dialog->setObjectName(QStringLiteral("stepErrorDialog"));
    const QString title = stepName + QStringLiteral(" failed");
    dialog->setWindowTitle(title);
    addTitleRow(dialog, TitleGlyph::error, title, 0);
    // The note depends on whether rows had already reached the sheet when the step failed, as a
    // retry or cancel then starts from a different state.
    auto *note = wrapped(rowsWritten ? kRowsKeptNote : kNothingLostNote);
    note->setObjectName(QStringLiteral("stepErrorNote"));
    auto *panel = new shell::ErrorPanel(stepName, std::move(error), stackTrace, note);
    panel->setFixedWidth(360);
    dialog->body()->addWidget(panel);
    dialog->addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Retry"), QDialog::Accepted, true);
    return dialog;
}

QCoro::Task<bool> showStepErrorDialog(QWidget *context, std::exception_ptr error,
                                      QString stepName, QString stackTrace, bool rowsWritten)
{
    shell::AppDialog *dialog =
        buildStepErrorDialog(context, std::move(error), stepName, stackTrace, rowsWritten);
    const int result = co_await shell::runDialog(dialog);
    // Accepted is the code of the Retry button, so true means try again; Cancel or another way of
    // closing gives false.
    co_return result == QDialog::Accepted;
}

// ---- duplicates ----

shell::AppDialog *buildDuplicatesDialog(QWidget *context, state::ProviderContainer *container,
                                        const workspace::ReceiptEntry &entry,
                                        const workspace::ReceiptEntry &saved,
                                        const shell::RegionConfig &config, bool exact)
{
    auto *dialog = new shell::AppDialog(context,
                                        exact ? QStringLiteral("🚨 Exact duplicate detected")
                                              : QStringLiteral("⚠️ Possible duplicate"),
                                        false);
    dialog->setObjectName(QStringLiteral("duplicatesDialog"));
    QWidget *comparison = nullptr;
    if (container) {
        // The saved entry goes before the new one here, the reverse of this function's own
        // parameters. Both have the same type, so the compiler wouldn't notice a swap.
        comparison = new DuplicateComparisonView(*container, exact, saved, entry, config);
    } else {
        // Without a container the comparison view can't be built, so the same two entries are
        // shown as plain text cards, the existing one first.
        comparison = new QWidget;
        auto *column = new QVBoxLayout(comparison);
        column->addWidget(wrapped(exact ? kExactDuplicateLead : kPossibleDuplicateLead));
        column->addWidget(wrapped(kExistingCardTitle + QStringLiteral("\n") +
                                  duplicateCardLines(saved, config).join(QLatin1Char('\n'))));
        column->addWidget(wrapped(kNewCardTitle + QStringLiteral("\n") +
                                  duplicateCardLines(entry, config).join(QLatin1Char('\n'))));
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The comparison may take 60% of the usable screen height, and its minimum is capped by that
    // maximum. A height of 1000 gives a range of 480 to 600, while 700 gives 420 for both. With no
    // screen, both are 480.
    const int height = screen ? int(screen->availableGeometry().height() * 0.6) : 480;
    comparison->setMinimumHeight(std::min(height, 480));
    comparison->setMaximumHeight(height);
    dialog->body()->addWidget(comparison, 1);
    // The offset of 10 keeps the choices clear of QDialog's own codes, Rejected (0) and Accepted
    // (1). It is subtracted again in showDuplicatesDialog, so the two places must change together.
    dialog->addButton(QStringLiteral("Skip / Cancel"), int(DuplicateChoice::cancel) + 10);
    QPushButton *deleteNew =
        dialog->addButton(QStringLiteral("Delete New"), int(DuplicateChoice::deleteNew) + 10);
    QPushButton *deleteExisting = dialog->addButton(
        QStringLiteral("Delete Existing && Save New"), // "&&": a plain ampersand, no shortcut
        int(DuplicateChoice::deleteExistingAndSave) + 10);
    // Both buttons that delete a receipt get the error colour to set them apart from the other
    // two.
    for (QPushButton *button : {deleteNew, deleteExisting}) {
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, shell::appTheme().error);
        button->setPalette(p);
    }
    dialog->addButton(QStringLiteral("Save New Anyway"), int(DuplicateChoice::saveAnyway) + 10,
                      true);
    return dialog;
}

QCoro::Task<DuplicateChoice> showDuplicatesDialog(QWidget *context,
                                                  state::ProviderContainer *container,
                                                  workspace::ReceiptEntry entry,
                                                  workspace::ReceiptEntry saved,
                                                  shell::RegionConfig config, bool exact)
{
    // The entries and config were taken by value, so they live in the coroutine's frame and the
    // references passed on stay valid while the dialog is open.
    shell::AppDialog *dialog =
        buildDuplicatesDialog(context, container, entry, saved, config, exact);
    const int result = co_await shell::runDialog(dialog);
    // 0 and 1 are a close without a choice; the choices answer 10 and up.
    switch (result - 10) {
    case int(DuplicateChoice::deleteNew):
        co_return DuplicateChoice::deleteNew;
    case int(DuplicateChoice::deleteExistingAndSave):
        co_return DuplicateChoice::deleteExistingAndSave;
    case int(DuplicateChoice::saveAnyway):
        co_return DuplicateChoice::saveAnyway;
    // The cancel button lands here along with unmatched codes: a plain close answers 0, which
    // becomes -10. Deleting or saving thus takes a press of its own button.
    default:
        co_return DuplicateChoice::cancel;
    }
}

} // namespace review
