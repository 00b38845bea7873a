// The PDF preview page over the real rasteriser on a test messenger (a stand-in answers the
// zero-page case) and the print routes over the fake print dialog.

#include "EditorFixture.h"

#include "PluginTestSupport.h"

#include <fakes/PlatformFakes.h>
#include <invoicing/documents/InvoicePdf.h>
#include <invoicing/documents/InvoicePrinting.h>
#include <invoicing/documents/PdfPreviewScreen.h>
#include <pdf_raster/PdfRasterPlugin.h>
#include <shell/DiagnosticsLog.h>
#include <shell/platform/Channels.h>

#include <QLabel>
#include <QPushButton>

using namespace invoicing;
using ::testing::HasSubstr;
using testsupport::runTask;

namespace {

// Built by the real PDF builder; its single short line keeps it to one page, which the page count
// check relies on.
QByteArray samplePdf()
{
    InvoicePdfRequest r;
    r.clientName = QStringLiteral("Acme");
    r.number = QStringLiteral("INV-0007");
    r.date = QDate(2025, 3, 4);
    r.lineItems = {{QStringLiteral("Hay"), 2, QString(), 50, 0}};
    return runTask(buildInvoicePdf(r));
}

// Reads the whole log, so the tests look for their own line by substring.
QString logText()
{
    return runTask(shell::DiagnosticsLog::instance().readAll());
}

// A rasteriser that opens every file as a document without pages.
class NoPagesRaster : public fakes::FakeChannel
{
public:
    NoPagesRaster() : FakeChannel(shell::platform::channels::kPdfRaster, nullptr) {}

protected:
    QVariant answer(const viewhost::MethodCall &call) override
    {
        // Opening succeeds, with a handle but an empty page list, so the preview meets a result
        // without pages and not an error. Other calls get an empty answer.
        if (call.method == QStringLiteral("open"))
            return QVariantMap{{QStringLiteral("handle"), 1},
                               {QStringLiteral("pages"), QVariantList{}}};
        return {};
    }
};

struct Preview
{
    std::unique_ptr<PdfPreviewScreen> screen;
    // The outer optional tells whether the close callback has run, the inner one is the answer it
    // gave. Closing without an answer can thus be told from not having closed.
    std::optional<std::optional<bool>> closedWith;
};

std::unique_ptr<Preview> showPreview(QByteArray pdf, QString label, bool viewOnly = false)
{
    // On the heap because the callback keeps its raw address, which must stay the same when the
    // owning pointer is returned to the test.
    auto p = std::make_unique<Preview>();
    PdfPreviewScreen::Options o;
    o.pdf = std::move(pdf);
    o.label = std::move(label);
    o.viewOnly = viewOnly;
    Preview *raw = p.get();
    p->screen = std::make_unique<PdfPreviewScreen>(
        o, PrintContext{}, [raw](std::optional<bool> r) { raw->closedWith = r; });
    p->screen->resize(420, 800);
    p->screen->show();
    return p;
}

// A home of the test's own, so that the log lines these tests read are not in a file that the
// other test programs running beside them append to and clear.
struct PrivateHome
{
    // Members are initialised before the constructor body, so the directory exists when HOME is
    // pointed at it, although it is declared below. Create this object before anything that writes
    // to the log.
    PrivateHome() { qputenv("HOME", dir.path().toUtf8()); }
    QTemporaryDir dir;
};

class PdfPreview : public ::testing::Test
{
protected:
    void SetUp() override { PdfRasterPluginRegisterWithRegistrar(harness.registrar()); }
    // Declared ahead of the harness, so HOME is already redirected when the plugin is set up.
    PrivateHome home;
    plugintest::PluginHarness harness{"PdfRasterPlugin"};
};

TEST_F(PdfPreview, ADocumentShowsOnePageThatDragsOnlyWhileZoomed)
{
    auto p = showPreview(samplePdf(), QStringLiteral("invoice"));
    // Must be checked before the wait below, while the rendering is still pending.
    EXPECT_NE(p->screen->findChild<QWidget *>(QStringLiteral("previewSpinner")), nullptr);
    runTask(p->screen->rendered());
    const auto pages = p->screen->pages();
    ASSERT_EQ(pages.size(), 1);
    ZoomablePageImage *page = pages.first();
    EXPECT_FALSE(page->isDraggable());
    // Dragging needs a scale clearly above 1: 2.0 allows it, while 1.005 still counts as not
    // zoomed. A scale of 9.0 is cut to the maximum. Returning to 1.0 puts the page back at its
    // origin, and a drag then no longer moves it.
    page->setScale(2.0);
    EXPECT_TRUE(page->isDraggable());
    page->dragBy({30, 40});
    EXPECT_NE(page->offset(), QPointF());
    page->setScale(9.0);
    EXPECT_EQ(page->scale(), ZoomablePageImage::kMaxScale);
    page->setScale(1.005);
    EXPECT_FALSE(page->isDraggable());
    page->setScale(1.0);
    EXPECT_EQ(page->offset(), QPointF());
    page->dragBy({30, 40});
    EXPECT_EQ(page->offset(), QPointF());
}

TEST_F(PdfPreview, ABrokenPdfLogsItsLineAndTheSaveStillAnswersTrue)
{
    // The text is 16 bytes long, the count expected in the log line beside the label. The label
    // has a comma of its own and must appear unchanged.
    auto p = showPreview(QByteArray("not a pdf at all"), QStringLiteral("invoice, template=bold"));
    runTask(p->screen->rendered());
    EXPECT_NE(p->screen->findChild<QLabel *>(QStringLiteral("previewUnavailable")), nullptr);
    EXPECT_THAT(logText().toStdString(), HasSubstr("InvoicePreview: render threw "));
    EXPECT_THAT(logText().toStdString(), HasSubstr(" [invoice, template=bold, 16 bytes]"));
    // A failed preview must not block saving: the button works without a rendered page.
    p->screen->findChild<QPushButton *>(QStringLiteral("previewSave"))->click();
    ASSERT_TRUE(p->closedWith.has_value());
    EXPECT_EQ(*p->closedWith, std::optional<bool>(true));
}

TEST(PdfPreviewNoPages, AZeroPageResultLogsItsLineAndBackAnswersFalse)
{
    PrivateHome home;
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scope(&messenger);
    NoPagesRaster raster;
    auto p = showPreview(samplePdf(), QStringLiteral("quote-zero"));
    runTask(p->screen->rendered());
    EXPECT_NE(p->screen->findChild<QLabel *>(QStringLiteral("previewUnavailable")), nullptr);
    EXPECT_THAT(logText().toStdString(),
                HasSubstr("InvoicePreview: render returned no pages [quote-zero, "));
    p->screen->findChild<QPushButton *>(QStringLiteral("previewBack"))->click();
    ASSERT_TRUE(p->closedWith.has_value());
    // Back gives an explicit false, which is not the same as the empty answer.
    EXPECT_EQ(*p->closedWith, std::optional<bool>(false));
}

// ---- printing ----

TEST(PrintRoutes, EachRouteAndTheCasesThatPrintNothing)
{
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scope(&messenger);
    fakes::FakePrinting printing;
    TestPageStack pages;
    QWidget screen;
    screen.show();
    const QByteArray pdf("%PDF-1.4 test");

    // Builds a context whose chooser answers a fixed route at once. The coroutine reads the route
    // from the lambda object, so that object has to live until the coroutine ends; here the
    // context lasts for the whole runTask call.
    auto context = [&](std::optional<devices::PrintRoute> route) {
        PrintContext c;
        c.screen = &screen;
        c.pages = pages.stack();
        c.chooseRoute = [route](QWidget *) -> QCoro::Task<std::optional<devices::PrintRoute>> {
            co_return route;
        };
        c.wifiPrint.startSearch = [](devices::PrinterDiscovery &) {}; // off the network
        return c;
    };

    runTask(printGeneratedPdf(context(devices::PrintRoute::installed), pdf,
                              QStringLiteral("Invoice INV-0007.pdf")));
    // This is the one job of the whole test. The later cases check that the count is still 1.
    ASSERT_EQ(printing.jobs.size(), 1);
    EXPECT_EQ(printing.jobs[0].jobName, QStringLiteral("Invoice INV-0007.pdf"));
    EXPECT_EQ(printing.jobs[0].pdf, pdf);

    // Dismissed: nothing.
    runTask(printGeneratedPdf(context(std::nullopt), pdf, QStringLiteral("x.pdf")));
    EXPECT_EQ(printing.jobs.size(), 1);

    // The screen gone while the chooser was open: nothing.
    {
        PrintContext c = context(devices::PrintRoute::installed);
        // The chooser deletes the screen and still answers the installed route, so the missing
        // screen is the sole reason for not printing. The print code has to notice this after the
        // chooser returns, before it touches the screen again.
        auto *gone = new QWidget;
        c.screen = gone;
        c.chooseRoute = [gone](QWidget *) -> QCoro::Task<std::optional<devices::PrintRoute>> {
            delete gone;
            co_return devices::PrintRoute::installed;
        };
        runTask(printGeneratedPdf(c, pdf, QStringLiteral("x.pdf")));
        EXPECT_EQ(printing.jobs.size(), 1);
    }

    // Wi-Fi: the direct print screen, left by its back button; nothing printed.
    QTimer::singleShot(0, [&] {
        // Queued before the print call because that call waits until the page is left; the timer
        // fires inside its wait and clicks the back button. Without the click the wait would not
        // end.
        QWidget *page = pages.top();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), QStringLiteral("wifiPrintScreen"));
        page->findChild<QAbstractButton *>(QStringLiteral("back"))->click();
    });
    runTask(printGeneratedPdf(context(devices::PrintRoute::wifi), pdf, QStringLiteral("x.pdf")));
    EXPECT_EQ(printing.jobs.size(), 1);
    // Of all the cases above, the Wi-Fi route alone opened a page.
    EXPECT_EQ(pages.shown.size(), 1);
}

TEST(PrintRoutes, TheChooserAnswersItsRoutesAndNoneWhenDismissed)
{
    QWidget screen;
    screen.show();
    // An empty button name stands for dismissing the sheet, which must give no route.
    const std::pair<QString, std::optional<devices::PrintRoute>> cases[] = {
        {QStringLiteral("printRouteInstalled"), devices::PrintRoute::installed},
        {QStringLiteral("printRouteWifi"), devices::PrintRoute::wifi},
        {QString(), std::nullopt}};
    for (const auto &[button, route] : cases) {
        // Started before the sheet is asked for, since the question waits for an answer; the short
        // delay lets the sheet open first. The name is copied into the lambda, as it runs later
        // from the event loop.
        QTimer::singleShot(20, [&screen, name = button] {
            for (auto *sheet : screen.findChildren<devices::PrintOptionsSheet *>()) {
                if (name.isEmpty())
                    sheet->reject();
                else
                    sheet->findChild<QPushButton *>(name)->click();
            }
        });
        EXPECT_EQ(runTask(devices::PrintOptionsSheet::ask(&screen)), route);
    }
}

} // namespace
