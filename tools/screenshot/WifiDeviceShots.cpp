// The Wi-Fi scanner screen in each of its views and the Wi-Fi print screen: the list with its
// errors, the address section open, and a job being sent. Nothing here goes on the network: the
// searches are fed by hand and the printers are on loopback.

#include "Gallery.h"

#include <devices/WifiScanController.h>
#include <shell/Async.h>
#include <wifidevices/WifiPrintScreen.h>
#include <wifidevices/WifiScanScreen.h>

#include <QTemporaryDir>
#include <QImage>
#include <QBuffer>
#include <QTcpServer>
#include <QToolButton>
#include <QLineEdit>

namespace screenshot {

namespace {

using devices::WifiScanState;
using devices::WifiScanStep;

// Encodes a small white page as JPEG in memory. The fill is needed because a new QImage has
// undefined pixels, and the buffer has to be open for writing before save() can use it.
QByteArray pagePicture()
{
    QImage image(120, 170, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

devices::DiscoveredScanner scanner(const QString &name, const QString &host)
{
    devices::DiscoveredScanner s;
    s.name = name;
    s.host = host;
    return s;
}

// Builds the real screen, then replaces its state by hand. shape receives the state as it is after
// the first show and changes only the fields that its picture needs.
wifidevices::WifiScanScreen *scanScreen(const std::function<void(WifiScanState &)> &shape)
{
    wifidevices::WifiScanScreenOptions options;
    // Takes the place of the real search, so that show() below puts nothing on the network.
    options.startSearch = [](devices::ScannerDiscovery &) {};
    // An empty folder of its own: scans left over on this computer would add their question.
    static QTemporaryDir scans;
    // The folder is static because the screens use its path after this function has returned. All
    // scanner pictures of one run share it, and it is removed when the program exits.
    options.scanFolder = scans.path();
    auto *screen = new wifidevices::WifiScanScreen(options);
    screen->resize(460, 860);
    screen->show(); // the search starts (and clears its list) on the first show
    // Has to follow show(): a list of scanners set earlier would be cleared when the search
    // starts.
    screen->controller().updateState([&shape](WifiScanState s) {
        shape(s);
        return s;
    });
    return screen;
}

// The common base for the pictures with a chosen scanner. Callers apply it first and then set
// their own errors, step or pages on top.
void chosenScanner(WifiScanState &s)
{
    s.scanners = {scanner(QStringLiteral("Brother MFC-L2750DW"), QStringLiteral("192.168.1.40")),
                  scanner(QStringLiteral("Office Scanner"), QStringLiteral("192.168.1.57"))};
    // Taken from the list just filled, so the selection is one of the scanners on display.
    s.selectedScanner = s.scanners.first();
    devices::ScannerCapabilities caps;
    caps.makeAndModel = QStringLiteral("Brother MFC-L2750DW series");
    caps.platen = devices::InputSourceCaps{16, 2550, 16, 3508};
    caps.feeder = devices::InputSourceCaps{16, 2550, 16, 4200};
    s.capabilities = caps;
    // Worked out from the platen and not from the feeder. The dereference relies on caps.platen
    // having been set above.
    s.scanAreas = devices::paperSizesWithinScanArea(*caps.platen);
    // first() needs a list that is not empty, so the platen must stay large enough for at least
    // one paper size.
    s.selectedScanArea = s.scanAreas.first();
}

wifidevices::WifiPrintScreen *printScreen(const QList<devices::DiscoveredPrinter> &printers)
{
    wifidevices::WifiPrintScreenOptions options;
    options.startSearch = [](devices::PrinterDiscovery &) {};
    // Zero waits let a job that cannot connect use up its retries at once, so its error is on
    // screen before main() takes the picture.
    options.ipp.retryWaits = {std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    // The document is only a PDF header, enough for a screen whose jobs never reach a real
    // printer.
    auto *screen = new wifidevices::WifiPrintScreen(QByteArray("%PDF-1.7"),
                                                    QStringLiteral("Invoice INV-0042.pdf"), options);
    screen->resize(460, 760);
    screen->show();
    // Sends the signal in the name of the search, so the list is filled the same way as by
    // printers that were really found.
    Q_EMIT screen->discovery()->printersChanged(printers);
    return screen;
}

devices::DiscoveredPrinter printer(const QString &name, const QString &host, int port, bool pdf)
{
    devices::DiscoveredPrinter p;
    p.name = name;
    p.host = host;
    p.port = port;
    p.acceptsPdf = pdf;
    return p;
}

// Built at program start, before main() creates the QApplication, so it may hold only plain values
// and no widgets. The second printer has acceptsPdf false, which gives the list its "may take no
// PDF" case.
const QList<devices::DiscoveredPrinter> kPrinters = {
    printer(QStringLiteral("HP LaserJet Pro M404"), QStringLiteral("192.168.1.31"), 631, true),
    printer(QStringLiteral("Label Printer"), QStringLiteral("192.168.1.66"), 631, false)};

} // namespace

std::vector<Shot> wifiDeviceShots()
{
    return {
        {QStringLiteral("wifi-scan-settings"),
         QStringLiteral("the scanner screen: two scanners found, one chosen, its settings"),
         [] { return scanScreen(chosenScanner); }},
        {QStringLiteral("wifi-scan-nothing-found"),
         QStringLiteral("the scanner screen after the search found nothing: the firewall hint"),
         [] { return scanScreen([](WifiScanState &s) { s.nothingFound = true; }); }},
        {QStringLiteral("wifi-scan-errors"),
         QStringLiteral("the scanner screen with both error boxes"),
         [] {
             return scanScreen([](WifiScanState &s) {
                 // Both errors come on top of a chosen scanner, so the picture shows the settings
                 // and the two boxes together.
                 chosenScanner(s);
                 s.error = QStringLiteral("Scan failed: EsclRequestException: ScanJobs request "
                                          "failed with HTTP 503");
                 s.discoveryError = QStringLiteral("Could not search for scanners: MdnsError: "
                                                   "could not join the multicast group");
             });
         }},
        {QStringLiteral("wifi-scan-scanning"), QStringLiteral("the scanner screen while scanning"),
         [] {
             return scanScreen([](WifiScanState &s) {
                 chosenScanner(s);
                 // step, busy and status are set together because no scan is running that would
                 // keep them in agreement.
                 s.step = WifiScanStep::scanning;
                 s.busy = true;
                 s.status = QStringLiteral("Scanning page 2…");
             });
         }},
        {QStringLiteral("wifi-scan-next-page"),
         QStringLiteral("the scanner screen after a page of a multi-page receipt, one receipt done, "
                        "and a feeder that stopped"),
         [] {
             return scanScreen([](WifiScanState &s) {
                 chosenScanner(s);
                 s.multiPage = true;
                 s.step = WifiScanStep::nextPageOrFinish;
                 // pages and pageBytes each get a picture of their own; together they give the
                 // state in the description, one page taken and one receipt done.
                 s.pages = {devices::ScannedPage{pagePicture()}};
                 s.pageBytes = {pagePicture()};
                 s.error = QStringLiteral("Scan stopped after 1 page(s): EsclRequestException: "
                                          "NextDocument request failed with HTTP 503");
             });
         }},
        {QStringLiteral("wifi-print-list"),
         QStringLiteral("the print screen: two printers (one may take no PDF), a print error and a "
                        "search error"),
         [] {
             auto *screen = printScreen(kPrinters);
             // Comes after the printers were announced, so the search error appears along with the
             // list and not in place of it.
             Q_EMIT screen->discovery()->failed(QStringLiteral("MdnsError: no socket could be opened"));
             // Port 9 on loopback takes no connection: the job fails at once.
             devices::DiscoveredPrinter gone =
                 printer(QStringLiteral("Back Office"), QStringLiteral("127.0.0.1"), 9, true);
             // printTo() returns a task that this builder cannot wait for. Detached, the job runs
             // on in main()'s settle loop, where its failure reaches the screen.
             shell::launchDetached(screen->printTo(gone));
             return screen;
         }},
        {QStringLiteral("wifi-print-address"),
         QStringLiteral("the print screen with the address section open"),
         [] {
             auto *screen = printScreen({});
             // Clicks the toggle as a user would, so the section opens through the screen's own
             // handling. The object name must match the one that the screen gives its button, as
             // the result is used without a check.
             screen->findChild<QToolButton *>(QStringLiteral("addressToggle"))->click();
             screen->hostField()->setText(QStringLiteral("192.168.1.50"));
             return screen;
         }},
        {QStringLiteral("wifi-print-sending"),
         QStringLiteral("the print screen sending a job to a printer that has not answered yet"),
         [] {
             auto *screen = printScreen(kPrinters);
             // A printer on loopback that takes the connection and never answers.
             auto *silent = new QTcpServer(screen);
             // No port is given, so the system picks a free one. serverPort() below returns it
             // only while the server is listening, so this call has to come first. The screen is
             // the server's parent, which keeps the connection open until the widget is deleted.
             silent->listen(QHostAddress::LocalHost);
             shell::launchDetached(screen->printTo(printer(QStringLiteral("HP LaserJet Pro M404"),
                                                           QStringLiteral("127.0.0.1"),
                                                           silent->serverPort(), true)));
             return screen;
         }},
    };
}

} // namespace screenshot
