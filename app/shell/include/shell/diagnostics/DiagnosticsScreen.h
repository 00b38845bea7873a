#pragma once

#include "shell/diagnostics/DiagnosticsServices.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace shell {

class IconBusyButton;
class TwoOptionToggle;

// The user's support tools: the on-device activity log (newest line first), copying, saving and
// clearing it, sending it as a diagnostic report, a test error, the crash-report opt-in, and
// clearing the OCR cache. A full-screen page; the sign-in page and the settings open it.
//
// The three actions that take time each have their own busy flag and disable only their own
// button; after every wait an action checks that the screen is still open and otherwise ends
// silently. Copy, Download and Clear have no busy state.
class DiagnosticsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DiagnosticsScreen(QWidget *parent = nullptr); // over the program's services
    DiagnosticsScreen(DiagnosticsServices services, QWidget *parent = nullptr);
    ~DiagnosticsScreen() override;

    // The log lines without blank ones, newest first.
    static QString shownLogText(const QString &logText);

    // Reads the log again (the screen runs it when it opens and after a clear).
    QCoro::Task<void> reloadLog();

    // The actions behind the controls, for callers that wait for them.
    void copyLog();
    QCoro::Task<void> downloadLog();
    QCoro::Task<void> clearLog();
    QCoro::Task<void> sendReport();
    // A failed capture is passed on, after the busy flag is cleared.
    QCoro::Task<void> sendTestError();
    QCoro::Task<void> clearOcrCache();

    // The screen's state.
    const QString &logText() const { return m_logText; }
    bool isLoading() const { return m_loading; }
    bool isSendingReport() const { return m_sendingReport; }
    bool isSendingTestError() const { return m_sendingTestError; }
    bool isClearingOcrCache() const { return m_clearingOcrCache; }

Q_SIGNALS:
    // The title bar's "Back" was pressed; whoever pushed the page closes it.
    void backRequested();

private:
    void build();
    void setLoading(bool loading);
    void setSendingReport(bool busy);
    void setSendingTestError(bool busy);
    void setClearingOcrCache(bool busy);
    void showLog();

    DiagnosticsServices m_services;
    QString m_logText;
    bool m_loading = true;
    bool m_sendingReport = false;
    bool m_sendingTestError = false;
    bool m_clearingOcrCache = false;

    QToolButton *m_refresh = nullptr;
    IconBusyButton *m_clearOcr = nullptr;
    IconBusyButton *m_sendReport = nullptr;
    IconBusyButton *m_sendTestError = nullptr;
    TwoOptionToggle *m_reportingToggle = nullptr;
    QStackedWidget *m_logArea = nullptr;
    QPlainTextEdit *m_logView = nullptr;
};

} // namespace shell
