// The demo's practice receipt step driven as a visitor would: the sample picked from the pool,
// the layout by width and the measured photo frame, taps on the highlighted boxes and peek, the
// practice form's live tax and checks, the simulated save, and a photo of one's own read by the
// real local OCR program behind a cloud engine that refuses without sign-in.
#include <onboarding/DemoPracticeFormView.h>
#include <onboarding/DemoReceiptStep.h>
#include <onboarding/MerchantNotDetectedNotice.h>

#include "ReceiptImages.h"

#include <shell/auth/AuthErrors.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Motion.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/widgets/TwoOptionToggle.h>

#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace onboarding;
using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::waitUntil;
using Section = DemoPracticeFormView::Section;

namespace {

// Finds a sample by the end of its asset path. An unknown name throws, so a mistyped file fails
// the test here instead of giving it a different receipt.
const DemoReceipt &sample(const char *file)
{
    for (const DemoReceipt &r : demoReceipts())
        if (r.imageAssetPath.endsWith(QLatin1String(file)))
            return r;
    throw std::logic_error("no such sample");
}

QList<DemoReceipt> ofType(DemoReceiptType type)
{
    QList<DemoReceipt> out;
    for (const DemoReceipt &r : demoReceipts())
        if (r.type == type)
            out.append(r);
    return out;
}

// Plays the camera or gallery: it hands over the given path, or nothing when built without one,
// which is what a visitor's cancel looks like to the step. The count of calls lets a test tell a
// picker that was cancelled from one that was not asked.
class ScriptedPicker : public intake::CameraPicker
{
public:
    explicit ScriptedPicker(std::optional<QString> path) : m_path(std::move(path)) {}
    QCoro::Task<std::optional<intake::PhotoFile>> captureReceiptPhoto(QWidget *) override
    {
        ++asked;
        if (!m_path)
            co_return std::nullopt;
        co_return intake::PhotoFile::userFile(*m_path);
    }
    int asked = 0;

private:
    std::optional<QString> m_path;
};

// The cloud reader as seen without a sign-in: each call fails, which leaves the reading to the
// local program.
QCoro::Task<nlohmann::ordered_json> refusingCloud(QString, nlohmann::ordered_json)
{
    throw shell::auth::NotSignedInError();
    // Not reached, but the co_return makes this function a coroutine. The error is then kept in
    // the task and thrown to whoever awaits it, not out of the call itself.
    co_return nlohmann::ordered_json();
}

// Holds one window with one step and records what the step reports through its callbacks and
// signals. A test sets timings and wanted first, calls open, waits with loaded, and then works the
// form with mouse and keys. A test that opens more than once has to clear the picked list in
// between, because loaded looks at it.
class DemoStep : public ::testing::Test
{
protected:
    // Short waits that are still long enough to measure, such as the 60 ms load and the 40 ms
    // between save steps. Scrolling takes no time, so the position can be read straight after a
    // dialog closes.
    DemoReceiptStepTimings fastTimings() const
    {
        DemoReceiptStepTimings t;
        t.minimumLoad = 60ms;
        t.saveStep = 40ms;
        t.scrollToSection = 0ms;
        t.noticeTick = 5ms;
        t.savedDialog.countdownTickMs = 5;
        return t;
    }

    // Replaces any earlier window, which deletes the step inside it, so pointers taken from the
    // previous step are dead afterwards. The recorded lists are left alone. The fixed default seed
    // makes the draw from the pool repeatable from run to run.
    DemoReceiptStep *open(QList<DemoReceipt> pool, QSize size = QSize(900, 900),
                          DemoOwnPhotoServices photo = {}, std::optional<quint32> seed = 7)
    {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The timings are handed over here, so a change to the member counts from the next open
        // on.
        step = new DemoReceiptStep(inputs(std::move(pool)),
                                   assetFolderLoader(testsupport::sourceDir() +
                                                     QStringLiteral("/assets")),
                                   std::move(photo), timings, seed, window.get());
        column->addWidget(step);
        // Connected after construction and before the window is shown; a change signalled inside
        // the constructor would not be recorded.
        QObject::connect(step, &DemoReceiptStep::loadingChanged, step,
                         [this](bool on) { loadingChanges.append(on); });
        window->resize(size);
        window->show();
        return step;
    }

    // The receipt number is worked out once, from the saves so far, while the wanted type is asked
    // through the callback each time. A test can therefore change wanted after the step is open.
    // The callbacks hold the fixture's pointer, so the step must not outlive it.
    DemoReceiptStepInputs inputs(QList<DemoReceipt> pool)
    {
        DemoReceiptStepInputs in;
        in.receiptNumber = static_cast<int>(saved.size()) + 1;
        in.nextType = [this] { return wanted; };
        in.pool = std::move(pool);
        in.onPicked = [this](const DemoReceipt &r) { picked.append(r); };
        in.onSaved = [this](const DemoReceiptResult &r) { saved.append(r); };
        return in;
    }

    // Waits for a picked sample and for the end of loading, as neither alone says that the sample
    // is on screen. A pick left over from an earlier open would satisfy the first half too soon.
    bool loaded() { return waitUntil([&] { return !picked.isEmpty() && !step->isLoading(); }, 20s); }

    DemoPracticeFormView *form() const { return step->form(); }

    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // Goes through key events because QLineEdit emits textEdited for typing but not for setText,
    // and the form has to tell a visitor's typing from its own filling. An empty text just leaves
    // the field cleared.
    void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Gives null when no chip has that label, so a test should pass labels that the sample on
    // screen really offers.
    shell::SelectableChip *chip(Section section, const QString &label) const
    {
        for (shell::SelectableChip *c : form()->chips(section))
            if (c->label() == label)
                return c;
        return nullptr;
    }

    // Fills what a sample leaves open: the items, and the category of an expense.
    void complete(const QString &items, const QString &category = {})
    {
        type(form()->itemsField(), items);
        if (!category.isEmpty())
            click(chip(Section::category, category));
    }

    DemoReceiptStepTimings timings = fastTimings();
    DemoReceiptType wanted = DemoReceiptType::expense;
    QList<DemoReceipt> picked;
    QList<DemoReceiptResult> saved;
    QList<bool> loadingChanges;
    // Declared after the lists that the callbacks write to. Members are destroyed in reverse
    // order, so the window and its step go first and can't report into a list that is already
    // gone.
    std::unique_ptr<QWidget> window;
    // Owned by the window and valid until the next open.
    DemoReceiptStep *step = nullptr;
};

} // namespace

TEST_F(DemoStep, PicksTheWantedKindOrAnyAndPutsTheSampleOnScreen)
{
    // Only incomes left while an expense is asked: an income comes, and the form follows it.
    const QList<DemoReceipt> incomes = ofType(DemoReceiptType::income);
    // Started before the step is built, so the whole load is measured against its minimum time.
    QElapsedTimer clock;
    clock.start();
    open(incomes);
    ASSERT_TRUE(loaded());
    EXPECT_GE(clock.elapsed(), timings.minimumLoad.count());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.front().type, DemoReceiptType::income);
    EXPECT_EQ(step->type(), DemoReceiptType::income);
    // The form takes its type from the sample that came, not from the one asked for: the label
    // changes, and the category card and the tax breakdown are gone.
    EXPECT_EQ(form()->amountLabel()->text(), "Income amount");
    EXPECT_TRUE(form()->section(Section::category)->isHidden());
    EXPECT_TRUE(form()->breakdownLines().isEmpty());
    EXPECT_EQ(form()->merchantField()->text(), picked.front().merchant);
    EXPECT_EQ(step->heading()->text(), "Receipt 1 of 4");
    // The recorder was connected after construction, and of this first load it sees the end alone.
    EXPECT_EQ(loadingChanges, QList<bool>{false});

    // With both kinds in the pool the wanted one comes; the same seed draws the same sample.
    const DemoReceiptType kinds[] = {DemoReceiptType::expense, DemoReceiptType::income};
    for (DemoReceiptType kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        QList<QString> draws;
        for (int run = 0; run < 2; ++run) {
            picked.clear();
            wanted = kind;
            // Each run builds a new step with the same seed, so equal draws come from the seed and
            // not from state that was carried over.
            open(demoReceipts(), QSize(900, 900), {}, 1234);
            ASSERT_TRUE(loaded());
            EXPECT_EQ(picked.front().type, kind);
            draws.append(picked.front().imageAssetPath);
        }
        EXPECT_EQ(draws[0], draws[1]);
    }
}

TEST_F(DemoStep, AnEmptyPoolLeavesTheClearedFormWithoutALoadingView)
{
    open({sample("receipt_06.png")});
    ASSERT_TRUE(loaded());
    // The pool becomes empty after a sample is already shown, so the next pick finds nothing.
    step->setInputs(inputs({}));
    loadingChanges.clear();
    runTask(step->pickNextDemoReceipt());
    EXPECT_FALSE(step->isLoading());
    EXPECT_TRUE(loadingChanges.isEmpty());
    EXPECT_TRUE(step->loadingView()->isHidden());
    // The pick returns without touching the form, which still holds the merchant of the sample
    // loaded before.
    EXPECT_EQ(form()->merchantField()->text(), "Statewide Energy");
}

TEST_F(DemoStep, CrossFadesIntoTheSampleUnlessMotionIsReduced)
{
    const struct
    {
        bool reduced;
        int fadeMs; // 0: no animation
    } cases[] = {{false, 220}, {true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reduced);
        timings.crossFade = 220ms;
        shell::setReducedMotion(c.reduced);
        picked.clear();
        open({sample("receipt_06.png")});
        // Starts at -1, so a load that didn't end differs from one that ended without a fade,
        // which sets 0.
        int fade = -1;
        // The fade is looked at inside the signal, at the moment the loading view gives way to the
        // sample.
        QObject::connect(step, &DemoReceiptStep::loadingChanged, step, [&](bool on) {
            if (!on)
                fade = step->crossFade() ? step->crossFade()->duration() : 0;
        });
        ASSERT_TRUE(loaded());
        EXPECT_EQ(fade, c.fadeMs);
    }
    // The setting lies outside the fixture and would carry over into later tests, so it is put
    // back.
    shell::setReducedMotion(false);
}

// The layout changes at a width of 600: 599 scrolls as one column and 600 puts the photo beside
// the form. The viewer must be given the same mode as the step.
TEST_F(DemoStep, LaysOutByWidthAndMeasuresThePhotoFrame)
{
    const struct
    {
        int width;
        review::ReceiptLayoutMode mode;
    } cases[] = {{599, review::ReceiptLayoutMode::fullScroll},
                 {600, review::ReceiptLayoutMode::sideBySide}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        picked.clear();
        open({sample("receipt_06.png")}, QSize(c.width, 900));
        ASSERT_TRUE(loaded());
        EXPECT_EQ(step->effectiveLayout(), c.mode);
        EXPECT_EQ(step->viewer()->mode(), c.mode);
    }

    // Before any measurement the frame is 500 - 32; a window too short for 300 still gets it.
    DemoReceiptStep unshown(inputs({}), assetFolderLoader(QString()));
    // This step was not shown, so it has no measured height and uses the fallback.
    EXPECT_EQ(unshown.photoFrameHeight(), 468);
    picked.clear();
    open({sample("receipt_06.png")}, QSize(900, 200));
    ASSERT_TRUE(loaded());
    // The measurement comes some time after the sample is on screen, so it is waited for instead
    // of read at once.
    ASSERT_TRUE(waitUntil([&] { return step->measuredHeight().has_value(); }));
    // A window 200 high leaves less than the minimum, so 300 is used, and the photo frame is 300 -
    // 32 = 268.
    EXPECT_EQ(*step->measuredHeight(), 300);
    EXPECT_EQ(step->photoFrameHeight(), 268);

    // A tall window: the screen's height less the row's top and the margin.
    picked.clear();
    open({sample("receipt_06.png")}, QSize(900, 1000));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(waitUntil([&] { return step->measuredHeight().has_value(); }));
    const int top = step->loadedView()->mapTo(window.get(), QPoint(0, 0)).y();
    // With the row starting at 100, for example, the height is 1000 - 100 - 16 = 884. One pixel
    // either way is allowed for rounding.
    EXPECT_NEAR(*step->measuredHeight(), 1000 - top - 16, 1);
}

TEST_F(DemoStep, SideBySideThePhotoStaysInViewWhileTheFormScrolls)
{
    open({sample("receipt_06.png")}, QSize(1280, 720));
    ASSERT_TRUE(loaded());
    ASSERT_EQ(step->effectiveLayout(), review::ReceiptLayoutMode::sideBySide);
    ASSERT_TRUE(waitUntil([&] { return step->measuredHeight().has_value(); }));
    auto *scroll = step->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    // With less to scroll, the checks below could pass without the photo having to follow.
    ASSERT_GT(bar->maximum(), 200); // the form is taller than the window
    QWidget *photo = step->viewer();
    // Moving the scroll bar may ask for a new layout that has not been done yet. Sending the
    // layout requests and handling the waiting events first makes the positions read afterwards
    // final.
    const auto settle = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    };
    // Measured against the viewport, so 0 is the upper edge of what is visible and a negative
    // value means the photo is partly scrolled away.
    const auto topInView = [&] { return photo->mapTo(scroll->viewport(), QPoint(0, 0)).y(); };
    settle();
    const int before = topInView();

    // Part way down, the photo is held near the top of the view, all of it shown.
    bar->setValue(bar->maximum() / 2);
    settle();
    EXPECT_GE(topInView(), 0);
    EXPECT_LE(topInView(), before);
    EXPECT_LE(topInView() + photo->height(), scroll->viewport()->height());
    // At the end it stops with the form: never below the row.
    bar->setValue(bar->maximum());
    settle();
    // The panel two parents above the photo is compared with the row's height, because the photo's
    // own bottom would not show the panel running past the row.
    const QWidget *panel = photo->parentWidget()->parentWidget();
    EXPECT_LE(panel->geometry().bottom(), step->loadedView()->height());
    EXPECT_GE(topInView(), 0);
    // Back at the top it is where it started.
    bar->setValue(0);
    settle();
    EXPECT_EQ(topInView(), before);
}

// Uses the narrow layout. The amount is first changed to 1, whose tax is 1 / 11 = 0.09, so the tap
// has something to put back and both fields are seen to change.
TEST_F(DemoStep, ATapOnTheKnownPriceFillsTheAmountAndPeekHidesTheBoxes)
{
    open({sample("receipt_01.png")}, QSize(599, 900));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(form()->amountField()->text(), "78.10");
    type(form()->amountField(), "1");
    EXPECT_EQ(form()->taxField()->text(), "0.09");

    review::ReceiptPageViewer *viewer = step->viewer();
    const DemoOcr ocr = loadDemoOcr(sample("receipt_01.png").imageAssetPath,
                                    assetFolderLoader(testsupport::sourceDir() + "/assets"));
    // The list's last candidate is taken as the known price; the assertion stops the test if the
    // sample's data is ever ordered differently.
    const DemoPriceCandidate known = ocr.priceCandidates.last();
    ASSERT_TRUE(known.known);
    // The boxes are in pixels of the image that was read, while the viewer draws it at its own
    // content size. The centre of the box is scaled by the ratio of the two, then mapped through
    // the viewer's current transform to get the point to click.
    const double sx = viewer->contentSize().width() / ocr.imageWidth;
    const double sy = viewer->contentSize().height() / ocr.imageHeight;
    const QPoint onBox = viewer->contentToWidget()
                             .map(QPointF((known.box.left + known.box.width / 2) * sx,
                                          (known.box.top + known.box.height / 2) * sy))
                             .toPoint();
    QTest::mouseClick(viewer, Qt::LeftButton, {}, onBox);
    EXPECT_EQ(form()->amountField()->text(), "78.10");
    EXPECT_EQ(form()->taxField()->text(), "7.10");

    // Peeking is passed in through the inputs, so the same object is sent again with the flag
    // turned over.
    DemoReceiptStepInputs held = inputs({});
    held.peeking = true;
    step->setInputs(held);
    EXPECT_FALSE(viewer->boxesShown());
    // Hiding the boxes must also stop them from taking taps, so the point that worked before now
    // finds no candidate.
    EXPECT_FALSE(viewer->candidateAt(onBox));
    held.peeking = false;
    step->setInputs(held);
    EXPECT_TRUE(viewer->boxesShown());
    ASSERT_TRUE(viewer->candidateAt(onBox));
    EXPECT_EQ(viewer->candidateAt(onBox)->text, "78.10");
}

TEST_F(DemoStep, TheFormKeepsATypedTaxAndFollowsTheTypeAndTheChips)
{
    open({sample("receipt_01.png")});
    ASSERT_TRUE(loaded());
    // The tax has not been typed yet, so it still follows the amount: 12.5 / 11 = 1.14.
    type(form()->amountField(), "12.5");
    EXPECT_EQ(form()->taxField()->text(), "1.14");

    // The items chips append and remove; a chip of the sample's date and prices fills the field.
    click(chip(Section::items, "Petrol"));
    click(chip(Section::items, "Diesel"));
    EXPECT_EQ(form()->itemsField()->text(), "Petrol, Diesel");
    click(chip(Section::items, "Petrol"));
    EXPECT_EQ(form()->itemsField()->text(), "Diesel");
    click(chip(Section::amount, "$46.86"));
    EXPECT_EQ(form()->amountField()->text(), "46.86");
    EXPECT_TRUE(chip(Section::amount, "$46.86")->isSelected());

    // A typed tax stays, and the breakdown reads the amount less it.
    type(form()->taxField(), "2");
    EXPECT_TRUE(step->isTaxEdited());
    // Left to follow the amount, the tax would now be 2.73. Once typed, it stays at 2 and the
    // price before tax is 30 - 2 = 28.
    type(form()->amountField(), "30");
    EXPECT_EQ(form()->taxField()->text(), "2");
    ASSERT_EQ(form()->breakdownLines().size(), 3);
    EXPECT_EQ(form()->breakdownLines()[0]->text(), "Price (before tax): $28.00");
    EXPECT_EQ(form()->breakdownLines()[2]->text(), "GST Price: $2.00");

    // Income: no category card and no breakdown, the tax field stays.
    click(chip(Section::category, "Fuel"));
    // Option 1 of the toggle is income.
    click(form()->typeToggle()->optionCard(1));
    EXPECT_EQ(step->type(), DemoReceiptType::income);
    // The step still holds the category while its card is hidden; it is the saved result that
    // leaves it out for an income.
    EXPECT_EQ(step->category(), "Fuel");
    EXPECT_TRUE(form()->section(Section::category)->isHidden());
    EXPECT_TRUE(form()->breakdownLines().isEmpty());
    EXPECT_FALSE(form()->taxField()->isHidden());
    EXPECT_EQ(form()->amountLabel()->text(), "Income amount");
}

TEST_F(DemoStep, AnIncompleteSaveNamesTheMissingFieldsAndScrollsToTheFirst)
{
    // A window this low can't show the whole form, so there is room for the scroll to be seen.
    open({sample("receipt_01.png")}, QSize(900, 420));
    ASSERT_TRUE(loaded());
    step->scrollArea()->verticalScrollBar()->setValue(0);
    // A date in the wrong form is named among the missing fields, next to the items and category
    // that the sample leaves open. The merchant and amount came with the sample and are not named.
    type(form()->dateField(), "01/02/26");
    click(form()->saveButton());
    shell::AppDialog *dialog = step->openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), "demoMissingFieldsDialog");
    ASSERT_TRUE(dialog->findChild<QLabel *>("missing"));
    EXPECT_EQ(dialog->findChild<QLabel *>("missing")->text(), "Missing: Date, Items, Category.");
    EXPECT_EQ(form()->errorLabel(Section::date)->text(), "Use D/M/YYYY");
    EXPECT_TRUE(form()->errorLabel(Section::merchant)->isHidden());
    EXPECT_TRUE(form()->dateField()->styleSheet().contains(shell::appTheme().error.name()));
    EXPECT_FALSE(form()->merchantField()->styleSheet().contains(shell::appTheme().error.name()));
    EXPECT_EQ(form()->errorLabel(Section::category)->text(), "Please select a category.");
    // The scroll to the first faulty field follows the closing of the dialog.
    dialog->accept();
    // Taken in the coordinates of the scrolled content, so the value doesn't depend on how far the
    // form is scrolled now.
    const int dateTop =
        form()->section(Section::date)->mapTo(step->scrollArea()->widget(), QPoint()).y();
    EXPECT_GT(step->scrollArea()->verticalScrollBar()->value(), 0);
    // The section lands a little below the upper edge, by 8 percent of the visible height: 32
    // pixels for a view 400 high. The target is capped at the end of the scroll range, since a
    // field near the bottom can't be brought up that far.
    EXPECT_EQ(step->scrollArea()->verticalScrollBar()->value(),
              std::min(step->scrollArea()->verticalScrollBar()->maximum(),
                       dateTop -
                           static_cast<int>(0.08 * step->scrollArea()->viewport()->height())));

    // Choosing a category clears its message at once.
    click(chip(Section::category, "Fuel"));
    EXPECT_TRUE(form()->errorLabel(Section::category)->isHidden());

    // Letters in the tax alone: the first sentence only, and nothing scrolls.
    type(form()->dateField(), "1/1/2025");
    // The category is not passed, because its chip was already chosen above.
    complete("Petrol");
    type(form()->taxField(), "abc");
    step->scrollArea()->verticalScrollBar()->setValue(0);
    click(form()->saveButton());
    dialog = step->openDialog();
    ASSERT_TRUE(dialog);
    // An unreadable tax blocks the save but is not a missing field, so the dialog has no list and
    // there is no section to scroll to.
    EXPECT_FALSE(dialog->findChild<QLabel *>("missing"));
    EXPECT_EQ(form()->taxErrorLabel()->text(), "Invalid amount");
    dialog->accept();
    EXPECT_EQ(step->scrollArea()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(saved.isEmpty());
}

// Follows one save from the click to the next sample, once as an expense and once switched to
// income after a category was chosen.
TEST_F(DemoStep, ASaveShowsItsFourStepsThenTheSavedDialogAndHandsOnTheResult)
{
    struct Case
    {
        const char *file;
        bool switchToIncome;
    };
    const Case cases[] = {{"receipt_01.png", false}, {"receipt_01.png", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.switchToIncome);
        picked.clear();
        saved.clear();
        open({sample(c.file), sample("receipt_06.png")});
        ASSERT_TRUE(loaded());
        // receipt_06 is the other sample; the draw may give either first.
        const bool fuel = picked.front().imageAssetPath.endsWith("receipt_01.png");
        // The repeated item must reach the result twice, as duplicates are kept.
        complete("Petrol, Petrol", "Fuel");
        if (c.switchToIncome)
            click(form()->typeToggle()->optionCard(1));
        type(form()->notesField(), "paid cash");
        // An empty tax passes the checks and is saved as 0.
        form()->taxField()->clear();

        QElapsedTimer clock;
        clock.start();
        QList<std::pair<shell::SaveStep, qint64>> steps;
        // Connected before the click so that the first step is caught, with the time of each step
        // for the check of the pauses below.
        QObject::connect(step, &DemoReceiptStep::saveStepShown, step,
                         [&](shell::SaveStep s) { steps.append({s, clock.elapsed()}); });
        click(form()->saveButton());
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<review::SavedDialog *>(step->openDialog()); }));
        ASSERT_EQ(steps.size(), 4);
        const shell::SaveStep order[] = {shell::SaveStep::checkingDuplicates,
                                         shell::SaveStep::writingToSheet,
                                         shell::SaveStep::updatingLists, shell::SaveStep::movingFile};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(steps[i].first, order[i]);
            if (i > 0) {
                // The pause is 40 ms; 5 ms less is accepted because timers and the clock don't
                // agree exactly.
                EXPECT_GE(steps[i].second - steps[i - 1].second, timings.saveStep.count() - 5);
            }
        }
        // The progress dialog may already be deleted or just hidden; either is accepted, as long
        // as it isn't visible behind the saved dialog.
        EXPECT_FALSE(window->findChild<review::SaveProgressDialog *>() &&
                     window->findChild<review::SaveProgressDialog *>()->isVisible());
        // Nothing is clicked in the saved dialog: its short countdown runs out and the result is
        // handed on without help.
        ASSERT_TRUE(waitUntil([&] { return saved.size() == 1; }));

        const DemoReceiptResult &r = saved.front();
        EXPECT_EQ(r.type, c.switchToIncome ? DemoReceiptType::income : DemoReceiptType::expense);
        // The category chosen before the switch must not come through with an income.
        EXPECT_EQ(r.category, c.switchToIncome ? std::nullopt : std::optional<QString>("Fuel"));
        EXPECT_EQ(r.itemsText, "Petrol, Petrol");
        EXPECT_EQ(r.notes, "paid cash");
        EXPECT_EQ(r.taxAmount, 0);
        EXPECT_EQ(r.merchant, fuel ? "Riverside Fuel & Diesel" : "Statewide Energy");

        // The form is cleared and the next sample comes.
        EXPECT_TRUE(form()->notesField()->text().isEmpty());
        EXPECT_FALSE(step->category());
        // The second pick is the sample that follows the save, so the step goes on without being
        // asked.
        ASSERT_TRUE(waitUntil([&] { return picked.size() == 2 && !step->isLoading(); }));
    }
}

TEST_F(DemoStep, AnOwnPhotoIsReadForDatesAndPricesOnlyThenTheNoticeClosesItself)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("receipt.jpg");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(drawReceiptJpeg({"CORNER HARDWARE", "Date 05/03/2026", "Hammer 40.00",
                                    "TOTAL $45.90"}));
    }
    // Shared, because the services return the same picker for whichever source is asked for.
    auto picker = std::make_shared<ScriptedPicker>(path);
    int crops = 0;
    DemoOwnPhotoServices services;
    services.picker = [picker](DemoPhotoSource) { return picker; };
    // Stands in for the crop screen by returning the bytes unchanged, and counts how often it was
    // reached.
    services.crop = [&crops](QWidget *, QByteArray bytes) -> QCoro::Task<std::optional<QByteArray>> {
        ++crops;
        co_return bytes;
    };
    // With the cloud refusing, the dates and prices below must come from the local program.
    services.ocr.cloudCall = &refusingCloud;
    // A generous limit for a slow machine; the 250 seconds given to the task are longer, so the
    // program's own limit is reached first.
    services.ocr.localTimings.programBound = 240s;
    services.ocr.log = [](const QString &) {};
    open({sample("receipt_01.png")}, QSize(900, 900), services);
    ASSERT_TRUE(loaded());
    // Set after the expense sample has loaded, so the income seen after the photo shows that the
    // type is asked for again.
    wanted = DemoReceiptType::income;
    step->setInputs(inputs({}));

    std::optional<int> noticeStart;
    // The notice counts down and closes itself while the task runs, so its starting value is
    // caught when it opens.
    QObject::connect(step, &DemoReceiptStep::dialogOpened, step, [&](shell::AppDialog *d) {
        if (auto *notice = qobject_cast<MerchantNotDetectedNotice *>(d)) {
            noticeStart = notice->secondsLeft();
            EXPECT_EQ(notice->windowTitle(), "Merchant not detected");
        }
    });
    loadingChanges.clear();
    runTask(step->useOwnPhoto(DemoPhotoSource::gallery), 250s);
    EXPECT_EQ(crops, 1);
    // One load, begun and ended, with nothing left showing.
    EXPECT_EQ(loadingChanges, (QList<bool>{true, false}));
    EXPECT_TRUE(step->showsOwnPhoto());
    EXPECT_FALSE(step->currentSample());
    EXPECT_EQ(step->type(), DemoReceiptType::income);
    EXPECT_TRUE(form()->merchantField()->text().isEmpty());
    // The date is printed with leading zeros and arrives in the form's own style without them.
    EXPECT_EQ(form()->dateField()->text(), "5/3/2026");
    // The amount is the total, not the item's 40.00, and its tax is 45.90 / 11 = 4.17.
    EXPECT_EQ(form()->amountField()->text(), "45.90");
    EXPECT_EQ(form()->taxField()->text(), "4.17");
    EXPECT_TRUE(form()->chips(Section::items).isEmpty());
    EXPECT_EQ(noticeStart, 10);
    EXPECT_FALSE(window->findChild<MerchantNotDetectedNotice *>() &&
                 window->findChild<MerchantNotDetectedNotice *>()->isVisible());
    // The photo does show a merchant's name, yet no box for it may be offered in the viewer.
    for (const intake::OcrCandidate &c : step->viewer()->candidates())
        EXPECT_NE(c.kind, intake::OcrCandidateKind::merchant);
    EXPECT_TRUE(picked.size() == 1) << "an own photo uses up no sample";

    // A photo with neither a date nor a price: both fields and the tax stay empty, and the
    // notice still comes.
    const QString plain = folder.filePath("plain.jpg");
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(drawReceiptJpeg({"THANK YOU", "PLEASE COME AGAIN"}));
    }
    services.picker = [plain](DemoPhotoSource) { return std::make_shared<ScriptedPicker>(plain); };
    picked.clear();
    // Cleared so that the value seen by the first notice can't pass for the second.
    noticeStart.reset();
    open({sample("receipt_01.png")}, QSize(900, 900), services);
    ASSERT_TRUE(loaded());
    QObject::connect(step, &DemoReceiptStep::dialogOpened, step, [&](shell::AppDialog *d) {
        if (auto *notice = qobject_cast<MerchantNotDetectedNotice *>(d))
            noticeStart = notice->secondsLeft();
    });
    runTask(step->useOwnPhoto(DemoPhotoSource::camera), 250s);
    EXPECT_TRUE(step->showsOwnPhoto());
    EXPECT_TRUE(form()->merchantField()->text().isEmpty());
    EXPECT_TRUE(form()->dateField()->text().isEmpty());
    EXPECT_TRUE(form()->amountField()->text().isEmpty());
    EXPECT_TRUE(form()->taxField()->text().isEmpty());
    EXPECT_EQ(noticeStart, 10);
}

// Each case stops at a different point: before a photo is chosen, at the crop screen, and during
// reading. In all three the sample and the typed notes have to survive.
TEST_F(DemoStep, ACancelledOrUnreadablePhotoLeavesTheFormAsItWas)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("receipt.jpg");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(drawReceiptJpeg({"TOTAL 9.50"}));
    }
    const struct
    {
        const char *name;
        bool photoChosen;
        bool cropped;
        bool ocrWorks;
        bool loadingShown;
    } cases[] = {
        {"picker cancelled", false, true, true, false},
        {"crop screen left", true, false, true, false},
        {"OCR failed", true, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file exists in each case, so a cancel comes from the picker having no path and not
        // from a missing photo.
        auto picker = std::make_shared<ScriptedPicker>(c.photoChosen ? std::optional(path)
                                                                     : std::nullopt);
        DemoOwnPhotoServices services;
        services.picker = [picker](DemoPhotoSource) { return picker; };
        const bool cropped = c.cropped;
        services.crop = [cropped](QWidget *, QByteArray b) -> QCoro::Task<std::optional<QByteArray>> {
            if (!cropped)
                co_return std::nullopt;
            co_return b;
        };
        services.ocr.cloudCall = &refusingCloud;
        services.ocr.log = [](const QString &) {};
        // A program path that doesn't exist makes the local reading fail as well, and with the
        // cloud refusing too, no engine is left.
        if (!c.ocrWorks)
            services.ocr.localProgram.programPath = folder.filePath("no-such-ocr-program");
        picked.clear();
        open({sample("receipt_06.png")}, QSize(900, 900), services);
        ASSERT_TRUE(loaded());
        // The sample doesn't bring this text, so finding it again shows that the form was neither
        // cleared nor refilled.
        type(form()->notesField(), "kept");
        loadingChanges.clear();
        runTask(step->useOwnPhoto(DemoPhotoSource::camera), 60s);
        EXPECT_EQ(picker->asked, 1);
        // Loading starts after the crop, so leaving the picker or the crop screen shows no loading
        // view.
        EXPECT_EQ(!loadingChanges.isEmpty(), c.loadingShown);
        EXPECT_FALSE(step->isLoading());
        EXPECT_FALSE(step->showsOwnPhoto());
        EXPECT_EQ(form()->merchantField()->text(), "Statewide Energy");
        EXPECT_EQ(form()->notesField()->text(), "kept");
        auto *snack = window->findChild<shell::SnackMessage *>();
        if (!c.ocrWorks) {
            ASSERT_TRUE(snack);
            // The start alone is compared, since the reason after the colon comes from the failed
            // reading.
            EXPECT_TRUE(snack->text().startsWith("Couldn't read that receipt: ")) << snack->text().toStdString();
        }
    }
}

// Checks both ways out of the notice: one runs down with short ticks, the other is closed by its
// button.
TEST(MerchantNotice, CountsDownToOneThenClosesItselfOrClosesOnContinue)
{
    MerchantNotDetectedNotice notice(nullptr, kMerchantNotDetectedTitle,
                                     kMerchantNotDetectedMessage, 10, 20ms);
    std::vector<QString> lines;
    QObject::connect(&notice, &QDialog::finished, &notice, [&] { lines.push_back("closed"); });
    QLabel *countdown = notice.findChild<QLabel *>("noticeCountdown");
    ASSERT_TRUE(countdown);
    EXPECT_EQ(countdown->text(), "Continuing in 10 s…");
    notice.open();
    ASSERT_TRUE(waitUntil([&] { return notice.secondsLeft() == 7; }));
    EXPECT_EQ(countdown->text(), "Continuing in 7 s…");
    ASSERT_TRUE(waitUntil([&] { return !lines.empty(); }));
    // The notice closes on the tick after 1, so a count of 0 is not shown.
    EXPECT_EQ(notice.secondsLeft(), 1);
    EXPECT_FALSE(notice.timerRunning());

    // With a tick of one hour the countdown can't move during the test, so the closing must come
    // from the button and the count must still be 10.
    MerchantNotDetectedNotice early(nullptr, kMerchantNotDetectedTitle,
                                    kMerchantNotDetectedMessage, 10, 1h);
    early.open();
    EXPECT_TRUE(early.timerRunning());
    QTest::mouseClick(early.continueButton(), Qt::LeftButton);
    EXPECT_FALSE(early.isVisible());
    // The timer has to stop with the dialog, or a later tick would act on a notice that is already
    // closed.
    EXPECT_FALSE(early.timerRunning());
    EXPECT_EQ(early.secondsLeft(), 10);
}
