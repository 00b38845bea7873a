// One appearance preview (the sample invoice built and its first page rendered for display)
// against building the sample alone. Both must stay well under the 400 ms the screen waits for
// the next edit, or rapid edits would queue previews behind each other.
#include <invoicing/settings/AppearanceScreen.h>

#include <pdf_raster/PdfRasterPlugin.h>
#include <testsupport/RunTask.h>
#include <viewhost/Engine.h>
#include <viewhost/MethodChannel.h>

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace invoicing;

namespace {

struct Raster
{
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scope{&messenger};
    viewhost::PluginRegistrar registrar{QStringLiteral("PdfRasterPlugin"), &messenger, nullptr, {}};
    Raster() { PdfRasterPluginRegisterWithRegistrar(&registrar); }
};

InvoicePdfRequest sample()
{
    InvoiceSettings settings;
    settings.businessName = QStringLiteral("Hillside Hay");
    settings.defaultNotes = QStringLiteral("Thank you for your business.");
    settings.paymentInstructions = QStringLiteral("BSB 062-000 Account 1234 5678");
    AppearanceState state;
    state.previewTemplate = InvoiceTemplate::modern;
    return appearanceSampleRequest(state, settings, std::nullopt, QColor(0x1E, 0x6F, 0xD9));
}

void BM_AppearancePreview(benchmark::State &state)
{
    Raster raster;
    const InvoicePdfRequest request = sample();
    for (auto _ : state) {
        const std::optional<QImage> image =
            testsupport::runTask(renderAppearancePreview(request));
        if (!image)
            state.SkipWithError("the preview rendered nothing");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_AppearancePreview)->Unit(benchmark::kMillisecond);

void BM_SampleBuildOnly(benchmark::State &state)
{
    const InvoicePdfRequest request = sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(testsupport::runTask(buildInvoicePdf(request)));
}
BENCHMARK(BM_SampleBuildOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
