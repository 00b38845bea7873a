#pragma once

// "Scan Receipt With WiFi Scanner": pick a scanner on the network (or type its address), choose
// the settings, scan receipts of one or more pages, review and crop every page, and hand the
// finished receipts back as files. All scanning sits in devices::WifiScanController; the screen
// renders its state and forwards the user's actions.

#include "wifidevices/PageNavigation.h"

#include <devices/WifiScanController.h>
#include <intake/photos/AutoCrop.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace shell {
class ProgressSpinner;
class TwoOptionToggle;
} // namespace shell

namespace wifidevices {

inline const QString kWifiScanTitle = QStringLiteral("Scan Receipt With WiFi Scanner");
inline const QString kLookingForScanners =
    QStringLiteral("Looking for scanners… make sure it's on the same WiFi network.");
inline const QString kImportLeftoversLabel = QStringLiteral("Import them");
inline const QString kDiscardLeftoversLabel = QStringLiteral("Discard");
inline const QString kNothingFoundHint = QStringLiteral(
    "Still nothing found. If your scanner is definitely on and on the same WiFi network, Windows "
    "Firewall may be silently blocking this app — check Settings > Network & Internet > Windows "
    "Firewall > Allow an app through firewall, and make sure this app is ticked for both Private "
    "and Public networks. You can also enter the scanner's IP address directly below.");

struct WifiScanScreenOptions
{
    devices::WifiScanTimings timings;
    devices::ScannerSearchStart startSearch; // the network search by default
    // Where the crop screen of each page is shown.
    PageNavigation navigation;
    // Where the finished receipts are written (defaultScanFolder() when empty).
    QString scanFolder;
    // The crop area of a page; detectAutoCropForCapture by default.
    std::function<QCoro::Task<std::optional<intake::CropFractions>>(QByteArray)> detectCrop;
};

class WifiScanScreen : public QWidget
{
    Q_OBJECT
public:
    explicit WifiScanScreen(WifiScanScreenOptions options, QWidget *parent = nullptr);
    ~WifiScanScreen() override;

    devices::WifiScanController &controller() { return *m_controller; }
    bool isSaving() const { return m_saving; }

    // The page review of every received page: auto-crop, then the crop screen; the bytes as
    // received when the crop screen is left or this screen has gone.
    QCoro::Task<QByteArray> reviewPage(QByteArray page);
    // "Done": writes the finished receipts and closes with their paths.
    QCoro::Task<void> saveAndReturnPages();
    // "Add": the typed address (port 80 when the port does not read as a number).
    void addManualScanner();
    // Run once when the screen first shows: page files of earlier visits that never reached
    // the inbox are offered ("Import them" closes the screen with them, as Done does;
    // "Discard" removes them; closing the question keeps them for the next visit).
    QCoro::Task<void> offerLeftoverScans();

    QLineEdit *addressField() const { return m_address; }
    QLineEdit *portField() const { return m_port; }
    QToolButton *doneButton() const { return m_done; }

Q_SIGNALS:
    // Done: the receipts' files in scan order.
    void finished(QStringList paths);
    // The back action: nothing is returned.
    void backRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void renderDiscovery(const devices::WifiScanState &state);
    devices::PageReview reviewFunction();
    QString scanFolder() const;

    WifiScanScreenOptions m_options;
    std::unique_ptr<devices::WifiScanController> m_controller;
    bool m_started = false;
    bool m_saving = false;

    QToolButton *m_done = nullptr;
    QStackedLayout *m_steps = nullptr;
    // discovery
    QLabel *m_error = nullptr;
    QLabel *m_discoveryError = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_port = nullptr;
    QWidget *m_settingsSection = nullptr;
    shell::ProgressSpinner *m_settingsSpinner = nullptr;
    QWidget *m_settings = nullptr;
    shell::TwoOptionToggle *m_source = nullptr;
    shell::TwoOptionToggle *m_colour = nullptr;
    QWidget *m_areas = nullptr;
    QVBoxLayout *m_areasLayout = nullptr;
    QCheckBox *m_multiPage = nullptr;
    QPushButton *m_scan = nullptr;
    // scanning
    QLabel *m_status = nullptr;
    // next page
    QLabel *m_pageCount = nullptr;
    QLabel *m_nextPageError = nullptr;
};

} // namespace wifidevices
