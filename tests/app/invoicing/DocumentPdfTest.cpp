// Documents read back the way a customer's reader sees them: text, page, link, QR code, colours.
#include <invoicing/documents/InvoicePdf.h>

#include <shell/Errors.h>

#include <testsupport/RunTask.h>

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

using namespace invoicing;
using testsupport::runTask;

namespace {

// Runs a command-line tool to its end and returns its standard output followed by its error
// output, so a failed check that prints the result also shows what the tool complained about. The
// wait is capped at 60 seconds. QProcess also reports false when the program cannot start, so
// "<timed out>" may mean that the tool is not installed.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<timed out>");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// One PDF on disk in a temporary directory of its own, with readers that hand it to external
// tools. The directory goes away with the object, so path is only good while the Pdf lives.
struct Pdf
{
    QTemporaryDir dir;
    QString path;
    // The unparsed file contents, kept so that a test can search for a link annotation directly.
    QByteArray bytes;

    // The local QFile closes when the constructor ends, so the data is on disk before any tool
    // opens path.
    explicit Pdf(const QByteArray &data) : bytes(data)
    {
        path = dir.filePath(QStringLiteral("doc.pdf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
    // Keeps the visual layout, so cells of one table row come out on one line, separated by
    // spaces. The final "-" sends the text to standard output, where run() collects it.
    QString text() const { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}); }
    // Gives the text in content order instead of by position, which suits rotated text and words
    // broken over several lines.
    QString rawText() const { return run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")}); }
    QString info() const { return run(QStringLiteral("pdfinfo"), {path}); }
    // Renders the first page to page.png in the temporary directory and loads it. With -singlefile
    // no page number is added to the name, which is why the prefix plus ".png" finds the file. At
    // 72 dpi one pixel is one point, so pixel positions in the tests read as PDF points. Each call
    // replaces the image of the call before.
    QImage page(int dpi) const
    {
        const QString prefix = dir.filePath(QStringLiteral("page"));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }
    QString qrText() const
    {
        // Called for the file it leaves behind, not for the returned image: the barcode reader
        // opens that page.png. The high resolution keeps the modules of the code sharp.
        page(300);
        return run(QStringLiteral("ZXingReader"), {dir.filePath(QStringLiteral("page.png"))});
    }
};

const QColor kAccent(0x1E, 0x6F, 0xD9);

// The sample invoice shared by most tests, which change single fields of it. Quantity times price
// gives 90, 10, 10, 15 and 5, so the goods come to 130, with 9 + 1 = 10 of tax on the first two
// lines.
InvoicePdfRequest invoiceRequest(InvoiceTemplate layout)
{
    InvoicePdfRequest r;
    r.layout = layout;
    r.accentColour = kAccent;
    r.businessNumberLabel = QStringLiteral("ABN");
    r.settings.businessName = QStringLiteral("Hillside Hay");
    r.settings.businessNumber = QStringLiteral("12 345 678 901");
    r.settings.addressLine1 = QStringLiteral("5 Hill St");
    r.settings.city = QStringLiteral("Orange");
    r.settings.email = QStringLiteral("hay@example.com");
    r.clientName = QStringLiteral("Acme Farms");
    r.clientAddress = QStringLiteral("1 Farm Rd\nBathurst NSW 2795");
    r.clientBusinessNumber = QStringLiteral("98 765");
    r.date = QDate(2025, 3, 5);
    r.number = QStringLiteral("INV-0007");
    // Five lines are needed for the zebra check, which counts on rows two and four being shaded.
    // They also cover a quantity with a unit, whole quantities without one and the fraction 2.5.
    r.lineItems = {{QStringLiteral("Lucerne hay"), 20, QStringLiteral("bales"), 4.5, 9},
                   {QStringLiteral("Delivery"), 1, QString(), 10, 1},
                   {QStringLiteral("Straw"), 2.5, QString(), 4, 0},
                   {QStringLiteral("Oaten hay"), 3, QString(), 5, 0},
                   {QStringLiteral("Pellets"), 1, QString(), 5, 0}};
    r.taxEnabled = true;
    r.taxLabel = QStringLiteral("GST");
    r.requestedDiscount = 20;
    r.notes = QStringLiteral("Thank you for your business.");
    r.paymentInstructions = QStringLiteral("BSB 062-000 Account 1234 5678");
    r.paymentLinkUserName = QStringLiteral("https://www.PayPal.me/jo/");
    return r;
}

TEST(InvoiceDocument, SharedTexts)
{
    EXPECT_EQ(formatDateDmy(QDate(2026, 1, 1)), QStringLiteral("01/01/2026"));
    // Day and month differ here, so this date shows that the day comes first; 1 January above
    // could not tell.
    EXPECT_EQ(formatDateDmy(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
    EXPECT_EQ(moneyText(QStringLiteral("$"), 1234.5), QStringLiteral("$1234.50"));
    // The minus sign follows the currency symbol. The discount row of a document is different: the
    // template test looks for "-$20.00".
    EXPECT_EQ(moneyText(QStringLiteral("$"), -3), QStringLiteral("$-3.00"));
    // A fraction prints with two decimals, a whole number with none, and a unit follows after a
    // space.
    EXPECT_EQ(quantityText(2.5, QString()), QStringLiteral("2.50"));
    EXPECT_EQ(quantityText(3.0, QString()), QStringLiteral("3"));
    EXPECT_EQ(quantityText(20, QStringLiteral("bales")), QStringLiteral("20 bales"));
    // Whole quantities beyond a 64-bit integer still print as their number.
    EXPECT_EQ(quantityText(1e20, QString()), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(quantityText(-1e19, QString()), QStringLiteral("-10000000000000000000"));
    // This is 2 to the power 53, up to which a double holds every whole number exactly. Negative
    // zero, checked next, must print without its sign.
    EXPECT_EQ(quantityText(9007199254740992.0, QString()), QStringLiteral("9007199254740992"));
    EXPECT_EQ(quantityText(-0.0, QString()), QStringLiteral("0"));
    EXPECT_EQ(templateFromId(QStringLiteral("bold")), InvoiceTemplate::bold);
    // Ids are matched with their case, and unknown ones fall back to classic. "Modern" is the
    // telling entry: a match that ignored case would return the modern template.
    for (const char *id : {"", "Classic", "fancy", "Modern"})
        EXPECT_EQ(templateFromId(QString::fromLatin1(id)), InvoiceTemplate::classic) << id;
    EXPECT_EQ(lightTint(QColor(0, 0, 0)), QColor::fromRgbF(0.85f, 0.85f, 0.85f));

    const char *names[] = {"jo", "@jo", "jo/", "https://paypal.me/jo/", "https://www.PAYPAL.ME/jo",
                           "  paypal.me/@jo  "};
    for (const char *name : names)
        EXPECT_EQ(paymentLinkFor(QString::fromLatin1(name), 88),
                  QStringLiteral("https://paypal.me/jo/88.00"))
            << name;
    // An upper-case scheme is not taken as a prefix here: the whole text counts as the name, its
    // slashes go and its colon becomes %3A.
    EXPECT_EQ(paymentLinkFor(QStringLiteral("HTTPS://paypal.me/jo"), 1),
              QStringLiteral("https://paypal.me/HTTPS%3Apaypal.mejo/1.00"));
    // When nothing is left as a name there is no link at all, rather than a link to the bare host.
    EXPECT_FALSE(paymentLinkFor(QStringLiteral("   "), 1));
    EXPECT_FALSE(paymentLinkFor(QStringLiteral("https://paypal.me/"), 1));
    // A name cannot add a query or fragment to the link.
    EXPECT_EQ(paymentLinkFor(QStringLiteral("jo?amount=1#x"), 5),
              QStringLiteral("https://paypal.me/jo%3Famount%3D1%23x/5.00"));
}

TEST(InvoiceDocument, Totals)
{
    struct Case
    {
        const char *name;
        bool tax;
        bool inclusive;
        std::vector<InvoiceLineItem> lines;
        double discount;
        // Left empty, the figures are worked out from the lines; when set, they stand in for the
        // sums, as in "stored totals", which has no lines.
        std::optional<double> givenSubtotal, givenTax;
        DocumentTotals expected; // discount, subtotal, tax, total
    };
    // Traced: a discount of 20 on 100 leaves 80 percent, so tax of 10 becomes 8 and the total 100
    // - 20 + 8 = 88. A discount of 80 on 50 is cut to 50, and a negative one counts as 0.
    // Inclusive prices of 110 holding 10 of tax give a subtotal of 100. With stored totals the
    // discount may reach subtotal plus tax, 110, and the tax stays at 10. A credit of -30 allows
    // no discount.
    const Case cases[] = {
        {"tax off", false, false, {{QStringLiteral("a"), 1, {}, 100, 5}}, 10, {}, {}, {10, 100, 0, 90}},
        {"tax on, discount scales tax", true, false, {{QStringLiteral("a"), 1, {}, 100, 10}}, 20, {}, {}, {20, 100, 8, 88}},
        {"discount above subtotal", true, false, {{QStringLiteral("a"), 1, {}, 50, 5}}, 80, {}, {}, {50, 50, 0, 0}},
        {"negative discount", true, false, {{QStringLiteral("a"), 1, {}, 50, 5}}, -4, {}, {}, {0, 50, 5, 55}},
        {"inclusive prices", true, true, {{QStringLiteral("a"), 1, {}, 110, 10}}, 0, {}, {}, {0, 100, 10, 110}},
        {"zero subtotal", true, false, {{QStringLiteral("a"), 0, {}, 10, 3}}, 0, {}, {}, {0, 0, 0, 0}},
        {"stored totals", true, false, {}, 500, 100.0, 10.0, {110, 100, 10, 0}},
        {"credit lines", true, false, {{QStringLiteral("refund"), 1, {}, -30, 0}}, 5, {}, {}, {0, -30, 0, -30}},
    };
    for (const Case &c : cases) {
        InvoicePdfRequest r;
        r.taxEnabled = c.tax;
        r.taxInclusive = c.inclusive;
        r.lineItems = c.lines;
        r.requestedDiscount = c.discount;
        r.givenSubtotal = c.givenSubtotal;
        r.givenTax = c.givenTax;
        const DocumentTotals t = documentTotals(r);
        EXPECT_DOUBLE_EQ(t.discount, c.expected.discount) << c.name;
        EXPECT_DOUBLE_EQ(t.subtotal, c.expected.subtotal) << c.name;
        EXPECT_DOUBLE_EQ(t.tax, c.expected.tax) << c.name;
        EXPECT_DOUBLE_EQ(t.total, c.expected.total) << c.name;
    }
}

// Fixture without state of its own; it only carries the template, so that each TEST_P body runs
// once for each layout and reads it with GetParam().
class EveryTemplate : public ::testing::TestWithParam<InvoiceTemplate>
{
};

TEST_P(EveryTemplate, ReadsBackAsOneA4PageWithItsTextLinkAndQrCode)
{
    const Pdf pdf(runTask(buildInvoicePdf(invoiceRequest(GetParam()))));
    // Set BRINDLE_DUMP_DIR to keep the documents for a look.
    if (const QString dump = qEnvironmentVariable("BRINDLE_DUMP_DIR"); !dump.isEmpty())
        QFile::copy(pdf.path, dump + QStringLiteral("/template-%1.pdf").arg(storedName(GetParam())));
    const QString info = pdf.info();
    // The line break in the pattern matters: without it, a count such as 10 would pass as well.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << qPrintable(info);

    const QString text = pdf.text();
    // Only the minimal layout sets the title in capitals, and the search below respects case.
    const QString title = GetParam() == InvoiceTemplate::minimal ? QStringLiteral("TAX INVOICE")
                                                                 : QStringLiteral("Tax Invoice");
    for (const QString &expected :
         {title, QStringLiteral("Hillside Hay"), QStringLiteral("INV-0007"),
          QStringLiteral("05/03/2025"), QStringLiteral("ABN 12 345 678 901"),
          QStringLiteral("Acme Farms"), QStringLiteral("ABN: 98 765"), QStringLiteral("20 bales"),
          QStringLiteral("$4.50"), QStringLiteral("$90.00"), QStringLiteral("2.50"),
          QStringLiteral("-$20.00"), QStringLiteral("Subtotal after discount"),
          QStringLiteral("GST"), QStringLiteral("PAYMENT DETAILS"),
          QStringLiteral("BSB 062-000"), QStringLiteral("PAY ONLINE"),
          QStringLiteral("Pay now via PayPal"), QStringLiteral("Thank you for your business.")})
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
    // Searched in content order because that is where the receipt test finds the rotated stamp; an
    // unpaid invoice must not carry it.
    EXPECT_FALSE(pdf.rawText().contains(QStringLiteral("PAID")));

    // The expected amount is computed from the same request, so link and QR code must agree with
    // the document's own total. If prices exclude tax, that is 130 - 20 = 110 plus tax of 10 * 110
    // / 130 = 8.46, so 118.46.
    const DocumentTotals totals = documentTotals(invoiceRequest(GetParam()));
    const QString link =
        QStringLiteral("https://paypal.me/jo/") + QString::number(totals.total, 'f', 2);
    // This searches the file's bytes, so it relies on the writer storing the link annotation
    // uncompressed. The closing bracket makes sure that nothing follows the amount.
    EXPECT_TRUE(pdf.bytes.contains("/URI (" + link.toLatin1() + ")")) << qPrintable(link);
    EXPECT_TRUE(pdf.qrText().contains(link)) << qPrintable(pdf.qrText());
}

// The suite also covers the TEST_P bodies further down, because googletest combines tests and
// values when the program starts, not at this line. A new template must be added here to be
// tested.
INSTANTIATE_TEST_SUITE_P(Templates, EveryTemplate,
                         ::testing::Values(InvoiceTemplate::classic, InvoiceTemplate::modern,
                                           InvoiceTemplate::minimal, InvoiceTemplate::bold));

TEST(InvoiceDocument, TwoRenderingsOfOneDocumentAreTheSameRendering)
{
    const QByteArray first = runTask(buildInvoicePdf(invoiceRequest(InvoiceTemplate::classic)));
    // Without the pause both files could carry the same time, and the check would pass even if
    // sameRendering compared time stamps.
    QThread::msleep(1100); // another second in the writer's time stamp
    const QByteArray again = runTask(buildInvoicePdf(invoiceRequest(InvoiceTemplate::classic)));
    EXPECT_TRUE(sameRendering(first, again));
    InvoicePdfRequest changed = invoiceRequest(InvoiceTemplate::classic);
    // One extra character in the notes must be enough to count as a different rendering, and so
    // must another layout of the same data.
    changed.notes += QStringLiteral("!");
    EXPECT_FALSE(sameRendering(first, runTask(buildInvoicePdf(changed))));
    EXPECT_FALSE(
        sameRendering(first, runTask(buildInvoicePdf(invoiceRequest(InvoiceTemplate::modern)))));
}

// Compares colours by the sum of their red, green and blue differences, leaving a little room for
// rounding in the renderer. Differences of 4, 4 and 3 add up to 11 and pass; 4, 4 and 4 make 12
// and fail. Alpha is ignored.
bool near(QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12; }

TEST(InvoiceDocument, BandsTintsAndZebraRows)
{
    // The temporary Pdf and its directory are gone after this statement, but the image has already
    // been loaded into memory.
    const QImage modern = Pdf(runTask(buildInvoicePdf(invoiceRequest(InvoiceTemplate::modern)))).page(72);
    ASSERT_FALSE(modern.isNull());
    // Both top corners carry the accent, so modern's band runs across the full width of a page 595
    // points wide.
    EXPECT_TRUE(near(modern.pixelColor(4, 4), kAccent));
    EXPECT_TRUE(near(modern.pixelColor(590, 4), kAccent));

    const QImage bold = Pdf(runTask(buildInvoicePdf(invoiceRequest(InvoiceTemplate::bold)))).page(72);
    ASSERT_FALSE(bold.isNull());
    EXPECT_TRUE(near(bold.pixelColor(6, 420), kAccent));
    EXPECT_TRUE(near(bold.pixelColor(6, 10), QColor(Qt::white))); // the band starts at the top margin
    // Walks down one pixel column near the middle of the page and counts shaded pixels, each one
    // point high. The zebra grey must match exactly, so blended edges of text do not count; the
    // tint is allowed the usual tolerance.
    int zebra = 0, tint = 0;
    for (int y = 0; y < bold.height(); ++y) {
        const QColor c = bold.pixelColor(300, y);
        zebra += c == QColor(0xF5, 0xF5, 0xF5);
        tint += near(c, lightTint(kAccent));
    }
    EXPECT_GT(zebra, 20); // rows two and four of five
    EXPECT_GT(tint, 10);  // the header row
}

TEST(InvoiceDocument, CustomerReceiptCarriesThePaidStamp)
{
    InvoiceRecord record;
    record.id = QStringLiteral("r1");
    record.number = QStringLiteral("INV-0002");
    record.clientName = QStringLiteral("Acme");
    record.issueDate = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    record.subtotal = 100;
    record.taxAmount = 0;
    // More than the whole amount of 100, so the discount is cut back and the receipt has to show a
    // total of $0.00.
    record.discountAmount = 150;
    record.lineItems = {{QStringLiteral("Work"), 1, {}, 100, 0}};
    InvoiceSettings settings;
    // A link name and payment instructions are set on purpose: only then does their absence
    // further down show that a paid receipt leaves those sections out.
    settings.paypalMeUsername = QStringLiteral("jo");
    settings.paymentInstructions = QStringLiteral("Pay to account 1");
    const Pdf pdf(runTask(buildInvoicePdfFromRecord(record, {QStringLiteral("ABN"), QStringLiteral("$"), QStringLiteral("GST")},
                                                     true, settings.receiptHeading, settings,
                                                     {}, kAccent)));
    const QString text = pdf.text();
    // The stamp is rotated: read it in content order, as a reader's search does.
    EXPECT_TRUE(pdf.rawText().contains(QStringLiteral("PAID"))) << qPrintable(pdf.rawText());
    // The heading was passed from settings.receiptHeading, which this test leaves at its default.
    EXPECT_TRUE(text.contains(QStringLiteral("Tax Invoice")));
    EXPECT_TRUE(text.contains(QStringLiteral("01/01/2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("$0.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("PAYMENT DETAILS")));
    EXPECT_FALSE(text.contains(QStringLiteral("PAY ONLINE")));
    // The tax label was handed over, yet with a tax amount of zero no tax row may appear, and no
    // subtotal row either.
    EXPECT_FALSE(text.contains(QStringLiteral("GST")));
    EXPECT_FALSE(text.contains(QStringLiteral("Subtotal")));
}

TEST(InvoiceDocument, LongDocumentsShrinkRatherThanLoseLines)
{
    InvoicePdfRequest r = invoiceRequest(InvoiceTemplate::classic);
    r.lineItems.clear();
    for (int i = 1; i <= 30; ++i)
        r.lineItems.push_back({QStringLiteral("Line item number %1").arg(i), 1, {}, double(i), 0});
    const Pdf pdf(runTask(buildInvoicePdf(r)));
    EXPECT_TRUE(pdf.info().contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QString text = pdf.text();
    // The space after the number keeps "number 3" from being found inside "number 30", so each
    // line has to be there itself.
    for (int i = 1; i <= 30; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Line item number %1 ").arg(i))) << i;

    // Extends the same request to 200 lines, too many for one page even in smaller type. The build
    // must then fail with a StateError, which runTask passes on, instead of dropping lines.
    for (int i = 31; i <= 200; ++i)
        r.lineItems.push_back({QStringLiteral("Line item number %1").arg(i), 1, {}, double(i), 0});
    EXPECT_THROW(runTask(buildInvoicePdf(r)), shell::StateError);
}

TEST(InvoiceDocument, BadLogoAndCreditNotesStillMakeADocument)
{
    InvoicePdfRequest r = invoiceRequest(InvoiceTemplate::modern);
    // Bytes that do not decode as a picture must not stop the document from being built.
    r.logoBytes = QByteArray("definitely not an image");
    r.lineItems = {{QStringLiteral("Refund"), 1, {}, -40, 0}};
    r.requestedDiscount = 5;
    const Pdf pdf(runTask(buildInvoicePdf(r)));
    EXPECT_TRUE(pdf.text().contains(QStringLiteral("$-40.00")));

    // A plain green that the sample invoice does not otherwise use, so counting its pixels shows
    // whether the logo was drawn.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(0x22, 0xAA, 0x44));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    for (LogoPosition position : {LogoPosition::left, LogoPosition::center, LogoPosition::right}) {
        InvoicePdfRequest withLogo = invoiceRequest(InvoiceTemplate::classic);
        withLogo.logoBytes = png;
        withLogo.logoPosition = position;
        const QImage page = Pdf(runTask(buildInvoicePdf(withLogo))).page(72);
        // Counts inside the top part of the page, at one pixel to the point. The logo is twice as
        // wide as high, so it passes the limit of 1000 from about 46 by 23 points.
        int green = 0;
        for (int y = 30; y < 130; ++y)
            for (int x = 30; x < 565; ++x)
                green += near(page.pixelColor(x, y), QColor(0x22, 0xAA, 0x44));
        EXPECT_GT(green, 1000) << int(position);
    }
}


// One word of the page with its box in points, measured from the top left corner, so a larger y is
// lower on the page.
struct Word
{
    QString text;
    QRectF box;
};

// Reads word positions from the markup that pdftotext writes with -bbox. Text is split at spaces,
// so tests look for single words such as "after" and not for whole captions. Characters like &
// stay in their escaped form.
std::vector<Word> wordsOf(const Pdf &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf.path,
                                                           QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Counts logo pixels in the top 200 rows over the full width, which is the top 200 points when the
// page was rendered at 72 dpi.
int greenPixels(const QImage &page)
{
    int green = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < page.width(); ++x)
            green += near(page.pixelColor(x, y), QColor(0x22, 0xAA, 0x44));
    return green;
}

// A logo and a long business name beside it stay clear of the title at the other edge.
TEST_P(EveryTemplate, HeaderWithALogoNeverRunsIntoTheTitle)
{
    QImage logo(200, 80, QImage::Format_RGB32);
    logo.fill(QColor(0x22, 0xAA, 0x44));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // The centre position is left out because the check is about a logo and a title at opposite
    // edges.
    for (LogoPosition position : {LogoPosition::left, LogoPosition::right}) {
        InvoicePdfRequest r = invoiceRequest(GetParam());
        r.settings.businessName = QStringLiteral("Hillside Hay and Feed Supplies");
        r.logoBytes = png;
        r.logoPosition = position;
        const Pdf pdf(runTask(buildInvoicePdf(r)));
        std::vector<QRectF> title, name;
        for (const Word &w : wordsOf(pdf)) {
            // Case is ignored because minimal prints the title in capitals.
            if (w.text.compare(QStringLiteral("Invoice"), Qt::CaseInsensitive) == 0 ||
                w.text.compare(QStringLiteral("Tax"), Qt::CaseInsensitive) == 0)
                title.push_back(w.box);
            // The last two words of the long name are taken because they reach furthest along the
            // line or wrap first.
            if (w.text == QStringLiteral("Feed") || w.text == QStringLiteral("Supplies"))
                name.push_back(w.box);
        }
        ASSERT_FALSE(title.empty());
        ASSERT_FALSE(name.empty());
        for (const QRectF &n : name)
            EXPECT_LT(n.right(), 595) << int(position);
        for (const QRectF &t : title)
            for (const QRectF &n : name)
                EXPECT_FALSE(t.intersects(n)) << int(position);

        // Nothing is drawn over the logo: it shows as many pixels as with no title at all.
        InvoicePdfRequest untitled = r;
        // Title and number are both cleared, and all else stays equal, so the logo keeps its size
        // and the two counts can be compared.
        untitled.title = QString();
        untitled.number = QString();
        const int withTitle = greenPixels(pdf.page(72));
        const int without = greenPixels(Pdf(runTask(buildInvoicePdf(untitled))).page(72));
        // Makes sure that there is a logo to compare; two pages without one would agree as well.
        // The tolerance after it is 2 percent, so 100 pixels for a count of 5000.
        EXPECT_GT(without, 1000) << int(position);
        EXPECT_NEAR(withTitle, without, without / 50) << int(position);
    }
}

// A word too long for its column (a part number, a web address) breaks inside the word
// rather than being cut off at the column's edge.
TEST(InvoiceDocument, OverlongWordsWrapInsteadOfBeingCut)
{
    // 64 characters without a space, so the line can only break inside the word. The address below
    // works the same way for the notes.
    const QString part = QStringLiteral("PART") + QString(QStringLiteral("0123456789")).repeated(6);
    const QString address = QStringLiteral("https://example.com/") + QString(130, QLatin1Char('p'));
    InvoicePdfRequest r = invoiceRequest(InvoiceTemplate::classic);
    r.lineItems = {{part, 1, {}, 10, 0}};
    r.notes = address;
    const Pdf pdf(runTask(buildInvoicePdf(r)));
    double descriptionRight = 0;
    for (const Word &w : wordsOf(pdf)) {
        EXPECT_LT(w.box.right(), 560) << qPrintable(w.text);
        // Only the first piece of the broken part number starts with PART; later pieces are
        // digits. If no piece is found the value stays 0, which the check after the loop catches.
        if (w.text.startsWith(QStringLiteral("PART")))
            descriptionRight = w.box.right();
    }
    EXPECT_GT(descriptionRight, 0);
    EXPECT_LT(descriptionRight, 300); // inside the description column
    // Removing all white space joins the pieces again. Content order keeps them next to each
    // other, so a single character cut off at an edge would make the search fail.
    QString text = pdf.rawText();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(part)) << qPrintable(text);
    EXPECT_TRUE(text.contains(address)) << qPrintable(text);
}

// The business address keeps its own line breaks where the details run on one line.
TEST_P(EveryTemplate, TheBusinessAddressKeepsItsLineBreaks)
{
    InvoicePdfRequest r = invoiceRequest(GetParam());
    r.settings.state = QStringLiteral("NSW");
    r.settings.postcode = QStringLiteral("2800");
    const Pdf pdf(runTask(buildInvoicePdf(r)));
    EXPECT_FALSE(pdf.text().contains(QStringLiteral("Hill St, Orange"))) << qPrintable(pdf.text());
    // The first match of each word is kept, and the assertion below stops the test if either is
    // missing.
    std::optional<QRectF> street, city;
    for (const Word &w : wordsOf(pdf)) {
        if (w.text == QStringLiteral("Hill") && !street)
            street = w.box;
        if (w.text == QStringLiteral("Orange") && !city)
            city = w.box;
    }
    ASSERT_TRUE(street && city);
    // The one point of slack allows for word boxes of neighbouring lines that overlap slightly.
    EXPECT_GE(city->top(), street->bottom() - 1) << "the city line sits below the street line";
}

// However long, a document keeps its template's bottom margin (modern's is its bottom padding):
// a page that would run into it is set smaller.
TEST_P(EveryTemplate, LongDocumentsEndAboveTheBottomMargin)
{
    InvoicePdfRequest r = invoiceRequest(GetParam());
    r.lineItems.clear();
    int checked = 0;
    // Tries 20, 23, 26 and so on up to 44 lines. The request is kept between rounds, and the inner
    // loop only adds the lines still missing.
    for (int lines = 20; lines <= 44; lines += 3) {
        while (int(r.lineItems.size()) < lines) {
            const int i = int(r.lineItems.size()) + 1;
            r.lineItems.push_back(
                {QStringLiteral("Line item number %1").arg(i), 1, {}, double(i), 0});
        }
        QByteArray bytes;
        try {
            bytes = runTask(buildInvoicePdf(r));
        } catch (const shell::StateError &) {
            break; // too long even when set smaller
        }
        const Pdf pdf(bytes);
        double lowest = 0;
        for (const Word &w : wordsOf(pdf))
            lowest = std::max(lowest, w.box.bottom());
        // Guards the next check: if no words were read, lowest would be 0 and pass the margin
        // test. The page is 841.89 points high, so with a margin of 36 the text must end by
        // 805.89.
        EXPECT_GT(lowest, 600) << lines;
        EXPECT_LE(lowest, 841.89 - 36)
            << lines << " lines end " << 841.89 - lowest << " pt from the page edge";
        ++checked;
    }
    // The loop may stop early at a document that is too long, so at least 20, 23 and 26 lines must
    // have been built and measured.
    EXPECT_GE(checked, 3);
}

// The background reaches every edge of the page: no unfilled strip anywhere.
TEST_P(EveryTemplate, TheBackgroundFillsTheWholePage)
{
    InvoicePdfRequest r = invoiceRequest(GetParam());
    const QColor background(0xFF, 0xF3, 0xC4);
    r.backgroundColour = background;
    // Two resolutions, because the page edge need not fall on a whole pixel: 595 points at 150 dpi
    // are 1239.6 pixels, so the last column is only partly covered by the page.
    for (int dpi : {72, 150}) {
        const QImage page = Pdf(runTask(buildInvoicePdf(r))).page(dpi);
        ASSERT_FALSE(page.isNull());
        const int bottom = page.height() - 1;
        int unfilled = 0;
        for (int x = 0; x < page.width(); ++x)
            unfilled += !near(page.pixelColor(x, bottom), background);
        EXPECT_EQ(unfilled, 0) << dpi << " dpi, bottom row "
                               << qPrintable(page.pixelColor(page.width() / 2, bottom).name())
                               << " above it "
                               << qPrintable(page.pixelColor(page.width() / 2, bottom - 1).name())
                               << " height " << page.height();
        // Starts a third of the way down, since modern's accent band reaches the right edge at the
        // top. The bottom row is checked in full, so bold's band on the left has to end above it.
        int right = 0;
        for (int y = page.height() / 3; y < page.height(); ++y)
            right += !near(page.pixelColor(page.width() - 1, y), background);
        EXPECT_EQ(right, 0) << dpi << " dpi, right column";
    }

    // The preview image too.
    const QImage preview =
        renderInvoicePageImage(pdfContent(r), GetParam(), background, false, 2.0);
    int unfilled = 0;
    for (int x = 0; x < preview.width(); ++x)
        unfilled += !near(preview.pixelColor(x, preview.height() - 1), background);
    EXPECT_EQ(unfilled, 0);
}

} // namespace

// Large amounts keep every figure whole and every caption on one line with its amount: the
// number columns take room from the description and the totals widen to the left, then their
// type gets smaller, before anything wraps.
TEST_P(EveryTemplate, LargeAmountsKeepCaptionsAndFiguresOnOneLine)
{
    const InvoiceTemplate layout = GetParam();
    // At 1e20 neighbouring doubles are 16384 apart, so taking off a discount of 20 changes nothing
    // and the subtotal prints the same before and after it.
    for (const double price : {12e6, 1.2e9, 1e20}) {
        SCOPED_TRACE(price);
        InvoicePdfRequest r = invoiceRequest(layout);
        r.lineItems = {{QStringLiteral("Harvest contract"), 1, QString(), price, price / 10}};
        r.requestedDiscount = 20;
        const DocumentTotals totals = documentTotals(r);
        const Pdf pdf(runTask(buildInvoicePdf(r)));
        const std::vector<Word> words = wordsOf(pdf);
        // Matches whole words only, so a figure that was broken over two lines is not found and
        // fails the checks below.
        auto boxes = [&](const QString &text) {
            std::vector<QRectF> found;
            for (const Word &w : words)
                if (w.text == text)
                    found.push_back(w.box);
            return found;
        };
        // Compares the middles of the boxes with a little slack, so a caption and an amount in
        // different type sizes still count as one line.
        auto sameLine = [](const QRectF &a, const QRectF &b) {
            return std::abs(a.center().y() - b.center().y()) < 3;
        };
        const QString priceText = moneyText(QStringLiteral("$"), price);
        const QString totalText = moneyText(QStringLiteral("$"), totals.total);
        for (const QString &figure :
             {priceText, totalText, moneyText(QStringLiteral("$"), totals.subtotal - totals.discount),
              moneyText(QStringLiteral("$"), totals.tax)})
            EXPECT_FALSE(boxes(figure).empty()) << qPrintable(figure);
        EXPECT_GE(boxes(priceText).size(), 3U); // unit price, amount, subtotal

        // In this document the word occurs only in "Subtotal after discount", so its single box
        // marks that line. "Subtotal" also stands on a row of its own, which is why one match
        // beside it is enough.
        const std::vector<QRectF> after = boxes(QStringLiteral("after"));
        ASSERT_EQ(after.size(), 1U);
        auto besideAfter = [&](const QString &text) {
            for (const QRectF &b : boxes(text))
                if (sameLine(b, after.front()))
                    return true;
            return false;
        };
        EXPECT_TRUE(besideAfter(QStringLiteral("Subtotal")));
        EXPECT_TRUE(besideAfter(QStringLiteral("discount")));

        const QString caption =
            layout == InvoiceTemplate::bold ? QStringLiteral("TOTAL") : QStringLiteral("Total");
        const std::vector<QRectF> captions = boxes(caption);
        ASSERT_FALSE(captions.empty());
        if (layout == InvoiceTemplate::minimal)
            continue; // its caption sits above the amount
        // One pair is enough, as caption and amount may each occur more than once, but the caption
        // must end to the left of where the amount begins.
        bool beside = false;
        for (const QRectF &c : captions)
            for (const QRectF &a : boxes(totalText))
                beside = beside || (sameLine(c, a) && c.right() < a.left());
        EXPECT_TRUE(beside);
    }
}
