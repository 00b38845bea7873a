// The demo's practice receipt step: a sample side by side with the form and stacked above it,
// the loading view, and the dialogs of a practice save and of an own photo.

#include "Gallery.h"

#include <onboarding/DemoPracticeFormView.h>
#include <onboarding/DemoReceiptStep.h>
#include <onboarding/MerchantNotDetectedNotice.h>
#include <review/form/ReceiptForm.h>
#include <review/save/SaveDialogs.h>
#include <shell/widgets/SelectableChip.h>

#include <testsupport/RunTask.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace screenshot {

namespace {

using namespace std::chrono_literals;

// Compares the end of the asset path, so a bare file name is enough. An unknown name gives the
// first sample instead of an error, which means that the list must not be empty. The sample is
// returned as a copy.
onboarding::DemoReceipt sampleNamed(const QString &file)
{
    for (const onboarding::DemoReceipt &r : onboarding::demoReceipts())
        if (r.imageAssetPath.endsWith(file))
            return r;
    return onboarding::demoReceipts().front();
}

// A window holding the step with one sample in its pool; `ready` waits for it to show.
QWidget *stepWindow(QSize size, bool ready, const QString &file = QStringLiteral("receipt_01.png"))
{
    auto *holder = new QWidget;
    holder->setAutoFillBackground(true);
    holder->setFixedSize(size);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    onboarding::DemoReceiptStepInputs inputs;
    // With a single sample in the pool and a fixed type, the step has no choice left that could
    // change the picture.
    inputs.pool = {sampleNamed(file)};
    inputs.nextType = [] { return onboarding::DemoReceiptType::expense; };
    onboarding::DemoReceiptStepTimings timings;
    // Zero lets the form appear as soon as the sample is read. An hour keeps the loading view up
    // far longer than the picture needs.
    timings.minimumLoad = ready ? 0ms : std::chrono::milliseconds(std::chrono::hours(1));
    timings.crossFade = 0ms;
    // The holder is the parent, so the step and its contents go when the holder is deleted.
    auto *step = new onboarding::DemoReceiptStep(
        std::move(inputs), onboarding::assetFolderLoader(QStringLiteral(BRINDLE_ASSETS_DIR)), {},
        timings, 3, holder);
    column->addWidget(step);
    if (ready) {
        // Shown and then waited for, up to ten seconds: the fields and chips below are filled in
        // after loading, because until then the step shows its loading view. The loading picture
        // skips this whole block.
        holder->show();
        testsupport::waitUntil([step] { return !step->isLoading(); }, 10s);
        step->form()->itemsField()->setText(QStringLiteral("Petrol, Soft Drink 600mL"));
        // Goes through the chip's tap() rather than setting the category directly, so the form
        // reacts as it does to a choice by hand. Without a chip labelled Fuel, no category is
        // chosen.
        for (shell::SelectableChip *chip :
             step->form()->chips(onboarding::DemoPracticeFormView::Section::category))
            if (chip->label() == QLatin1String("Fuel"))
                chip->tap();
    }
    return holder;
}

QWidget *sideBySide()
{
    return stepWindow(QSize(1100, 860), true);
}

// 1280 x 720, scrolled down the form: the photo is still in view beside it.
QWidget *sideBySideScrolled()
{
    QWidget *holder = stepWindow(QSize(1280, 720), true);
    // findChild searches the whole tree below the holder. Where it finds no scroll area, the
    // window is returned unscrolled.
    if (auto *scroll = holder->findChild<QScrollArea *>()) {
        // Delivers the layout requests still waiting, for whichever widget they are meant. The
        // scroll range is worked out by the layout, so without this the maximum read below could
        // be out of date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Half of the range, in whole numbers: a maximum of 401 gives 200.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    }
    return holder;
}

// The same step and receipt as sideBySide(); at 560 instead of 1100 wide, the photo goes above the
// form.
QWidget *stacked()
{
    return stepWindow(QSize(560, 1100), true);
}

QWidget *loading()
{
    return stepWindow(QSize(640, 360), false);
}

// Sets a dialog into a plain background as a child widget, not as a window. The holder becomes its
// parent and owns it. AlignCenter lets the dialog keep its preferred size within the margin of 24
// instead of filling the space.
QWidget *framed(QWidget *dialog, QSize size)
{
    auto *holder = new QWidget;
    holder->setAutoFillBackground(true);
    holder->setFixedSize(size);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    dialog->setWindowFlags(Qt::Widget);
    dialog->setParent(holder);
    column->addWidget(dialog, 0, Qt::AlignCenter);
    return holder;
}

// Text as it would be typed into the form. The amounts fit together: 78.10 / 11 = 7.10. The
// progress and saved pictures both use these values, so they show the same receipt.
onboarding::DemoFormValues practiceValues()
{
    onboarding::DemoFormValues v;
    v.merchant = QStringLiteral("Riverside Fuel & Diesel");
    v.date = QStringLiteral("14/3/2026");
    v.items = QStringLiteral("Petrol, Soft Drink 600mL");
    v.amount = QStringLiteral("78.10");
    v.tax = QStringLiteral("7.10");
    v.category = QStringLiteral("Fuel");
    return v;
}

QWidget *missingFields()
{
    return framed(review::ReceiptForm::buildMissingFieldsDialog(
                      nullptr, {QStringLiteral("Items"), QStringLiteral("Category")}),
                  QSize(520, 260));
}

// No save runs behind this dialog; it is moved to the step by hand and stays there.
QWidget *saveProgress()
{
    auto *dialog = new review::SaveProgressDialog(
        nullptr, onboarding::DemoPracticeFormView::summaryOf(practiceValues()), nullptr);
    dialog->showStep(shell::SaveStep::writingToSheet);
    return framed(dialog, QSize(520, 560));
}

QWidget *saved()
{
    // The conversion gives an optional that is used below without a test, so practiceValues() must
    // stay a set of values that can be converted.
    const std::optional<onboarding::DemoReceiptResult> result =
        onboarding::demoReceiptResult(practiceValues());
    // The time of saving is fixed on the receipt's own date, 14 March 2026, so the picture does
    // not change with the day.
    const workspace::ReceiptEntry entry =
        onboarding::demoSavedEntry(*result, QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    review::SaveDialogTimings timings;
    // 3,600,000 ms is one hour for a tick, so the countdown still stands at its start when the
    // picture is taken.
    timings.countdownTickMs = 3'600'000;
    return framed(new review::SavedDialog(nullptr, entry, onboarding::demoRegionConfig(), timings),
                  QSize(520, 560));
}

// Title and message are the constants of the onboarding code, so a new wording reaches the picture
// without a change here.
QWidget *notice()
{
    return framed(new onboarding::MerchantNotDetectedNotice(
                      nullptr, onboarding::kMerchantNotDetectedTitle,
                      onboarding::kMerchantNotDetectedMessage, 10, std::chrono::hours(1)),
                  QSize(520, 260));
}

} // namespace

// Sizes and states are fixed inside the builders, so the entries need no arguments.
std::vector<Shot> demoStepShots()
{
    return {
        {QStringLiteral("demo-step-side"),
         QStringLiteral("demo: a practice receipt beside its form"), sideBySide},
        {QStringLiteral("demo-step-side-scrolled"),
         QStringLiteral("demo: side by side at 1280 x 720, the form scrolled, the photo in view"),
         sideBySideScrolled},
        {QStringLiteral("demo-step-stacked"),
         QStringLiteral("demo: a practice receipt above its form in a narrow window"), stacked},
        {QStringLiteral("demo-step-loading"), QStringLiteral("demo: reading a receipt"), loading},
        {QStringLiteral("demo-missing-fields"),
         QStringLiteral("demo: the missing-fields dialog of a practice save"), missingFields},
        {QStringLiteral("demo-save-progress"),
         QStringLiteral("demo: a practice save's progress"), saveProgress},
        {QStringLiteral("demo-saved"), QStringLiteral("demo: a practice receipt saved"), saved},
        {QStringLiteral("demo-notice"),
         QStringLiteral("demo: Merchant not detected after an own photo"), notice},
    };
}

} // namespace screenshot
