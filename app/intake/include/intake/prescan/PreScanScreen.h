#pragma once

// The pre-scan's screen, its confirmation before a forced re-scan, and its tile's label on the
// home screen. The screen only shows the app-wide controller's state; closing it leaves a run
// going.

#include "intake/prescan/BulkOcrController.h"

#include <shell/OcrRunSpeedSetting.h>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace shell {
class AppDialog;
class ElidedLabel;
class ErrorSlot;
} // namespace shell

namespace intake {

inline const QString kPreScanTitle = QStringLiteral("Pre-Scan Text On Receipts For Faster Loading");

// The screen's texts for a state (pure, so the table of cases needs no screen).
QString preScanStatusLine(const BulkOcrProgress &progress);
// None when the current or last run has nothing to report.
std::optional<QString> preScanSummaryLine(const BulkOcrProgress &progress);
QString retryFailedLabel(const BulkOcrProgress &progress);
QString failuresHeading(int failed);
// The home tile's label: the title, with "<processed>/<listed>…" while a run is in progress
// (the home screen shows the tile busy then; it is always enabled and opens the screen).
QString preScanTileLabel(const BulkOcrProgress &progress);
QString runSpeedLabel(shell::OcrRunSpeed speed);

class PreScanScreen : public QWidget
{
    Q_OBJECT
public:
    PreScanScreen(std::shared_ptr<BulkOcrController> controller,
                  std::shared_ptr<shell::OcrRunSpeedSetting> speed, QWidget *parent = nullptr);

    BulkOcrController &controller() const { return *m_controller; }

    // The buttons' actions, for callers that wait for them. A start that could not begin says
    // why in a message.
    QCoro::Task<void> startPressed();
    QCoro::Task<void> retryPressed();
    QCoro::Task<void> forceRescanPressed();
    void copyFailureDetails();

Q_SIGNALS:
    void backRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void display(const BulkOcrProgress &progress);
    void showFailures(const QList<BulkOcrFileResult> &failures);
    void say(const std::optional<QString> &refusal);

    std::shared_ptr<BulkOcrController> m_controller;
    std::shared_ptr<shell::OcrRunSpeedSetting> m_speed;
    bool m_reloaded = false;

    QToolButton *m_stop = nullptr;
    QWidget *m_spinner = nullptr;
    shell::ErrorSlot *m_errorHolder = nullptr;
    QWidget *m_listing = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progressBar = nullptr;
    shell::ElidedLabel *m_reading = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_buttons = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_forceRescan = nullptr;
    QWidget *m_failuresCard = nullptr;
    QLabel *m_failuresHeading = nullptr;
    QVBoxLayout *m_failureLines = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_speedLabel = nullptr;
};

// "Force full re-scan?": true only for "Re-scan everything".
shell::AppDialog *buildForceRescanDialog(QWidget *context);
QCoro::Task<bool> forceRescanDialog(QWidget *context);

} // namespace intake
