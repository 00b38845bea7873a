/*
 * Serves the "printPdf" method call: it parses the PDF bytes on a worker thread, asks the user
 * about the job, then draws the chosen pages one by one onto a QPrinter. The coroutine owns the
 * printer and the painter throughout, while parsing and rasterising run through QtConcurrent and
 * are awaited, so the calling thread's loop keeps turning. Bad input and printer failures leave as
 * PlatformException, and a cancelled dialog is an ordinary false. Tests can replace the dialog
 * through one process-wide slot.
 */
#include "printing/PrintingPlugin.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QtConcurrent/QtConcurrentRun>

#include <poppler-qt6.h>

#include <algorithm>
#include <memory>

namespace {

// Pages are rasterised for the printer at its own resolution up to this; beyond it the output
// only grows, it does not get sharper on paper.
constexpr int kMaxPrintDpi = 300;
constexpr double kMarginMillimetres = 20.0;

PrintDialogOverride &dialogOverride()
{
    // Returned by reference, so the setter for tests and askUser work on the same slot. While it
    // is empty the real dialog is shown.
    static PrintDialogOverride instance;
    return instance;
}

// Poppler documents are rendered from one thread at a time; the print job owns its document.
std::shared_ptr<Poppler::Document> loadPdf(QByteArray bytes)
{
    std::shared_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    // A password-protected file counts as unreadable too, so printPdf reports both as invalid-pdf.
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return document;
}

// Runs on a worker. The document is taken by value so that the shared pointer keeps it alive for
// the whole render; index counts from 0, and a page that cannot be loaded gives a null image.
QImage renderPage(std::shared_ptr<Poppler::Document> document, int index, int dpi)
{
    std::unique_ptr<Poppler::Page> page = document->page(index);
    return page ? page->renderToImage(dpi, dpi) : QImage();
}

// Asks the user (or the test's stand-in) about the job; true means print.
QCoro::Task<bool> askUser(QPrinter *printer, int pageCount, QPointer<QWidget> view)
{
    if (dialogOverride())
        co_return dialogOverride()(*printer);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer, view ? view->window() : nullptr);
    dialog->setMinMax(1, pageCount);
    dialog->setWindowModality(Qt::ApplicationModal);
    // open(), not exec(): the engine's loop keeps running while the dialog is up.
    const signalwait::SignalWait finished(dialog.data(), &QDialog::finished);
    dialog->open();
    co_await finished.emitted();
    // The dialog is a child of the view's window and can be destroyed with it during the wait; the
    // QPointer is then null and the job counts as rejected.
    const int result = dialog ? dialog->result() : int(QDialog::Rejected);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

QCoro::Task<QVariant> printPdf(viewhost::MethodCall call, QPointer<QWidget> view)
{
    const QVariant bytes = call.argument(QStringLiteral("bytes"));
    if (bytes.typeId() != QMetaType::QByteArray)
        throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                          QStringLiteral("printPdf needs the PDF's bytes."));
    const std::shared_ptr<Poppler::Document> document =
        co_await QtConcurrent::run(loadPdf, bytes.toByteArray());
    if (!document)
        throw viewhost::PlatformException(QStringLiteral("invalid-pdf"),
                                          QStringLiteral("The document is not a readable PDF."));
    const int pageCount = document->numPages();
    if (pageCount == 0)
        throw viewhost::PlatformException(QStringLiteral("invalid-pdf"),
                                          QStringLiteral("The document has no pages."));

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QMarginsF margins(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres,
                            kMarginMillimetres);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                                       QPageLayout::Millimeter));
    // With full page off, the painter's origin is the corner inside the margins, which the
    // placement of each page below relies on.
    printer->setFullPage(false);
    printer->setDocName(call.argument(QStringLiteral("jobName")).toString());
    // Zero means no range has been set, which the fromPage() check after the dialog depends on.
    printer->setFromTo(0, 0);

    if (!co_await askUser(printer.get(), pageCount, view))
        co_return false;

    int first = 1;
    int last = pageCount;
    // The range is forced into the document. With 10 pages, 4 to 99 prints 4 to 10, and 4 to 2
    // prints page 4 alone, because the lower bound for last is first.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::clamp(printer->fromPage(), 1, pageCount);
        last = std::clamp(printer->toPage() > 0 ? printer->toPage() : pageCount, first, pageCount);
    }

    const int deviceDpi = printer->resolution();
    const int renderDpi = std::min(deviceDpi, kMaxPrintDpi);
    // Declared after the printer, so on a throw the painter is destroyed while its device still
    // exists.
    QPainter painter;
    if (!painter.begin(printer.get()))
        throw viewhost::PlatformException(QStringLiteral("print-failed"),
                                          QStringLiteral("The printer could not start the job."));
    // Only the size of pageRect is used; its offset is the margin, which the painter's origin
    // already includes.
    const QRectF printable(QPointF(0, 0), printer->pageRect(QPrinter::DevicePixel).size());
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first sheet, so a new one is needed only between pages.
        if (page > first)
            printer->newPage();
        // Each render is awaited before the next starts, so the document is used by one thread at
        // a time.
        const QImage image = co_await QtConcurrent::run(renderPage, document, page - 1, renderDpi);
        if (image.isNull())
            continue;
        // The page at its own size, shrunk to fit inside the margins, centred across the top.
        QSizeF size = QSizeF(image.size()) * (double(deviceDpi) / renderDpi);
        // An A4 page inside 20 mm margins has 170 by 257 mm, so fit is min(1, 170/210, 257/297),
        // about 0.81. An A6 page, 105 mm wide, keeps its size and starts 32.5 mm from the left.
        const double fit =
            std::min({1.0, printable.width() / size.width(), printable.height() / size.height()});
        size *= fit;
        const QRectF target(QPointF((printable.width() - size.width()) / 2, 0), size);
        painter.drawImage(target, image);
    }
    if (!painter.end())
        throw viewhost::PlatformException(QStringLiteral("print-failed"),
                                          QStringLiteral("The printer did not accept the job."));
    co_return true;
}

// The call is taken by value because a coroutine's frame must own what it still needs after a
// suspension.
QCoro::Task<QVariant> handle(viewhost::MethodCall call, QPointer<QWidget> view)
{
    if (call.method == QLatin1String("printPdf"))
        co_return co_await printPdf(std::move(call), view);
    throw viewhost::NotImplemented();
}

} // namespace

void PrintingPluginSetDialogOverrideForTesting(PrintDialogOverride dialog)
{
    dialogOverride() = std::move(dialog);
}

void PrintingPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    viewhost::MethodChannel channel(QString::fromLatin1(kPrintingChannel), registrar->messenger());
    // The QPointer turns null when the view is destroyed; a later call then opens its dialog
    // without a parent.
    channel.setMethodCallHandler([view = QPointer<QWidget>(registrar->view())](
                                     viewhost::MethodCall call) { return handle(std::move(call), view); });
}
