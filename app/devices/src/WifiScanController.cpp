/*
 * Holds the state of a network scan and runs its steps: search for scanners, read the chosen one's
 * capabilities, scan, and gather pages. Changes go through updateState(), which replaces m_state
 * and emits changed(). startScan() turns the state into a plan and feeds scan events to
 * runScanEvents(), trying the native client first for some feeders and eSCL otherwise. Coroutines
 * can outlive the controller, so they hold a QPointer to it, and a generation number tells a
 * running scan from one that was cancelled or replaced.
 */
#include "devices/WifiScanController.h"

#include "devices/DeviceLog.h"
#include "devices/PageStitching.h"

#include <shell/EnumText.h>
#include <shell/Errors.h>

#include <algorithm>
#include <cmath>

namespace devices {

namespace {

void log(const QString &line)
{
    deviceLog(QStringLiteral("WiFi scan: ") + line);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Sizes are in inches and upright. They are compared as listed, so a sheet that fits only when
// turned is not offered.
struct Paper
{
    const char *key;
    const char *label;
    double width;
    double height;
};

constexpr Paper kPapers[] = {
    {"a3", "A3", 11.69, 16.54}, {"a4", "A4", 8.27, 11.69},      {"a5", "A5", 5.83, 8.27},
    {"letter", "Letter", 8.5, 11.0}, {"legal", "Legal", 8.5, 14.0},
};

// Capability limits and scan requests count in 1/300 inch, while paper sizes are in inches: 2550
// units are 8.5 inches.
constexpr double kUnitsPerInch = 300.0;

// The limits a source's scan areas come from: the chosen source's, else the platen's, else the
// feeder's.
std::optional<InputSourceCaps> areaLimitsFor(const ScannerCapabilities &caps, InputSource source)
{
    // With the feeder chosen but not present, the platen's limits still give the user a list of
    // areas.
    if (source == InputSource::feeder && caps.feeder)
        return caps.feeder;
    if (caps.platen)
        return caps.platen;
    return caps.feeder;
}

// The limits a scan request is held to: the chosen source's only.
std::optional<InputSourceCaps> requestLimitsFor(const ScannerCapabilities &caps,
                                                InputSource source)
{
    // No fallback here: the result is empty if the chosen source is missing, and planScan() then
    // leaves the area unclamped.
    return source == InputSource::feeder ? caps.feeder : caps.platen;
}

} // namespace

// Returns a copy with the given changes applied; a field left unset keeps its old value. An unset
// selectedScanner, capabilities or selectedScanArea therefore means keep, and cannot be used to
// clear them.
WifiScanState WifiScanState::copyWith(const Changes &c) const
{
    WifiScanState s = *this;
    if (c.step)
        s.step = *c.step;
    if (c.scanners)
        s.scanners = *c.scanners;
    if (c.selectedScanner)
        s.selectedScanner = c.selectedScanner;
    if (c.capabilities)
        s.capabilities = c.capabilities;
    if (c.scanAreas)
        s.scanAreas = *c.scanAreas;
    if (c.selectedScanArea)
        s.selectedScanArea = c.selectedScanArea;
    if (c.colorMode)
        s.colorMode = *c.colorMode;
    if (c.inputSource)
        s.inputSource = *c.inputSource;
    if (c.multiPage)
        s.multiPage = *c.multiPage;
    // Unset already means keep, so clearing needs a flag of its own. The flag wins if a new status
    // is given too; error and discoveryError follow the same rule.
    if (c.clearStatus)
        s.status.reset();
    else if (c.status)
        s.status = c.status;
    if (c.busy)
        s.busy = *c.busy;
    if (c.clearError)
        s.error.reset();
    else if (c.error)
        s.error = c.error;
    if (c.pages)
        s.pages = *c.pages;
    if (c.pageBytes)
        s.pageBytes = *c.pageBytes;
    if (c.clearDiscoveryError)
        s.discoveryError.reset();
    else if (c.discoveryError)
        s.discoveryError = c.discoveryError;
    if (c.nothingFound)
        s.nothingFound = *c.nothingFound;
    return s;
}

// Whole numbers lose their decimals, others get two: 14.0 gives 14 and 8.5 gives 8.50.
QString formatInches(double inches)
{
    if (inches == std::trunc(inches))
        return QString::number(static_cast<qint64>(inches));
    return QString::number(inches, 'f', 2);
}

// Lists the known paper sizes that fit the limits, in table order, then the full area unless a
// listed size already equals it. applyCapabilities() preselects the first entry, so the order
// matters.
QList<ScanAreaOption> paperSizesWithinScanArea(const InputSourceCaps &limits)
{
    const double minWidth = limits.minWidth / kUnitsPerInch;
    const double maxWidth = limits.maxWidth / kUnitsPerInch;
    const double minHeight = limits.minHeight / kUnitsPerInch;
    const double maxHeight = limits.maxHeight / kUnitsPerInch;
    QList<ScanAreaOption> areas;
    bool fullAreaListed = false;
    for (const Paper &paper : kPapers) {
        if (paper.width < minWidth || paper.width > maxWidth || paper.height < minHeight ||
            paper.height > maxHeight)
            continue;
        areas.append({QString::fromLatin1(paper.key), QString::fromLatin1(paper.label),
                      paper.width, paper.height});
        // Both sides must match the maximum. Limits of 2550 by 4200 units are 8.5 by 14 inches,
        // which is Legal, so no extra entry follows. At 2550 by 10200 nothing matches, and Maximum
        // Length (8.50×34in) is added.
        fullAreaListed = fullAreaListed || (paper.width == maxWidth && paper.height == maxHeight);
    }
    if (!fullAreaListed) {
        areas.append({QStringLiteral("max_length"),
                      QStringLiteral("Maximum Length (%1×%2in)")
                          .arg(formatInches(maxWidth), formatInches(maxHeight)),
                      maxWidth, maxHeight});
    }
    return areas;
}

// Cuts the area down to the maximum on each side separately and leaves key and label alone.
// Minimums are not applied. Legal on a source 3300 units high goes from 14 to 11 inches.
ScanAreaOption clampScanArea(const ScanAreaOption &area,
                             const std::optional<InputSourceCaps> &limits)
{
    if (!limits)
        return area;
    ScanAreaOption held = area;
    held.width = std::min(area.width, limits->maxWidth / kUnitsPerInch);
    held.height = std::min(area.height, limits->maxHeight / kUnitsPerInch);
    return held;
}

// Turns the state into a scan request, or returns nothing while the scanner, its capabilities or
// the area is missing. It changes no state.
std::optional<PlannedScan> planScan(const WifiScanState &state)
{
    if (!state.selectedScanner || !state.capabilities || !state.selectedScanArea)
        return std::nullopt;
    const ScannerCapabilities &caps = *state.capabilities;
    const std::optional<InputSourceCaps> limits = requestLimitsFor(caps, state.inputSource);
    // Clamped again here because setScanArea() takes any area, and the list may come from the
    // platen while the feeder is the chosen source.
    const ScanAreaOption area = clampScanArea(*state.selectedScanArea, limits);
    PlannedScan plan;
    plan.request.inputSource = state.inputSource;
    plan.request.colorMode = state.colorMode;
    plan.request.resolution = 300;
    plan.request.xOffset = 0;
    plan.request.yOffset = 0;
    // Back from inches to units, dropping any fraction: Letter at 8.5 by 11 inches becomes 2550 by
    // 3300.
    plan.request.width = static_cast<int>(area.width * kUnitsPerInch);
    plan.request.height = static_cast<int>(area.height * kUnitsPerInch);
    plan.minHeight = limits ? limits->minHeight : 0;
    // The native client is tried first only for the feeder of a scanner whose make and model
    // madeByBrother() accepts; platen scans go straight to eSCL.
    plan.nativeFirst = state.inputSource == InputSource::feeder && madeByBrother(caps.makeAndModel);
    return plan;
}

WifiScanController::WifiScanController(WifiScanTimings timings, ScannerSearchStart startSearch,
                                       QObject *parent)
    : QObject(parent), m_timings(std::move(timings)), m_startSearch(std::move(startSearch))
{
    m_nothingFoundTimer.setSingleShot(true);
    connect(&m_nothingFoundTimer, &QTimer::timeout, this, [this] {
        // Checked when the timer fires, since scanners may have turned up while it ran.
        if (m_state.scanners.isEmpty())
            updateState([](WifiScanState s) {
                s.nothingFound = true;
                return s;
            });
    });
}

WifiScanController::~WifiScanController()
{
    dispose();
}

// The one place where m_state is replaced. The change works on a copy, and changed() is emitted
// after the assignment, so listeners read the new state. It runs before this returns, which lets
// callers capture locals by reference. After dispose() it does nothing.
void WifiScanController::updateState(const std::function<WifiScanState(WifiScanState)> &change)
{
    if (m_disposed)
        return;
    m_state = change(m_state);
    Q_EMIT changed();
}

// Starts a search from scratch, and can be called again to restart one. The old search is
// cancelled and its results and errors cleared before the new one begins.
void WifiScanController::startDiscovery()
{
    if (m_disposed)
        return;
    if (m_discovery) {
        m_discovery->cancel();
        m_discovery.reset();
    }
    m_nothingFoundTimer.stop();
    updateState([](WifiScanState s) {
        s.scanners.clear();
        s.discoveryError.reset();
        s.nothingFound = false;
        return s;
    });
    m_nothingFoundTimer.start(m_timings.nothingFound);

    m_discovery = std::make_unique<ScannerDiscovery>(m_timings.discovery);
    // The interface lister and the signal connections are put in place before the search starts,
    // so that it uses the lister and no early result is missed.
    if (m_timings.interfaces)
        m_discovery->run().setInterfaceLister(m_timings.interfaces);
    connect(m_discovery.get(), &ScannerDiscovery::scannersChanged, this,
            [this](const QList<DiscoveredScanner> &scanners) {
                // Each signal replaces the whole list. A scanner that appears after the
                // nothing-found timer fired takes that notice back.
                updateState([&scanners](WifiScanState s) {
                    s.scanners = scanners;
                    if (!scanners.isEmpty())
                        s.nothingFound = false;
                    return s;
                });
            });
    connect(m_discovery.get(), &ScannerDiscovery::failed, this, [this](const QString &error) {
        updateState([&error](WifiScanState s) {
            s.discoveryError = QStringLiteral("Could not search for scanners: ") + error;
            return s;
        });
    });
    // A supplied start function replaces start(); it has to set the search going itself.
    if (m_startSearch)
        m_startSearch(*m_discovery);
    else
        m_discovery->start();
}

// Marks the scanner as selected and busy, then reads its capabilities. On success
// applyCapabilities() clears busy; on failure the error text is set and busy cleared here.
QCoro::Task<void> WifiScanController::selectScanner(DiscoveredScanner scanner)
{
    if (m_disposed)
        co_return;
    // The controller may be destroyed while the request is pending. After the co_await, only
    // locals and this guarded pointer may be used.
    QPointer<WifiScanController> self(this);
    updateState([&scanner](WifiScanState s) {
        s.selectedScanner = scanner;
        s.busy = true;
        s.error.reset();
        return s;
    });
    const QString baseUrl = deviceBaseUrl(scanner);
    log(QStringLiteral("fetching capabilities from %1").arg(baseUrl));
    const EsclClient client(baseUrl, m_timings.escl);
    std::optional<ScannerCapabilities> capabilities;
    QString failure;
    // The exception is reduced to text here, and the empty capabilities value then marks the
    // failure.
    try {
        capabilities = co_await client.getCapabilities();
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (!capabilities) {
        log(QStringLiteral("fetching capabilities from %1 failed: %2").arg(baseUrl, failure));
        if (self)
            self->updateState([&failure](WifiScanState s) {
                s.error = QStringLiteral("Could not read that scanner's capabilities: ") + failure;
                s.busy = false;
                return s;
            });
        co_return;
    }
    log(QStringLiteral("capabilities — makeAndModel=%1, platen=%2, feeder=%3")
            .arg(capabilities->makeAndModel.value_or(QStringLiteral("null")),
                 boolText(capabilities->platen.has_value()),
                 boolText(capabilities->feeder.has_value())));
    if (self)
        self->applyCapabilities(*capabilities);
}

// Builds a scanner entry from a typed address, with the host also serving as its name, and selects
// it like a discovered one. It assumes plain http and the usual eSCL path.
QCoro::Task<void> WifiScanController::scanManualAddress(QString host, int port)
{
    DiscoveredScanner scanner;
    scanner.name = host;
    scanner.host = host;
    scanner.port = port;
    scanner.basePath = QStringLiteral("/eSCL");
    scanner.usesTls = false;
    co_await selectScanner(std::move(scanner));
}

// Stores the capabilities and rebuilds the scan areas for the current input source. The selection
// moves to the first area even if the previous choice is still on the list.
void WifiScanController::applyCapabilities(const ScannerCapabilities &capabilities)
{
    updateState([&capabilities](WifiScanState s) {
        const std::optional<InputSourceCaps> limits = areaLimitsFor(capabilities, s.inputSource);
        s.capabilities = capabilities;
        s.scanAreas = limits ? paperSizesWithinScanArea(*limits) : QList<ScanAreaOption>{};
        // An earlier choice does not survive a list without areas.
        if (s.scanAreas.isEmpty())
            s.selectedScanArea.reset();
        else
            s.selectedScanArea = s.scanAreas.first();
        s.busy = false;
        return s;
    });
}

// The two sources can have different limits, so the areas are rebuilt if capabilities are known.
// This also resets the chosen area.
void WifiScanController::setInputSource(InputSource source)
{
    updateState([source](WifiScanState s) {
        s.inputSource = source;
        return s;
    });
    if (m_state.capabilities) {
        // Copied so that the argument does not refer into m_state, which updateState() replaces.
        const ScannerCapabilities caps = *m_state.capabilities;
        applyCapabilities(caps);
    }
}

void WifiScanController::setColorMode(ColorMode mode)
{
    updateState([mode](WifiScanState s) {
        s.colorMode = mode;
        return s;
    });
}

// Takes the area as given; planScan() holds it to the source's maximum when a scan starts.
void WifiScanController::setScanArea(ScanAreaOption area)
{
    updateState([&area](WifiScanState s) {
        s.selectedScanArea = area;
        return s;
    });
}

void WifiScanController::setMultiPage(std::optional<bool> multiPage)
{
    // No value counts as off.
    const bool on = multiPage.value_or(false);
    updateState([on](WifiScanState s) {
        s.multiPage = on;
        return s;
    });
}

// Runs one scan, with a fallback from the native client to eSCL where the plan asks for it. Does
// nothing if the controller is disposed or planScan() has no plan. Pages kept from earlier runs
// stay in pageBytes, so a multi-page document grows over several calls.
QCoro::Task<void> WifiScanController::startScan(PageReview review)
{
    const std::optional<PlannedScan> plan = planScan(m_state);
    if (m_disposed || !plan)
        co_return;
    QPointer<WifiScanController> self(this);
    // What the scan needs is copied into locals, because the state may change or the controller
    // may go away while it runs.
    const DiscoveredScanner scanner = *m_state.selectedScanner;
    const ScanRequest request = plan->request;
    const int minHeight = plan->minHeight;
    const bool nativeFirst = plan->nativeFirst;

    // A new number for this run; runScanEvents() passes it to isCurrent() before acting on an
    // event.
    const int generation = ++m_generation;
    updateState([](WifiScanState s) {
        s.step = WifiScanStep::scanning;
        s.busy = true;
        s.error.reset();
        return s;
    });

    log(QStringLiteral("starting scan — host=%1, source=%2, color=%3, region=%4x%5 (eSCL units), "
                       "brotherFirst=%6")
            .arg(scanner.host, shell::enumText(request.inputSource),
                 shell::enumText(request.colorMode))
            .arg(request.width)
            .arg(request.height)
            .arg(boolText(nativeFirst)));

    if (nativeFirst) {
        NativeScanConfig config = m_timings.native;
        const NativeScanClient native(config);
        auto nativeRun = runScanEvents(self, native.scan(scanner.host, request), review,
                                       generation, true);
        // True means the native run failed before delivering a page. After a page has arrived
        // there is no second attempt, which could scan the same sheets twice.
        const bool fallBack = co_await std::move(nativeRun);
        // The wait may have outlasted the controller or this scan, so both are checked before self
        // is used again.
        if (!self || !self->isCurrent(generation) || !fallBack)
            co_return;
        self->updateState([](WifiScanState s) {
            s.status = QStringLiteral("Falling back to standard scanning…");
            return s;
        });
    }
    // Reached directly for a plain eSCL scan, or after a native failure with the generation still
    // current.
    const EsclTimings esclTimings = self->m_timings.escl;
    EsclClient escl(deviceBaseUrl(scanner), esclTimings);
    // minHeight goes along to the eSCL run. This is the last attempt, so fallback is off and a
    // failure is shown to the user.
    auto esclRun =
        runScanEvents(self, runEsclScan(std::move(escl), request, minHeight), review, generation,
                      false);
    (void)co_await std::move(esclRun);
}

// Reads a scan's events to the end and applies them to the controller while the run is current.
// Returns true only if the scan failed without a page and fallbackAllowed is set; other failures
// are reported in the state. It works through self, as the controller may disappear at a
// suspension point.
QCoro::Task<bool> WifiScanController::runScanEvents(QPointer<WifiScanController> self,
                                                    QCoro::AsyncGenerator<ScanEvent> events,
                                                    PageReview review, int generation,
                                                    bool fallbackAllowed)
{
    auto current = [&self, generation] { return self && self->isCurrent(generation); };
    // setStatus and endScan use self unchecked, so they may be called only after current() and
    // with no co_await in between.
    auto setStatus = [&self](const QString &text) {
        self->updateState([&text](WifiScanState s) {
            s.status = text;
            return s;
        });
    };
    // The end of a scan: the next page or the settings again.
    auto endScan = [&self] {
        self->updateState([](WifiScanState s) {
            // In single-page mode finishReceipt() has already emptied pageBytes, so the scan
            // returns to the settings. In multi-page mode, kept pages lead to the choice of
            // another page or finishing.
            const bool nextPage = s.multiPage && !s.pageBytes.isEmpty();
            s.step = nextPage ? WifiScanStep::nextPageOrFinish : WifiScanStep::discovery;
            s.busy = false;
            s.status.reset();
            return s;
        });
    };

    int pagesThisRun = 0;
    bool failedBeforePage = false;
    // Read to the end whatever happens to the controller: the scanner finishes its job and an
    // eSCL job is still deleted; events of an outdated scan are dropped.
    auto it = co_await events.begin();
    while (it != events.end()) {
        // Copied, so the event stays valid across the wait for a review.
        const ScanEvent event = *it;
        if (current()) {
            switch (event.kind) {
            case ScanEvent::Kind::Started:
                setStatus(QStringLiteral("Starting scan…"));
                break;
            case ScanEvent::Kind::ScanningPage:
                setStatus(QStringLiteral("Scanning page %1…").arg(event.pageNumber));
                break;
            case ScanEvent::Kind::RetryingShorter:
                setStatus(QStringLiteral("Retrying with a shorter scan area…"));
                break;
            case ScanEvent::Kind::PageReceived: {
                log(QStringLiteral("page %1 received (%2 bytes)")
                        .arg(event.pageNumber)
                        .arg(event.bytes.size()));
                ++pagesThisRun;
                // The scanned bytes are the default; a completed review replaces them.
                QByteArray kept = event.bytes;
                if (review) {
                    // A review that fails keeps the page as scanned; the stream is read on.
                    try {
                        auto reviewing = review(event.bytes);
                        kept = co_await std::move(reviewing);
                    } catch (...) {
                        log(QStringLiteral("page review failed: ") +
                            shell::errorText(std::current_exception()));
                    }
                }
                // The review may have taken long enough for a cancel or a new scan. The break
                // leaves only the switch: the page is dropped and reading goes on.
                if (!current())
                    break;
                self->updateState([&kept](WifiScanState s) {
                    s.pageBytes.append(kept);
                    return s;
                });
                // Outside multi-page mode each page becomes a finished entry at once. With it on,
                // pages wait in pageBytes until finishReceipt() is called.
                if (!self->m_state.multiPage)
                    self->finishReceipt();
                break;
            }
            case ScanEvent::Kind::Finished:
                endScan();
                break;
            case ScanEvent::Kind::Failed: {
                const QString error = event.errorText();
                log(QStringLiteral("failed after %1 page(s) this run (isFallbackEligible=%2): %3")
                        .arg(pagesThisRun)
                        .arg(boolText(fallbackAllowed && pagesThisRun == 0), error));
                // Three cases: pages arrived, so they are kept and the stop is reported; none
                // arrived and a fallback is allowed, so the caller is told; none arrived and no
                // fallback is left, so the error is shown.
                if (pagesThisRun > 0) {
                    // The pages that came stay; the user is told the scan did not go to its end.
                    endScan();
                    self->updateState([&error, pagesThisRun](WifiScanState s) {
                        s.error = QStringLiteral("Scan stopped after %1 page(s): %2")
                                      .arg(pagesThisRun)
                                      .arg(error);
                        return s;
                    });
                } else if (fallbackAllowed) {
                    // Step and busy are left alone, so the state still shows a running scan while
                    // startScan() moves on to eSCL.
                    failedBeforePage = true;
                } else {
                    self->updateState([&error](WifiScanState s) {
                        s.error = QStringLiteral("Scan failed: ") + error;
                        s.step = WifiScanStep::discovery;
                        s.busy = false;
                        s.status.reset();
                        return s;
                    });
                }
                break;
            }
            }
        }
        co_await ++it;
    }
    co_return failedBeforePage;
}

// Joins the collected pages into one entry and empties the collection. Three pages in pageBytes
// become one stitched image in pages, while a single page is passed on unchanged. With nothing
// collected it does nothing.
void WifiScanController::finishReceipt()
{
    if (m_disposed || m_state.pageBytes.isEmpty())
        return;
    const QList<QByteArray> pages = m_state.pageBytes;
    const QByteArray image = pages.size() == 1 ? pages.first() : stitchScannedPages(pages);
    updateState([&image](WifiScanState s) {
        s.pages.append(ScannedPage{image});
        s.pageBytes.clear();
        return s;
    });
}

// Returns to the settings even if there was no page to finish.
void WifiScanController::finishReceiptToDiscovery()
{
    finishReceipt();
    updateState([](WifiScanState s) {
        s.step = WifiScanStep::discovery;
        return s;
    });
}

// Ends the scan as far as the state shows. No stop is sent to the scanner; runScanEvents() goes on
// reading and drops what arrives.
void WifiScanController::cancelScan()
{
    if (m_disposed)
        return;
    log(QStringLiteral("cancelled by user"));
    // Outdates the running scan before the state changes, so listeners to changed() already find
    // it cancelled.
    ++m_generation;
    updateState([](WifiScanState s) {
        s.step = WifiScanStep::discovery;
        s.busy = false;
        s.status.reset();
        return s;
    });
}

// Shuts the controller down and can be called more than once; the destructor calls it too. Running
// coroutines are not stopped, but updateState() no longer has any effect.
void WifiScanController::dispose()
{
    if (m_disposed)
        return;
    ++m_generation;
    m_disposed = true;
    if (m_discovery) {
        // Cancelled before it is destroyed, in the same order as a restart in startDiscovery().
        m_discovery->cancel();
        m_discovery.reset();
    }
    m_nothingFoundTimer.stop();
    // Removes every listener of changed(), whoever connected it.
    disconnect(this, &WifiScanController::changed, nullptr, nullptr);
}

} // namespace devices
