/*
 * Shows a failure as a short coloured message, with an optional extra widget and a button that
 * copies a full report to the clipboard. The constructor picks the text through errorPanelMessage
 * and keeps the context, exception and stack, which copyFullDetails later hands to a detached
 * coroutine. The size hints and resizeEvent take their height from heightAt, so the panel stays as
 * tall as its wrapped text needs at the current width.
 */
#include "shell/screens/ErrorPanel.h"

#include "shell/Async.h"
#include "shell/Errors.h"
#include "shell/auth/AuthErrors.h"
#include "shell/screens/ErrorReport.h"
#include "shell/screens/ScreenParts.h"
#include "shell/theme/AppTheme.h"
#include "shell/widgets/SnackMessage.h"


#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

// The arguments are taken by value because the coroutine can outlive both the click and the panel;
// the QPointer turns null when the panel is destroyed.
QCoro::Task<void> copyReport(QPointer<ErrorPanel> panel, QString context,
                             std::exception_ptr error, QString stack)
{
    const QString report = co_await buildErrorReport(context, error, stack);
    QGuiApplication::clipboard()->setText(report);
    // The clipboard is filled even if the panel is gone by now; only the notice needs it.
    if (panel)
        showSnackMessage(panel, QStringLiteral("Error details copied to clipboard"));
}

} // namespace

QString errorPanelMessage(const std::exception_ptr &error)
{
    // The wait for the browser is no slow connection: it says what happened.
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const auth::SignInTimeoutError &e) {
            return e.message();
        } catch (...) {
        }
    }
    // Other exception types end in the empty catch-all above, so control reaches this test and,
    // failing it, the next one.
    if (isLostResponse(error))
        return QStringLiteral(
            "This is taking longer than expected — likely a slow or interrupted connection.");
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const StateError &e) {
            return e.message();
        } catch (const ChangeConflictError &e) {
            return e.message(); // says what to do next: close, reload, try again
        } catch (...) {
        }
    }
    return QStringLiteral("Something went wrong.");
}

// Unlike errorPanelMessage, this singles out StateError only; other errors, and a null pointer,
// get the wording of errorText.
QString userErrorText(const std::exception_ptr &error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const StateError &e) {
            return e.message();
        } catch (...) {
        }
    }
    return errorText(error);
}

ErrorPanel::ErrorPanel(QString contextLabel, std::exception_ptr error, QString stackTrace,
                       QWidget *note, QWidget *parent)
    : QWidget(parent), m_context(std::move(contextLabel)), m_error(std::move(error)),
      m_stack(std::move(stackTrace))
{
    setObjectName(QStringLiteral("errorPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_message = new QLabel(errorPanelMessage(m_error), this);
    m_message->setObjectName(QStringLiteral("errorPanelMessage"));
    m_message->setWordWrap(true);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, appTheme().error);
    m_message->setPalette(palette);
    m_message->setFont(fontWithWeight(m_message->font(), 600));
    column->addWidget(m_message);
    if (note) {
        column->addSpacing(4);
        // From here the panel owns the note and deletes it along with itself.
        note->setParent(this);
        column->addWidget(note);
    }
    column->addSpacing(4);
    QToolButton *copy = textButton(QStringLiteral("Copy full details"), IconShape::Copy, this);
    copy->setObjectName(QStringLiteral("copyFullDetails"));
    connect(copy, &QToolButton::clicked, this, &ErrorPanel::copyFullDetails);
    column->addWidget(copy, 0, Qt::AlignLeft);
    // Maximum makes the height hint an upper limit, so a taller layout does not stretch the panel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

int ErrorPanel::heightAt(int width) const
{
    return layout()->totalHeightForWidth(std::max(1, width));
}

QSize ErrorPanel::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    // At a width of 0 or 1 the text would wrap to an extreme height, so the plain hint stands.
    if (width() <= 1)
        return hint;
    return QSize(hint.width(), heightAt(width()));
}

QSize ErrorPanel::minimumSizeHint() const
{
    const QSize hint = QWidget::minimumSizeHint();
    if (width() <= 1)
        return hint;
    return QSize(hint.width(), heightAt(width()));
}

void ErrorPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The height the text needs at this width; the layout holding the panel hears of it.
    const int wanted = heightAt(width());
    // Setting the minimum only when it differs keeps a resize from setting off another layout
    // round for the same height.
    if (wanted != minimumHeight())
        setMinimumHeight(wanted);
    // A resize made while handling this one would leave the layout at the old size.
    if (layout()->geometry() != rect())
        layout()->setGeometry(rect());
}

QString ErrorPanel::message() const
{
    return m_message->text();
}

void ErrorPanel::setMessage(const QString &text)
{
    m_message->setText(text);
    // The new text may wrap to another number of lines, so the parent layout must ask for the
    // hints again. The copied report still describes the original exception.
    updateGeometry();
}

void ErrorPanel::copyFullDetails()
{
    launchDetached(copyReport(QPointer<ErrorPanel>(this), m_context, m_error, m_stack),
                   QStringLiteral("ErrorPanel.copyFullDetails"));
}

} // namespace shell
