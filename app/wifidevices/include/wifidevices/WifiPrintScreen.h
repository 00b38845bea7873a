#pragma once

// "Print Directly Over WiFi": searches the local network for IPP printers, lists them, takes a
// typed address instead, and sends the document to the chosen printer, one job at a time,
// showing progress until the printer has taken it. Closes with true once a printer accepted the
// job; leaving it otherwise gives nothing.

#include "wifidevices/PageNavigation.h"

#include <devices/DiscoveredDevices.h>
#include <devices/Discovery.h>
#include <devices/IppTimings.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace shell {
class ProgressSpinner;
}

namespace wifidevices {

inline const QString kWifiPrintTitle = QStringLiteral("Print Directly Over WiFi");
inline const QString kSearchingForPrinters =
    QStringLiteral("Searching your WiFi network for printers…");
inline const QString kMayNotSupportPdf = QStringLiteral(" — may not support PDF");

// The layout callback of the system print dialog: the document is already laid out, so
// whatever page format is asked for, the PDF's bytes come back unchanged.
using PdfLayoutCallback = std::function<QByteArray(QSizeF pageFormatPoints)>;
PdfLayoutCallback pdfBytesLayoutCallback(QByteArray pdf);

// Starts a printer search; the program's starts the network search. Tests that must not reach
// the network hand in their own and feed the search's signals.
using PrinterSearchStart = std::function<void(devices::PrinterDiscovery &search)>;

struct WifiPrintScreenOptions
{
    devices::IppTimings ipp;
    devices::DiscoveryTimings discovery;
    // The interfaces the search asks on; the host's own by default.
    mdns::InterfaceLister interfaces;
    PrinterSearchStart startSearch;
};

class WifiPrintScreen : public QWidget
{
    Q_OBJECT
public:
    WifiPrintScreen(QByteArray pdf, QString documentName, WifiPrintScreenOptions options = {},
                    QWidget *parent = nullptr);
    ~WifiPrintScreen() override;

    const QList<devices::DiscoveredPrinter> &printers() const { return m_printers; }
    const std::optional<QString> &searchError() const { return m_searchError; }
    const std::optional<QString> &printError() const { return m_printError; }
    const std::optional<QString> &status() const { return m_status; }
    bool isSending() const { return m_sending; }
    devices::PrinterDiscovery *discovery() const { return m_discovery.get(); }

    // Starts, or starts again, the printer search ("Search again").
    void startDiscovery();
    // Sends the document to the printer; ignored while a job is being sent.
    QCoro::Task<void> printTo(devices::DiscoveredPrinter printer);
    // The typed address: ignored while the address is empty or the port is not a number.
    void printManualAddress();

    QLineEdit *hostField() const { return m_host; }
    QLineEdit *portField() const { return m_port; }

Q_SIGNALS:
    // A printer accepted the job: the screen closes with true.
    void accepted();
    void backRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void setSending(bool sending);

    QByteArray m_pdf;
    QString m_documentName;
    WifiPrintScreenOptions m_options;
    bool m_started = false;

    QList<devices::DiscoveredPrinter> m_printers;
    std::optional<QString> m_searchError;
    bool m_sending = false;
    std::optional<QString> m_status;
    std::optional<QString> m_printError;
    std::unique_ptr<devices::PrinterDiscovery> m_discovery;

    QStackedLayout *m_views = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_printErrorLabel = nullptr;
    QLabel *m_searchErrorLabel = nullptr;
    shell::ProgressSpinner *m_searching = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QToolButton *m_addressToggle = nullptr;
    QWidget *m_addressSection = nullptr;
    QLineEdit *m_host = nullptr;
    QLineEdit *m_port = nullptr;
};

// The app's one launcher, made on first use and holding nothing of its own.
class WifiPrintLauncher
{
public:
    static WifiPrintLauncher &shared();

    // Pushes WifiPrintScreen as a full page; true when a printer accepted the job, none when the
    // page was left otherwise.
    QCoro::Task<std::optional<bool>> openWifiPrintScreen(PageNavigation navigation, QByteArray pdf,
                                                         QString documentName,
                                                         WifiPrintScreenOptions options = {});
};

} // namespace wifidevices
