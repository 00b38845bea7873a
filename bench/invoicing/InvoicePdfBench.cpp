// Time to lay out and write one document per template.
#include <invoicing/documents/InvoicePdf.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>

using namespace invoicing;

namespace {

InvoicePdfContent sampleContent()
{
    InvoicePdfContent c;
    c.settings.businessName = QStringLiteral("Hillside Hay");
    c.settings.addressLine1 = QStringLiteral("5 Hill St");
    c.businessNumberLabel = QStringLiteral("ABN");
    c.clientName = QStringLiteral("Acme Farms");
    c.clientAddress = QStringLiteral("1 Farm Rd\nBathurst NSW 2795");
    c.number = QStringLiteral("INV-0007");
    c.date = QDate(2025, 3, 5);
    for (int i = 0; i < 12; ++i)
        c.lineItems.push_back({QStringLiteral("Item %1").arg(i), 2, QStringLiteral("bales"), 4.5, 0.9});
    c.taxEnabled = true;
    c.taxLabel = QStringLiteral("GST");
    // Typed in, not computed, so they must change with the rows: 12 rows of 2 at 4.5 make 108,
    // less 5 leaves 103, a tenth of that is 10.3, and together they make 113.3. The payment link
    // repeats that amount.
    c.totals = {5, 108, 10.3, 113.3};
    c.notes = QStringLiteral("Thank you.");
    c.paymentInstructions = QStringLiteral("BSB 062-000 Account 1234 5678");
    c.paymentLink = QStringLiteral("https://paypal.me/jo/113.30");
    c.title = QStringLiteral("Tax Invoice");
    c.accentColour = QColor(0x1E, 0x6F, 0xD9);
    c.headingColour = QColor(0x1A, 0x1A, 0x1A);
    c.bodyTextColour = QColor(0x33, 0x33, 0x33);
    c.tableLineColour = QColor(0xBF, 0xBF, 0xBF);
    return c;
}

void BM_GenerateDocument(benchmark::State &state)
{
    // The argument is cast straight to the enum, so reordering the enum changes which template a
    // given argument times; the label set at the end shows the stored name beside the result.
    const auto layout = static_cast<InvoiceTemplate>(state.range(0));
    const InvoicePdfContent content = sampleContent();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderInvoicePage(content, layout, Qt::white, false));
    state.SetLabel(storedName(layout).toStdString());
}
// DenseRange includes both ends, so this makes four runs, 0 to 3. A template with a higher value
// needs the range widened.
BENCHMARK(BM_GenerateDocument)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Read when the application object is constructed, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
