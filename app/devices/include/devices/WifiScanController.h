#pragma once

// Everything the Wi-Fi scanner screen shows and does: the scanners found on the network, the
// chosen one and its capabilities, the scan settings, the scan in progress and the receipts
// scanned so far. The screen renders WifiScanState and forwards the user's actions; this
// decides the protocol (the maker's native one first for a Brother feeder, then eSCL), turns
// scan events into progress texts and joins the pages of a receipt into one image.

#include "devices/Discovery.h"
#include "devices/DiscoveredDevices.h"
#include "devices/EsclClient.h"
#include "devices/NativeScan.h"
#include "devices/ScanTypes.h"

#include <mdns/MdnsClient.h>
#include <shell/Enums.h>

#include <QByteArray>
#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace devices {

using shell::WifiScanStep;

// A paper size the chosen input source can take, in inches.
struct ScanAreaOption
{
    QString key;
    QString label;
    double width = 0.0;
    double height = 0.0;
    bool operator==(const ScanAreaOption &) const = default;
};

// One finished receipt: the page as reviewed for a one-page receipt, the stitched JPEG
// otherwise.
struct ScannedPage
{
    QByteArray bytes;
    bool operator==(const ScannedPage &) const = default;
};

struct WifiScanState
{
    WifiScanStep step = WifiScanStep::discovery;
    QList<DiscoveredScanner> scanners;
    std::optional<DiscoveredScanner> selectedScanner;
    std::optional<ScannerCapabilities> capabilities;
    QList<ScanAreaOption> scanAreas;
    std::optional<ScanAreaOption> selectedScanArea;
    ColorMode colorMode = ColorMode::color;
    InputSource inputSource = InputSource::platen;
    bool multiPage = false;
    std::optional<QString> status;
    bool busy = false;
    std::optional<QString> error;
    QList<ScannedPage> pages;
    QList<QByteArray> pageBytes;
    std::optional<QString> discoveryError;
    bool nothingFound = false;

    // What copyWith changes: a field given replaces it, an absent one keeps it. A clear flag
    // wins over a value given for the same field.
    struct Changes
    {
        std::optional<WifiScanStep> step = {};
        std::optional<QList<DiscoveredScanner>> scanners = {};
        std::optional<DiscoveredScanner> selectedScanner = {};
        std::optional<ScannerCapabilities> capabilities = {};
        std::optional<QList<ScanAreaOption>> scanAreas = {};
        std::optional<ScanAreaOption> selectedScanArea = {};
        std::optional<ColorMode> colorMode = {};
        std::optional<InputSource> inputSource = {};
        std::optional<bool> multiPage = {};
        std::optional<QString> status = {};
        std::optional<bool> busy = {};
        std::optional<QString> error = {};
        std::optional<QList<ScannedPage>> pages = {};
        std::optional<QList<QByteArray>> pageBytes = {};
        std::optional<QString> discoveryError = {};
        std::optional<bool> nothingFound = {};
        bool clearStatus = false;
        bool clearError = false;
        bool clearDiscoveryError = false;
    };
    WifiScanState copyWith(const Changes &changes) const;
};

// Every wait of the controller and the settings of the clients it makes. Tests shrink them and
// point the native protocol at a port of their own.
struct WifiScanTimings
{
    // After this long with nothing found the screen says where to look.
    std::chrono::milliseconds nothingFound{6000};
    DiscoveryTimings discovery;
    EsclTimings escl;
    NativeScanConfig native; // connect 3 s, read 120 s, port 54921
    // The interfaces discovery asks on; the host's own by default.
    mdns::InterfaceLister interfaces;
};

// The scan areas of an input source's limits (1/300 inch): the listed papers that fit, bounds
// included, and the source's full area when no paper is exactly that size.
QList<ScanAreaOption> paperSizesWithinScanArea(const InputSourceCaps &limits);
// 14 → "14", 8.5 → "8.50".
QString formatInches(double inches);
// The area held to the source's maximum (inches); without limits, the area as it is.
ScanAreaOption clampScanArea(const ScanAreaOption &area,
                             const std::optional<InputSourceCaps> &limits);

// What a scan of the state would ask for: the request (the area held to the chosen source's
// limits), that source's minimum height (0 without limits) and whether the maker's native
// protocol goes first (a feeder on a Brother). None without a scanner, capabilities or area.
struct PlannedScan
{
    ScanRequest request;
    int minHeight = 0;
    bool nativeFirst = false;
};
std::optional<PlannedScan> planScan(const WifiScanState &state);

// Gives the bytes to keep of one received page (the screen's crop step).
using PageReview = std::function<QCoro::Task<QByteArray>(QByteArray page)>;

// Starts a scanner search; the program's starts the network search. Tests that must not reach
// the network hand in one that starts nothing and feed the search's signals themselves.
using ScannerSearchStart = std::function<void(ScannerDiscovery &search)>;

class WifiScanController : public QObject
{
    Q_OBJECT
public:
    explicit WifiScanController(WifiScanTimings timings = {}, ScannerSearchStart startSearch = {},
                                QObject *parent = nullptr);
    ~WifiScanController() override;

    const WifiScanState &state() const { return m_state; }
    const WifiScanTimings &timings() const { return m_timings; }
    bool isDisposed() const { return m_disposed; }
    int generation() const { return m_generation; }
    // The running search (tests feed it), or none.
    ScannerDiscovery *discovery() const { return m_discovery.get(); }

    // Replaces the state by the function's result and notifies; nothing once disposed.
    void updateState(const std::function<WifiScanState(WifiScanState)> &change);

    void startDiscovery();
    QCoro::Task<void> selectScanner(DiscoveredScanner scanner);
    // A scanner typed in: chosen like a found one, never added to the list.
    QCoro::Task<void> scanManualAddress(QString host, int port);
    void setInputSource(InputSource source);
    void setColorMode(ColorMode mode);
    void setScanArea(ScanAreaOption area);
    void setMultiPage(std::optional<bool> multiPage);
    // One scan; does nothing without a scanner, its capabilities and an area.
    QCoro::Task<void> startScan(PageReview review);
    // Closes the receipt in progress into a ScannedPage (stitching two or more pages). A
    // stitching failure is thrown and leaves the pages in progress in place.
    void finishReceipt();
    void finishReceiptToDiscovery();
    void cancelScan();
    // End of life: every later change is dropped, the running scan included.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void applyCapabilities(const ScannerCapabilities &capabilities);
    static QCoro::Task<bool> runScanEvents(QPointer<WifiScanController> self,
                                           QCoro::AsyncGenerator<ScanEvent> events,
                                           PageReview review, int generation,
                                           bool fallbackAllowed);
    // True while the scan of that generation may still change the state.
    bool isCurrent(int generation) const { return !m_disposed && m_generation == generation; }

    WifiScanTimings m_timings;
    ScannerSearchStart m_startSearch;
    WifiScanState m_state;
    std::unique_ptr<ScannerDiscovery> m_discovery;
    QTimer m_nothingFoundTimer;
    bool m_disposed = false;
    int m_generation = 0;
};

} // namespace devices
