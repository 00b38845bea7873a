// The Wi-Fi print screen: the list a search gives, the typed address and the sending view, over
// the real printer simulator and a refusing fake printer, both on loopback. The search itself is
// fed by the tests (the network search runs in the namespace test).

#include "IppTestSupport.h"

#include <devices/DeviceLog.h>
#include <devices/IppCodec.h>
#include <shell/Errors.h>
#include <wifidevices/WifiPrintScreen.h>

#include <testsupport/RunTask.h>

#include <QAbstractButton>
#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QFile>
#include <shell/theme/Icons.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace wifidevices;
using namespace devicestest;
using namespace std::chrono_literals;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Options for a screen that never searches by itself: the start hook is empty, so printers and
// failures appear only when a test emits the discovery's signals. The waits between retries are
// cut to 20 and 40 ms to keep a test with a failing printer short.
WifiPrintScreenOptions fedSearch()
{
    WifiPrintScreenOptions o;
    o.startSearch = [](devices::PrinterDiscovery &) {};
    o.ipp.retryWaits = {20ms, 40ms};
    return o;
}

// With pdf false the entry's address line gains the note "may not support PDF", which the list
// test compares.
devices::DiscoveredPrinter printerAt(const QString &name, quint16 port, bool pdf = true)
{
    devices::DiscoveredPrinter p;
    p.name = name;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port;
    p.acceptsPdf = pdf;
    return p;
}

// One "name | address" string for each entry. The test is isHidden() and not isVisible(), because
// a child of a hidden parent is invisible without being hidden itself; entries thus still count
// while the list around them is out of view.
QStringList entryTexts(QWidget *screen)
{
    QStringList out;
    for (auto *entry : screen->findChildren<QPushButton *>(QStringLiteral("printerEntry")))
        if (!entry->isHidden())
            out.append(entry->findChild<QLabel *>(QStringLiteral("printerName"))->text() + " | " +
                       entry->findChild<QLabel *>(QStringLiteral("printerAddress"))->text());
    return out;
}

// A page stack of one page, shown in a window of its own.
struct OnePage
{
    // Becomes null by itself once the coroutine below has deleted the page.
    QPointer<QWidget> page;
    std::shared_ptr<QPromise<QVariant>> closing;

    PageNavigation navigation()
    {
        return {[this](QWidget *p) -> QCoro::Task<QVariant> {
                    page = p;
                    p->resize(420, 700);
                    p->show();
                    closing = std::make_shared<QPromise<QVariant>>();
                    closing->start();
                    // The await resumes through the event loop after the promise finishes, so a
                    // page that closes itself is not deleted in the middle of its own handler.
                    QFuture<QVariant> closed = closing->future();
                    const QVariant result = co_await closed;
                    delete p;
                    co_return result;
                },
                [this](QVariant v) {
                    // There is no promise before the first push, so a pop that comes earlier does
                    // nothing.
                    if (closing) {
                        // The value has to go in before finish(): a finished promise takes no more
                        // results, and the await above reads one.
                        closing->addResult(v);
                        closing->finish();
                    }
                }};
    }
};

} // namespace

// No step here runs the event loop. The test emits the signals and clicks the buttons directly and
// checks at once, so the screen has to update its widgets within those calls.
TEST(WifiPrint, TheListTheAddressSectionAndTheSystemRoutesBytes)
{
    WifiPrintScreen screen(QByteArray("%PDF"), QStringLiteral("Invoice.pdf"), fedSearch());
    screen.resize(420, 700);
    screen.show();
    ASSERT_TRUE(screen.discovery());
    // Nothing found yet: the spinner under the search row.
    EXPECT_TRUE(screen.findChild<QWidget *>("searchingSpinner")->isVisible());
    Q_EMIT screen.discovery()->printersChanged(
        {printerAt("Office", 631), printerAt("Label Printer", 9100, false)});
    EXPECT_EQ(entryTexts(&screen), QStringList({"Office | 127.0.0.1:631",
                                                "Label Printer | 127.0.0.1:9100 — may not support "
                                                "PDF"}));
    EXPECT_FALSE(screen.findChild<QWidget *>("searchingSpinner")->isVisible());
    // Each entry shows a printer (the style's computer only where the icon font is missing).
    for (auto *entry : screen.findChildren<QPushButton *>(QStringLiteral("printerEntry")))
        EXPECT_EQ(entry->findChild<QLabel *>("printerIcon")->property("namedIcon").toString(),
                  shell::hasNamedIcon(QStringLiteral("print")) ? "print" : "");
    Q_EMIT screen.discovery()->failed(QStringLiteral("SocketException: unreachable"));
    EXPECT_EQ(screen.findChild<QLabel *>("searchError")->text(),
              "Could not search for printers: SocketException: unreachable");
    EXPECT_EQ(entryTexts(&screen).size(), 2); // the last list stays

    // Search again: an empty list and no error; the spinner is back.
    screen.findChild<QToolButton *>("searchAgain")->click();
    EXPECT_TRUE(entryTexts(&screen).isEmpty());
    EXPECT_FALSE(screen.searchError());
    EXPECT_TRUE(screen.findChild<QWidget *>("searchingSpinner")->isVisible());

    // The address section opens; an empty address or a port that is no number does nothing.
    EXPECT_FALSE(screen.findChild<QWidget *>("addressSection")->isVisible());
    screen.findChild<QToolButton *>("addressToggle")->click();
    EXPECT_TRUE(screen.findChild<QWidget *>("addressSection")->isVisible());
    EXPECT_EQ(screen.portField()->text(), "631");
    // The port already holds 631, so the empty host alone must stop this click.
    screen.findChild<QPushButton *>("printAddress")->click();
    EXPECT_FALSE(screen.isSending());
    // Now the host is filled in and only the port is wrong: "63x" must be refused as a whole, not
    // read as 63.
    screen.hostField()->setText(QStringLiteral("192.168.1.50"));
    screen.portField()->setText(QStringLiteral("63x"));
    screen.findChild<QPushButton *>("printAddress")->click();
    EXPECT_FALSE(screen.isSending());

    // The callback hands back finished bytes, so two different page sizes must give the same
    // document.
    const PdfLayoutCallback layout = pdfBytesLayoutCallback(QByteArray("%PDF-1.7 laid out"));
    EXPECT_EQ(layout(QSizeF(595.28, 841.89)), QByteArray("%PDF-1.7 laid out"));
    EXPECT_EQ(layout(QSizeF(612, 792)), QByteArray("%PDF-1.7 laid out"));
}

// Covers the whole path of a job: the launcher pushes the screen, a tap sends the document, and
// the screen closes itself through the navigation. The test never closes the page, so the answer
// true can come only from the screen.
TEST(WifiPrint, ATapSendsTheDocumentAndTheScreenAnswersTrue)
{
    PeerPrinter printer;
    ASSERT_TRUE(printer.start({QStringLiteral("-f"), QStringLiteral("application/pdf")}))
        << printer.failure().toStdString();
    // The simulator's own address supplies host and port, so no port number is fixed here.
    const QUrl uri(printer.printerUri());
    const QByteArray pdf = makePdf(2);
    OnePage stack;
    auto opening = WifiPrintLauncher::shared().openWifiPrintScreen(stack.navigation(), pdf,
                                                                   QStringLiteral("Invoice INV-9"),
                                                                   fedSearch());
    ASSERT_TRUE(testsupport::waitUntil([&] { return stack.page != nullptr; }));
    auto *screen = qobject_cast<WifiPrintScreen *>(stack.page.data());
    ASSERT_NE(screen, nullptr);
    devices::DiscoveredPrinter found = printerAt("Brindlecourt Test Printer", quint16(uri.port()));
    found.host = uri.host();
    Q_EMIT screen->discovery()->printersChanged({found});
    screen->findChildren<QPushButton *>("printerEntry").first()->click();
    // Checked before the event loop runs again, so the click itself must set the sending state; a
    // second tap in between would otherwise find the list still open.
    EXPECT_TRUE(screen->isSending());
    // "Contacting …", and "Sending to …" as soon as the job goes out.
    EXPECT_TRUE(screen->status()->endsWith(QStringLiteral(" Brindlecourt Test Printer…")));
    // One job at a time: the list is hidden while it is sent.
    EXPECT_FALSE(screen->findChild<QWidget *>("printerList")->isVisible());
    // The page is deleted before the task delivers its answer, so screen must not be used after
    // this line.
    const std::optional<bool> answer = testsupport::runTask(std::move(opening), 60s);
    EXPECT_EQ(answer, std::optional<bool>(true));
    const QStringList files = printer.spooledFiles(QStringLiteral(".pdf"), 1);
    ASSERT_EQ(files.size(), 1);
    // Equal byte for byte: the document reaches the printer as the PDF it was, neither converted
    // nor cut short.
    EXPECT_EQ(readFile(files.front()), pdf);
}

TEST(WifiPrint, ATypedAddressPrintsThroughThePrinterSimulator)
{
    PeerPrinter printer;
    ASSERT_TRUE(printer.start({QStringLiteral("-f"), QStringLiteral("application/pdf")}))
        << printer.failure().toStdString();
    const QUrl uri(printer.printerUri());
    const QByteArray pdf = makePdf(1);
    OnePage stack;
    auto opening = WifiPrintLauncher::shared().openWifiPrintScreen(stack.navigation(), pdf,
                                                                   QStringLiteral("Quote Q-3"),
                                                                   fedSearch());
    ASSERT_TRUE(testsupport::waitUntil([&] { return stack.page != nullptr; }));
    auto *screen = qobject_cast<WifiPrintScreen *>(stack.page.data());
    screen->findChild<QToolButton *>("addressToggle")->click();
    screen->hostField()->setText(QStringLiteral("  127.0.0.1 "));
    screen->portField()->setText(QStringLiteral(" %1 ").arg(uri.port()));
    screen->findChild<QPushButton *>("printAddress")->click();
    EXPECT_TRUE(screen->isSending());
    // A typed address has no advertised name, so the host stands in the status where a found
    // printer shows its name.
    EXPECT_TRUE(screen->status()->endsWith(QStringLiteral(" 127.0.0.1…")));
    EXPECT_EQ(testsupport::runTask(std::move(opening), 60s), std::optional<bool>(true));
    const QStringList files = printer.spooledFiles(QStringLiteral(".pdf"), 1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(readFile(files.front()), pdf);
}

// Follows a job that fails after the printer was reached: sending ends, the status is cleared, the
// reason is shown and the list can be used again.
TEST(WifiPrint, ARefusingPrinterShowsWhyAndTheListComesBack)
{
    // Takes PDF, then refuses the job.
    FakePrinterServer refusing([](const IppRequestView &request) {
        // The question about formats is answered with PDF so that the screen goes on to send the
        // job. Any other operation gets the 0x0400 reply, which makes the job itself fail and not
        // the check before it.
        if (request.operationId == 0x000B)
            return FakeAction::ipp(formatsReply({QStringLiteral("application/pdf")}));
        return FakeAction::ipp(statusReply(0x0400, QStringLiteral("client-error-bad-request")));
    });
    devices::DeviceLogCapture log;
    WifiPrintScreen screen(makePdf(1), QStringLiteral("Invoice.pdf"), fedSearch());
    screen.resize(420, 700);
    screen.show();
    Q_EMIT screen.discovery()->printersChanged({printerAt("Back Office", refusing.port())});
    // Called directly and not through a click, because the returned task lets the test wait until
    // the attempt is over.
    auto printing = screen.printTo(printerAt("Back Office", refusing.port()));
    testsupport::runTask(std::move(printing), 30s);
    EXPECT_FALSE(screen.isSending());
    EXPECT_FALSE(screen.status());
    ASSERT_TRUE(screen.printError());
    // Only the beginning is compared: the printer's name and the kind of error are fixed here, the
    // details after them are not.
    EXPECT_TRUE(screen.printError()->startsWith("Couldn't print to Back Office: "
                                                "IppRequestException: "))
        << screen.printError()->toStdString();
    EXPECT_TRUE(screen.findChild<QWidget *>("printerList")->isVisible());
    EXPECT_TRUE(screen.findChild<QLabel *>("printError")->isVisible());
    // The failed job has not cost the list its entry, so the user can try the same printer again.
    EXPECT_EQ(entryTexts(&screen).size(), 1);
}
