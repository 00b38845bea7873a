/*
 * Shows the diagnostic log and offers to refresh, copy, save, clear or report it, to switch
 * automatic crash reports and to clear the OCR cache. The constructor builds the widgets first and
 * then starts loading the log. Buttons launch detached coroutines, which set a busy state where
 * there is one, await a service and then report the outcome in a snack message or a dialog. The
 * screen may be destroyed during any such wait, so each coroutine holds a guard and tests it
 * before touching the screen again.
 */
#include "shell/diagnostics/DiagnosticsScreen.h"

#include "shell/screens/PageAppBar.h"

#include "BusyCircle.h"
#include "IconBusyButton.h"

#include "shell/Async.h"
#include "shell/DiagnosticReportSender.h"
#include "shell/DiagnosticsLog.h"
#include "shell/DiagnosticsReportingSetting.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/Icons.h"
#include "shell/widgets/Dialogs.h"
#include "shell/widgets/SnackMessage.h"
#include "shell/widgets/TwoOptionToggle.h"

#include <crashreport/CrashReporter.h>
#include <crashreport/StackTrace.h>

#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

const QString kReportingText = QStringLiteral(
    "If the app crashes, automatically send this log to Sentry so issues can get fixed faster — "
    "this can include real receipt detail (merchant names, dates, dollar amounts), not just "
    "technical info, and is attributed to your signed-in account's email so a specific report "
    "can be matched back to you. Off by default; sending one manually below always works "
    "regardless of this setting.");
const QString kLogText = QStringLiteral(
    "A running record of recent app activity — uploads, saves, OCR outcomes, errors — kept only "
    "on this device. Otherwise nothing is ever sent anywhere unless you share it yourself, e.g. "
    "when reporting a problem.");
const QString kClearOcrText = QStringLiteral(
    "This deletes every receipt's cached OCR result — on this device and the shared copy in "
    "Drive — so each one runs OCR fresh the next time it's opened or rescanned, instead of "
    "reusing an old result. It doesn't touch your receipts themselves, and can't be undone.");
const QString kTestErrorMessage = QStringLiteral("Test error from Diagnostics screen");

// The values are page indexes in the log area, so they must match the order in which build() adds
// the pages.
enum LogPage { LoadingPage = 0, TextPage = 1, EmptyPage = 2 };

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, appTheme().outlineVariant);
    line->setPalette(p);
    return line;
}

QLabel *bodyText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, appTheme().onSurfaceVariant);
    label->setPalette(p);
    return label;
}

// A count of 0 leaves the number out, 1 gives "1 cached receipt" and 3 gives "3 cached receipts".
QString ocrClearedMessage(int count)
{
    if (count == 0)
        return QStringLiteral("OCR cache cleared.");
    return QStringLiteral("OCR cache cleared (%1 cached receipt%2).")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

DiagnosticsScreen::DiagnosticsScreen(QWidget *parent)
    : DiagnosticsScreen(DiagnosticsServices::program(), parent)
{
}

DiagnosticsScreen::DiagnosticsScreen(DiagnosticsServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("diagnosticsScreen"));
    // Must come before the first load, which at once uses the refresh button and the log area made
    // here.
    build();
    launchDetached(reloadLog(), QStringLiteral("Diagnostics: read log"));
}

DiagnosticsScreen::~DiagnosticsScreen() = default;

// Puts the newest entry on top by reversing the lines: "a\nb\n" becomes "b\na". Blank lines are
// dropped, and an entry that spans several lines has those lines reversed as well.
QString DiagnosticsScreen::shownLogText(const QString &logText)
{
    QStringList lines = logText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::reverse(lines.begin(), lines.end());
    return lines.join(QLatin1Char('\n'));
}

void DiagnosticsScreen::build()
{
    const AppTheme &theme = appTheme();
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Title bar: the title and the one refresh action.
    const PageAppBar appBar =
        buildPageAppBar(QStringLiteral("Diagnostics"), QStringLiteral("diagnosticsTitle"), 1.4);
    QWidget *bar = appBar.bar;
    bar->setObjectName(QStringLiteral("diagnosticsTitleBar"));
    QHBoxLayout *barRow = appBar.row;
    connect(appBar.back, &QToolButton::clicked, this, &DiagnosticsScreen::backRequested);
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setIcon(makeIcon(IconShape::Refresh, theme.barForeground, 20));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this,
            [this] { launchDetached(reloadLog(), QStringLiteral("Diagnostics: refresh")); });
    barRow->addWidget(m_refresh);
    column->addWidget(bar);

    auto *body = new QWidget;
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(12);
    column->addWidget(body, 1);

    // Without an alignment the column would stretch each button across its full width.
    auto alignLeft = [content](QWidget *w) { content->addWidget(w, 0, Qt::AlignLeft); };

    m_clearOcr = new IconBusyButton(style()->standardIcon(QStyle::SP_TrashIcon),
                                    QStringLiteral("Clear OCR cache"));
    m_clearOcr->setObjectName(QStringLiteral("clearOcrCacheButton"));
    connect(m_clearOcr, &QPushButton::clicked, this, [this] {
        launchDetached(clearOcrCache(), QStringLiteral("Diagnostics: clear OCR cache"));
    });
    alignLeft(m_clearOcr);
    content->addWidget(divider());

    auto *heading = new QLabel(QStringLiteral("Diagnostic reporting"));
    heading->setFont(fontWithWeight(heading->font(), 700, 1.15));
    content->addWidget(heading);
    content->addWidget(bodyText(kReportingText));

    // The pointer may be null; the toggle then starts at Off and a click saves nothing. The
    // callback below keeps the bare pointer, so the setting must live as long as the toggle can be
    // clicked.
    DiagnosticsReportingSetting *setting = m_services.reportingSetting;
    m_reportingToggle = TwoOptionToggle::boolean(
        QStringLiteral("Off"), QStringLiteral("On"), setting && setting->state(),
        [setting](bool value) {
            if (setting)
                launchDetached(setting->setEnabled(value),
                               QStringLiteral("Diagnostics: reporting setting"));
        });
    m_reportingToggle->setObjectName(QStringLiteral("reportingToggle"));
    m_reportingToggle->setMaximumWidth(320);
    // Follows changes made elsewhere while the screen is open. The toggle is the connection's
    // context object, so the connection ends when the toggle is destroyed.
    if (setting) {
        connect(setting, &DiagnosticsReportingSetting::stateChanged, m_reportingToggle,
                [toggle = m_reportingToggle](bool value) { toggle->setValue(value); });
    }
    content->addWidget(m_reportingToggle);

    m_sendReport = new IconBusyButton(style()->standardIcon(QStyle::SP_ArrowForward),
                                      QStringLiteral("Send Diagnostics now"));
    m_sendReport->setObjectName(QStringLiteral("sendReportButton"));
    connect(m_sendReport, &QPushButton::clicked, this,
            [this] { launchDetached(sendReport(), QStringLiteral("Diagnostics: send report")); });
    alignLeft(m_sendReport);
    m_sendTestError = new IconBusyButton(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                         QStringLiteral("Send test error to Sentry"));
    m_sendTestError->setObjectName(QStringLiteral("sendTestErrorButton"));
    connect(m_sendTestError, &QPushButton::clicked, this,
            [this] { launchDetached(sendTestError(), QStringLiteral("Diagnostics: test error")); });
    alignLeft(m_sendTestError);

    content->addWidget(divider());
    content->addWidget(bodyText(kLogText));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    // Captures by reference, which is fine only because it is called within build(). The action
    // itself is moved into the connection and so outlives this function.
    auto addAction = [&](QStyle::StandardPixmap icon, const QString &text, const QString &name,
                         std::function<void()> run) {
        auto *button = new QPushButton(style()->standardIcon(icon), text);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, std::move(run));
        actions->addWidget(button);
    };
    addAction(QStyle::SP_FileDialogContentsView, QStringLiteral("Copy"),
              QStringLiteral("copyButton"), [this] { copyLog(); });
    addAction(QStyle::SP_DialogSaveButton, QStringLiteral("Download as .txt"),
              QStringLiteral("downloadButton"),
              [this] { launchDetached(downloadLog(), QStringLiteral("Diagnostics: download")); });
    addAction(QStyle::SP_TrashIcon, QStringLiteral("Clear"), QStringLiteral("clearButton"),
              [this] { launchDetached(clearLog(), QStringLiteral("Diagnostics: clear log")); });
    actions->addStretch(1);
    content->addLayout(actions);
    content->addWidget(divider());

    m_logArea = new QStackedWidget;
    m_logArea->setObjectName(QStringLiteral("logArea"));
    // The three pages are added in the order of LogPage: loading, text, empty.
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(new BusyCircle(32), 0, Qt::AlignCenter);
    m_logArea->addWidget(loadingPage);

    m_logView = new QPlainTextEdit;
    m_logView->setObjectName(QStringLiteral("logView"));
    m_logView->setReadOnly(true);
    m_logView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_logView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_logView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_logView->setFont(mono);
    // The selector relies on the object name set above. The colours are read once, here, so a
    // theme change after the build does not reach this style sheet.
    m_logView->setStyleSheet(
        QStringLiteral("QPlainTextEdit#logView { border: 1px solid %1; border-radius: 8px;"
                       " padding: 12px; background: %2; color: %3; }")
            .arg(theme.outlineVariant.name(), theme.cardSurface.name(), theme.onSurface.name()));
    m_logArea->addWidget(m_logView);

    auto *empty = new QLabel(QStringLiteral("Nothing logged yet."));
    empty->setObjectName(QStringLiteral("emptyLogLabel"));
    empty->setAlignment(Qt::AlignCenter);
    m_logArea->addWidget(empty);
    // The stretch gives the log all the height that the controls above leave over.
    content->addWidget(m_logArea, 1);

    // Comes last because it touches the refresh button and switches pages. It also keeps "Nothing
    // logged yet." from showing before the log has been read.
    setLoading(true);
}

// The refresh button is off during a load, so clicks cannot start a second one on top of it.
void DiagnosticsScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_refresh->setEnabled(!loading);
    showLog();
}

// Loading takes precedence over the text, so an old log is hidden while a new one is read. The
// view is refilled only when there is text to show.
void DiagnosticsScreen::showLog()
{
    if (m_loading) {
        m_logArea->setCurrentIndex(LoadingPage);
    } else if (m_logText.isEmpty()) {
        m_logArea->setCurrentIndex(EmptyPage);
    } else {
        m_logView->setPlainText(shownLogText(m_logText));
        m_logArea->setCurrentIndex(TextPage);
    }
}

void DiagnosticsScreen::setSendingReport(bool busy)
{
    m_sendingReport = busy;
    m_sendReport->setBusy(busy);
}

void DiagnosticsScreen::setSendingTestError(bool busy)
{
    m_sendingTestError = busy;
    m_sendTestError->setBusy(busy);
}

void DiagnosticsScreen::setClearingOcrCache(bool busy)
{
    m_clearingOcrCache = busy;
    m_clearOcr->setBusy(busy);
}

// Serves the first load, the refresh button and the reload after clearing. Without a log service
// the text stays empty and the empty page appears.
QCoro::Task<void> DiagnosticsScreen::reloadLog()
{
    ScreenGuard guard(this);
    setLoading(true);
    // Collected in a local variable, since the member may be written only after the guard has
    // shown that the screen still exists.
    QString text;
    if (m_services.log)
        text = co_await m_services.log->readAll();
    if (!guard)
        co_return;
    m_logText = text;
    setLoading(false);
}

void DiagnosticsScreen::copyLog()
{
    // Copies the log as it was read, oldest entry first and with its blank lines, not the reversed
    // text on screen.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_logText);
    showSnackMessage(this, QStringLiteral("Diagnostic log copied."));
}

QCoro::Task<void> DiagnosticsScreen::downloadLog()
{
    ScreenGuard guard(this);
    // No value means the share failed, or that there is no log service, and leads to the dialog.
    // An empty path still counts as saved, but then the message names no place.
    std::optional<QString> saved;
    if (m_services.log)
        saved = co_await m_services.log->share();
    if (!guard)
        co_return;
    if (saved) {
        // The desktop's share saves a copy into Downloads: say so, and where.
        showSnackMessage(this, saved->isEmpty()
                                   ? QStringLiteral("Diagnostic log saved.")
                                   : QStringLiteral("Diagnostic log saved to ") +
                                         QDir::toNativeSeparators(*saved) + QLatin1Char('.'));
    } else {
        co_await showMessageDialog(this, QStringLiteral("Share failed"),
                                   QStringLiteral("Couldn't share the log — try Copy instead."));
    }
}

QCoro::Task<void> DiagnosticsScreen::clearLog()
{
    ScreenGuard guard(this);
    ConfirmOptions options;
    options.title = QStringLiteral("Clear diagnostic log?");
    options.text = QStringLiteral("This deletes everything recorded so far. It can't be undone.");
    options.confirmLabel = QStringLiteral("Clear");
    const bool yes = co_await showConfirmDialog(this, options);
    // Closing the screen while the question is open ends here as well, with nothing deleted.
    if (!guard || !yes)
        co_return;
    if (m_services.log)
        co_await m_services.log->clear();
    if (!guard)
        co_return;
    // Reads the log again instead of just emptying the view, so entries written since the clearing
    // show up.
    co_await reloadLog();
    // The reload has its own guard, but its early return looks the same from here as a finished
    // one, so the screen must be checked again.
    if (!guard)
        co_return;
    showSnackMessage(this, QStringLiteral("Diagnostic log cleared."));
}

QCoro::Task<void> DiagnosticsScreen::sendReport()
{
    ScreenGuard guard(this);
    setSendingReport(true);
    QString kind = QString::fromLatin1(DiagnosticReportSender::kManual);
    // Stays false when there is no sender, so the user gets the failure dialog and not silence.
    bool sent = false;
    if (m_services.reportSender)
        sent = co_await m_services.reportSender->send(kind);
    if (!guard)
        co_return;
    // Reset before the outcome is shown, so the button does not stay busy for as long as the
    // failure dialog is open.
    setSendingReport(false);
    if (sent) {
        showSnackMessage(this, QStringLiteral("Diagnostic report sent."));
    } else {
        // Nothing touches the screen after this wait, so no further guard check is needed.
        co_await showMessageDialog(
            this, QStringLiteral("Send failed"),
            QStringLiteral("Couldn't send the report — check your connection and try again."));
    }
}

QCoro::Task<void> DiagnosticsScreen::sendTestError()
{
    ScreenGuard guard(this);
    setSendingTestError(true);
    bool sent = false;
    try {
        // The report is filled in by hand and nothing is thrown to produce it. The stack is
        // captured here, so it leads to this method.
        crashreport::ExceptionInfo error;
        error.type = QStringLiteral("Exception");
        error.value = kTestErrorMessage;
        error.stack = crashreport::StackTrace::current();
        // Thrown inside the try so that a missing client also passes through the handler below,
        // which ends the busy state before the error travels on.
        if (!m_services.crashReporter)
            throw std::logic_error("No crash-report client");
        sent = co_await m_services.crashReporter->sendException(std::move(error));
    } catch (...) {
        // Passed on to the uncaught-error capture like any other error; no dialog.
        if (guard)
            setSendingTestError(false);
        throw;
    }
    if (!guard)
        co_return;
    setSendingTestError(false);
    if (sent) {
        showSnackMessage(this, QStringLiteral("Test error sent to Sentry."));
    } else {
        co_await showMessageDialog(
            this, QStringLiteral("Send failed"),
            QStringLiteral("Couldn't send the report — check your connection and try again."));
    }
}

// Runs in three stages: confirm, find the workspace's cache folder, then clear it and report how
// many cached receipts were involved. The button turns busy only after the user has agreed.
QCoro::Task<void> DiagnosticsScreen::clearOcrCache()
{
    ScreenGuard guard(this);
    ConfirmOptions options;
    options.title = QStringLiteral("Clear OCR cache?");
    options.text = kClearOcrText;
    options.confirmLabel = QStringLiteral("Clear");
    const bool yes = co_await showConfirmDialog(this, options);
    if (!guard || !yes)
        co_return;
    setClearingOcrCache(true);
    // While the screen exists, a result fills one of these two: the count's message on success, or
    // the failure text when no folder is found or a call throws. They are shown after the try
    // because C++ does not allow co_await inside a catch handler.
    std::optional<QString> message;
    std::optional<QString> failure;
    try {
        const std::optional<QString> folderId = co_await m_services.ocrCacheFolderId();
        // The services belong to the screen, so the next call must not be made once it is gone.
        if (!guard)
            co_return;
        if (!folderId) {
            failure = QStringLiteral("Couldn't find your workspace — try signing in again.");
        } else {
            const int count = co_await m_services.clearOcrCache(*folderId);
            // Clearing has already happened by now; if the screen was closed meanwhile, only the
            // message is dropped.
            if (guard)
                message = ocrClearedMessage(count);
        }
    } catch (...) {
        failure =
            QStringLiteral("Couldn't clear the OCR cache — check your connection and try again.");
    }
    // Covers both ways out of the try, since the screen may have gone before a success as well as
    // before an exception.
    if (!guard)
        co_return;
    setClearingOcrCache(false);
    if (message)
        showSnackMessage(this, *message);
    if (failure)
        co_await showMessageDialog(this, QStringLiteral("Clear failed"), *failure);
}

} // namespace shell
