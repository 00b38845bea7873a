// One keystroke in the total of a receipt form holding ten split rows and ten deductions
// (the tax recomputed, the form refreshed), against the same keystroke in a bare line edit.
// The counter "vsBareLineEdit" is the form's time per keystroke over the bare edit's.
#include <review/form/ReceiptForm.h>
#include <shell/theme/Motion.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

namespace {

double g_bareNsPerKey = 0;

void typeKeys(QLineEdit *field, benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        QTest::keyClick(field, static_cast<char>('0' + n % 10));
        if (++n % 8 == 0)
            field->clear();
        QCoreApplication::processEvents();
    }
}

void bareLineEdit(benchmark::State &state)
{
    QLineEdit field;
    field.show();
    field.setFocus();
    QElapsedTimer clock;
    clock.start();
    typeKeys(&field, state);
    g_bareNsPerKey = static_cast<double>(clock.nsecsElapsed()) /
                     static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void formTotal(benchmark::State &state)
{
    shell::setReducedMotion(true);
    review::ReceiptFormControllers controllers;
    review::ReceiptFormInputs inputs;
    inputs.controllers = &controllers;
    shell::RegionConfig region;
    region.taxName = QStringLiteral("GST");
    region.defaultTaxRatePercent = 10;
    inputs.region = region;
    inputs.categories = {QStringLiteral("Feed"), QStringLiteral("Fuel")};
    inputs.candidateAmounts = {12.5, 30};
    review::ReceiptForm form(inputs);
    form.resize(520, 900);
    review::ReceiptFormModel *model = form.model();
    for (int i = 0; i < 10; ++i)
        model->addDeduction(1.0 + i);
    model->setSplitMode(true);
    while (model->splitRows().size() < 10)
        model->addSplitRow();
    for (review::CategoryPriceRow *row : model->splitRows())
        model->choosePriceOption(row, row->priceFields[0], QStringLiteral("12.50"));
    // The total is typed in single-category mode (the split rows and deductions stay held).
    model->setSplitMode(false);
    form.show();
    QLineEdit *total = form.totalField();
    total->setFocus();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    typeKeys(total, state);
    const double ns = static_cast<double>(clock.nsecsElapsed()) /
                      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (g_bareNsPerKey > 0)
        state.counters["vsBareLineEdit"] = ns / g_bareNsPerKey;
}

} // namespace

BENCHMARK(bareLineEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(formTotal)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
