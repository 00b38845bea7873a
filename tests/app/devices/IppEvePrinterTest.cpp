// Print jobs against CUPS's IPP Everywhere printer simulator, the reference peer.
#include "IppTestSupport.h"

#include <devices/PrintJob.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QFile>

using namespace devices;
using namespace devicestest;
using Kind = PrintJobEvent::Kind;

namespace {

// Takes the generator by value so that the coroutine frame owns it while it is suspended. Each
// event is copied into the vector, because the loop variable is a reference into the generator.
QCoro::Task<std::vector<PrintJobEvent>> collect(QCoro::AsyncGenerator<PrintJobEvent> job)
{
    std::vector<PrintJobEvent> events;
    QCORO_FOREACH(const PrintJobEvent &event, job)
    {
        events.push_back(event);
    }
    co_return events;
}

std::vector<Kind> kinds(const std::vector<PrintJobEvent> &events)
{
    std::vector<Kind> out;
    for (const auto &e : events)
        out.push_back(e.kind);
    return out;
}

// A file that can't be opened reads as empty, which then fails the comparison with the expected
// document.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// runTask doesn't return until the job has ended, so the local client and the caller's PDF outlive
// the coroutines that use them.
std::vector<PrintJobEvent> print(const PeerPrinter &printer, const QByteArray &pdf)
{
    const IppClient client(printer.printerUri());
    return testsupport::runTask(
        collect(submitPrintJob(client, pdf, QStringLiteral("Invoice INV-0042"))));
}

const std::vector<Kind> kPrinted{Kind::Sending, Kind::Accepted, Kind::Completed};

TEST(IppEvePrinter, APdfPrinterSpoolsTheDocumentByteForByte)
{
    PeerPrinter printer;
    ASSERT_TRUE(printer.start({QStringLiteral("-f"), QStringLiteral("application/pdf")}))
        << printer.failure().toStdString();
    const QByteArray pdf = makePdf(2);
    const auto events = print(printer, pdf);
    ASSERT_EQ(kinds(events), kPrinted) << events.back().errorText().toStdString();

    // Waits for the file to turn up, since the spool directory is written by another process.
    const QStringList files = printer.spooledFiles(QStringLiteral(".pdf"), 1);
    ASSERT_EQ(files.size(), 1) << files.join(',').toStdString();
    EXPECT_EQ(readFile(files.front()), pdf);
}

TEST(IppEvePrinter, AJpegPrinterSpoolsTheRenderedPage)
{
    PeerPrinter printer;
    ASSERT_TRUE(printer.start({QStringLiteral("-f"), QStringLiteral("image/jpeg,image/urf")}))
        << printer.failure().toStdString();
    const QByteArray page = solidJpeg(200, 300, Qt::red);
    // Supplies this JPEG as the rendered page whatever the PDF holds, which makes the byte
    // comparison possible. It has to exist before print() runs, as it replaces the default
    // messenger for as long as it lives.
    FakeRasteriser rasteriser({page});
    const auto events = print(printer, makePdf(1));
    ASSERT_EQ(kinds(events), kPrinted) << events.back().errorText().toStdString();

    const QStringList files = printer.spooledFiles(QStringLiteral(".jpg"), 1);
    ASSERT_EQ(files.size(), 1) << files.join(',').toStdString();
    EXPECT_EQ(readFile(files.front()), page);
}

// The simulator takes one document per job, so the second page is refused; the refusal is the
// printer's own words and is not retried.
TEST(IppEvePrinter, ASingleDocumentPrinterRefusesTheSecondPage)
{
    PeerPrinter printer;
    ASSERT_TRUE(printer.start({QStringLiteral("-f"), QStringLiteral("image/jpeg")}))
        << printer.failure().toStdString();
    const QByteArray first = solidJpeg(200, 300, Qt::red);
    FakeRasteriser rasteriser({first, solidJpeg(200, 300, Qt::blue)});
    const auto events = print(printer, makePdf(2));
    // There is no Accepted event, although the printer has already taken the first page.
    ASSERT_EQ(kinds(events), (std::vector<Kind>{Kind::Sending, Kind::Failed}));
    EXPECT_EQ(events.back().errorText(),
              QStringLiteral("IppRequestException: Multiple document jobs are not supported."));
    // The refusal of page two doesn't remove page one, so its file is still there to compare.
    const QStringList files = printer.spooledFiles(QStringLiteral(".jpg"), 1);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(readFile(files.front()), first);
}

TEST(IppEvePrinter, APrinterWithoutPdfOrJpegGetsNoJob)
{
    PeerPrinter printer;
    ASSERT_TRUE(printer.start({QStringLiteral("-f"), QStringLiteral("image/urf")}))
        << printer.failure().toStdString();
    // No rasteriser is set up: the job has to fail on the format list, before any page is
    // rendered.
    const auto events = print(printer, makePdf(1));
    ASSERT_EQ(kinds(events), (std::vector<Kind>{Kind::Sending, Kind::Failed}));
    const QString text = events.back().errorText();
    // The list in the middle is the printer's own, so the test pins the text around it and one
    // format that must be in it.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "IppRequestException: This printer doesn't accept PDF or plain JPEG pages (it only "
        "listed: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("image/urf"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(") — try Print instead."))) << text.toStdString();
    // A count of 0 is met by the first directory listing, so this check doesn't sit out the wait.
    EXPECT_TRUE(printer.spooledFiles(QStringLiteral(".pdf"), 0).isEmpty());
}

} // namespace
