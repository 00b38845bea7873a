/*
 * Prints generated PDFs through the Printing facade with the print dialog replaced by an override.
 * The override notes the job name and page layout, sends the output to a PDF file and gives the
 * user's answer. The tests then inspect that file with the pdfinfo command, which has to be
 * installed. answerDialogWith() must be called before printPdf for the override to take effect.
 */
#include "PluginTestSupport.h"

#include <printing/PrintingPlugin.h>
#include <shell/platform/Printing.h>
#include <testsupport/RunTask.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// What pdfinfo says about a file: "Pages" and "Page size" among others.
QString pdfinfo(const QString &path)
{
    // A missing program, a timeout or a non-zero exit code all give an empty string, which
    // pageCount() turns into -1.
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCount(const QString &info)
{
    // The multiline option lets ^ match at the start of each line, since the page count is not on
    // the first. A line such as "Pages:   3" gives 3.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class PrintingPluginTest : public ::testing::Test
{
protected:
    void SetUp() override { PrintingPluginRegisterWithRegistrar(harness.registrar()); }
    // The override captures this, so it must not outlast the fixture.
    void TearDown() override { PrintingPluginSetDialogOverrideForTesting({}); }

    // The user picks "print to file" with that output and optionally a page range.
    void answerDialogWith(bool accept, int from = 0, int to = 0)
    {
        PrintingPluginSetDialogOverrideForTesting([this, accept, from, to](QPrinter &printer) {
            ++dialogsShown;
            // Name and layout are read before the printer is changed below, so they are the values
            // it came with.
            seenJobName = printer.docName();
            seenLayout = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            // A from of 0 means no range was chosen, and the printer's print range is left as it
            // was.
            if (from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(from, to);
            }
            return accept;
        });
    }

    plugintest::PluginHarness harness{"PrintingPlugin"};
    QTemporaryDir dir;
    // Initialised from dir, so it has to be declared after it.
    QString output = dir.filePath(QStringLiteral("printed.pdf"));
    int dialogsShown = 0;
    QString seenJobName;
    QPageLayout seenLayout;
};

TEST_F(PrintingPluginTest, PrintsEveryPageOnA4WithTwoCentimetreMargins)
{
    answerDialogWith(true);
    // The last page is not A4, yet it must still come out as one printed page.
    const QByteArray pdf = plugintest::makePdf({QSizeF(595, 842), QSizeF(595, 842), QSizeF(200, 500)});
    EXPECT_TRUE(runTask(shell::Printing::printPdf(pdf, QStringLiteral("Invoice 1001.pdf"))));

    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(seenJobName, QStringLiteral("Invoice 1001.pdf"));
    EXPECT_EQ(seenLayout.pageSize().id(), QPageSize::A4);
    // The unit is given explicitly, so the check does not depend on the one the layout is stored
    // in.
    const QMarginsF margins = seenLayout.margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margins.left(), 20, 0.01);
    EXPECT_NEAR(margins.top(), 20, 0.01);
    EXPECT_NEAR(margins.right(), 20, 0.01);
    EXPECT_NEAR(margins.bottom(), 20, 0.01);

    const QString info = pdfinfo(output);
    EXPECT_EQ(pageCount(info), 3) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
}

TEST_F(PrintingPluginTest, APageRangeFromTheDialogIsHonoured)
{
    answerDialogWith(true, 2, 3);
    const QByteArray pdf = plugintest::makePdf({QSizeF(595, 842), QSizeF(595, 842), QSizeF(595, 842)});
    EXPECT_TRUE(runTask(shell::Printing::printPdf(pdf, QStringLiteral("Quote.pdf"))));
    // The range includes both ends: pages 2 and 3 of three make two.
    EXPECT_EQ(pageCount(pdfinfo(output)), 2);
}

TEST_F(PrintingPluginTest, CancellingPrintsNothing)
{
    answerDialogWith(false);
    // Cancelling is an ordinary result, false, and not an exception.
    EXPECT_FALSE(runTask(shell::Printing::printPdf(plugintest::makePdf({QSizeF(595, 842)}),
                                                   QStringLiteral("Invoice.pdf"))));
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(PrintingPluginTest, ANonPdfFailsBeforeAnyDialog)
{
    // The override would accept, so the count of 0 at the end shows that the data was refused
    // before a dialog was asked for.
    answerDialogWith(true);
    try {
        runTask(shell::Printing::printPdf(QByteArray("<html>"), QStringLiteral("x")));
        ADD_FAILURE() << "printed a non-PDF";
    } catch (const viewhost::PlatformException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("invalid-pdf"));
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(dialogsShown, 0);
}

} // namespace
