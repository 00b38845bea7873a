/*
 * Drives the small form and progress widgets with simulated mouse and key events and checks what
 * they report and show. The toggle and the chip report a wish through their callback and change
 * only when the test, acting as owner, sets the new value. Animated values are awaited with
 * waitUntil, or jump when reduced motion is on. The pure helpers behind labels, step states and
 * the halo are checked by tables and single values.
 */
#include "shell/theme/Motion.h"
#include "shell/theme/PressAnimator.h"
#include "shell/widgets/FormParts.h"
#include "shell/widgets/PressableCard.h"
#include "shell/widgets/ProgressStepRow.h"
#include "shell/widgets/PulseHalo.h"
#include "shell/widgets/SelectableChip.h"
#include "shell/widgets/TwoOptionToggle.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace shell;

namespace {
// In the widget's own coordinates, which is what the QTest mouse functions expect.
QPoint centreOf(QWidget *w)
{
    return w->rect().center();
}
} // namespace

TEST(TwoOptionToggle, ReportsTheTappedOptionAndShowsTheGivenValue)
{
    std::vector<QVariant> reported;
    TwoOptionToggle toggle({QStringLiteral("Quote"), QStringLiteral("quote"), {}},
                           {QStringLiteral("Invoice"), QStringLiteral("invoice"), {}},
                           QStringLiteral("neither"),
                           [&](const QVariant &v) { reported.push_back(v); });
    toggle.resize(300, 40);
    toggle.show();
    // A value equal to neither option selects the first.
    EXPECT_FALSE(toggle.secondSelected());
    EXPECT_DOUBLE_EQ(toggle.thumbPosition(), 0.0);
    // Both taps are reported, yet the value stays as it was: the callback only records, and nobody
    // calls setValue until later.
    QTest::mouseClick(toggle.optionCard(1), Qt::LeftButton, {}, centreOf(toggle.optionCard(1)));
    QTest::mouseClick(toggle.optionCard(0), Qt::LeftButton, {}, centreOf(toggle.optionCard(0)));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0], QStringLiteral("invoice"));
    EXPECT_EQ(reported[1], QStringLiteral("quote"));
    // The toggle shows what its owner gives it; the thumb slides over.
    EXPECT_FALSE(toggle.secondSelected());
    toggle.setValue(QStringLiteral("invoice"));
    EXPECT_TRUE(toggle.secondSelected());
    // Exactly 1.0 is expected, so the slide has to finish on its end value and not merely come
    // near it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return toggle.thumbPosition() == 1.0; }));
    // Tapping the selected option still reports it.
    QTest::mouseClick(toggle.optionCard(1), Qt::LeftButton, {}, centreOf(toggle.optionCard(1)));
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[2], QStringLiteral("invoice"));
    // From the keyboard: Space on a focused option, arrows choose a side.
    toggle.optionCard(0)->setFocus();
    // The selected value is still invoice here. Space reports the focused option, quote, and Right
    // then reports the second side, which brings the count from 3 to 5.
    QTest::keyClick(toggle.optionCard(0), Qt::Key_Space);
    QTest::keyClick(toggle.optionCard(0), Qt::Key_Right);
    ASSERT_EQ(reported.size(), 5u);
    EXPECT_EQ(reported[3], QStringLiteral("quote"));
    EXPECT_EQ(reported[4], QStringLiteral("invoice"));
}

TEST(TwoOptionToggle, WithoutCallbackIgnoresTapsButShowsTheThumb)
{
    // This flag is shared by the whole process, so it is switched back at the end of the test.
    setReducedMotion(true);
    // The empty callback is what makes the toggle inert. The value true selects the second option,
    // On.
    auto *toggle = TwoOptionToggle::boolean(QStringLiteral("Off"), QStringLiteral("On"), true, {});
    toggle->resize(200, 40);
    toggle->show();
    EXPECT_FALSE(toggle->isInteractive());
    EXPECT_TRUE(toggle->secondSelected());
    EXPECT_DOUBLE_EQ(toggle->thumbPosition(), 1.0);
    EXPECT_FALSE(toggle->optionCard(0)->isTappable());
    QTest::mouseClick(toggle->optionCard(0), Qt::LeftButton, {}, centreOf(toggle->optionCard(0)));
    EXPECT_TRUE(toggle->secondSelected());
    // Under reduced motion the thumb jumps.
    toggle->setValue(false);
    EXPECT_DOUBLE_EQ(toggle->thumbPosition(), 0.0);
    // The factory returned a plain pointer and the toggle was given no parent, so the test deletes
    // it.
    delete toggle;
    setReducedMotion(false);
}

TEST(SelectableChip, TapReportsTheOppositeStateAndPressScales)
{
    std::vector<bool> reported;
    SelectableChip chip(QStringLiteral("Fuel"), false, [&](bool v) { reported.push_back(v); });
    chip.show();
    // Press and release are sent separately so that the pressed state in between can be seen.
    QTest::mousePress(&chip, Qt::LeftButton, {}, centreOf(&chip));
    EXPECT_TRUE(chip.isPressed());
    QTest::mouseRelease(&chip, Qt::LeftButton, {}, centreOf(&chip));
    EXPECT_FALSE(chip.isPressed());
    // The chip reports the opposite of its current state, here true for an unselected chip. Once
    // the owner has selected it, the same tap reports false.
    ASSERT_EQ(reported, std::vector<bool>{true});
    chip.setSelected(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return chip.selection() == 1.0; }));
    chip.setFocus();
    QTest::keyClick(&chip, Qt::Key_Space);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    // A press released outside the chip is no tap.
    QTest::mousePress(&chip, Qt::LeftButton, {}, centreOf(&chip));
    QTest::mouseRelease(&chip, Qt::LeftButton, {}, QPoint(-20, -20));
    // Still two reports: the release at (-20, -20) is beyond the chip's top left corner and
    // cancels the tap.
    EXPECT_EQ(reported.size(), 2u);
}

TEST(PressableCard, TapsAndScalesWhilePressedInertWithoutCallback)
{
    int taps = 0;
    PressableCard card(new QLabel(QStringLiteral("Open")), [&] { ++taps; });
    card.resize(200, 60);
    card.show();
    // The card exposes no scale of its own here, so the test reaches the animator as a child
    // object of the card.
    auto *press = card.findChild<PressAnimator *>();
    ASSERT_NE(press, nullptr);
    QTest::mousePress(&card, Qt::LeftButton, {}, centreOf(&card));
    EXPECT_TRUE(card.isPressed());
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return press->scale() == PressAnimator::pressedScale; }));
    QTest::mouseRelease(&card, Qt::LeftButton, {}, centreOf(&card));
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return press->scale() == 1.0; }));
    card.setFocus();
    QTest::keyClick(&card, Qt::Key_Return);
    EXPECT_EQ(taps, 2);

    // Taking the callback away from a live card must undo everything that made it tappable: clicks
    // no longer press it or count, and it leaves the focus chain.
    card.setOnTap({});
    QTest::mouseClick(&card, Qt::LeftButton, {}, centreOf(&card));
    EXPECT_FALSE(card.isPressed());
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(card.focusPolicy(), Qt::NoFocus);
}

TEST(FormParts, RequiredLabel)
{
    struct Case
    {
        const char *label;
        const char *text;
        bool required;
    };
    // Only a trailing space and asterisk together mark a required field, and both are cut off.
    // "Amount*" lacks the space and stays as it is, " *" is required with an empty text, and a
    // lone "*" is ordinary text.
    const Case cases[] = {
        {"Amount *", "Amount", true},
        {"Amount*", "Amount*", false},
        {"Amount", "Amount", false},
        {" *", "", true},
        {"*", "*", false},
        {"A <b> *", "A <b>", true},
    };
    for (const Case &c : cases) {
        const RequiredLabelParts parts = splitRequiredLabel(QString::fromUtf8(c.label));
        EXPECT_EQ(parts.text, QString::fromUtf8(c.text)) << c.label;
        EXPECT_EQ(parts.required, c.required) << c.label;
    }
    // The labels have no parent, so the unique_ptr owns them.
    std::unique_ptr<QLabel> required(requiredFieldLabel(QStringLiteral("A <b> *")));
    EXPECT_EQ(required->textFormat(), Qt::RichText);
    // The text is escaped; only the asterisk is marked up, in red.
    EXPECT_TRUE(required->text().startsWith(QStringLiteral("A &lt;b&gt;")));
    EXPECT_TRUE(required->text().contains(QStringLiteral("#f44336")));
    std::unique_ptr<QLabel> plain(requiredFieldLabel(QStringLiteral("Notes*")));
    // Without the marker the text is shown as plain text, so nothing in it can be taken for
    // markup.
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    EXPECT_EQ(plain->text(), QStringLiteral("Notes*"));
}

TEST(ProgressSteps, StatesFollowTheCurrentStep)
{
    EXPECT_EQ(stepStateFor(0, std::nullopt), StepState::pending);
    EXPECT_EQ(stepStateFor(3, std::nullopt), StepState::pending);
    // With step 1 current, index 0 is below it and done, 1 equals it and is in progress, and 2 is
    // above it and pending. Without a current step no index counts as done.
    EXPECT_EQ(stepStateFor(0, 1), StepState::done);
    EXPECT_EQ(stepStateFor(1, 1), StepState::inProgress);
    EXPECT_EQ(stepStateFor(2, 1), StepState::pending);

    ProgressStepList list({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    for (int i = 0; i < list.rowCount(); ++i)
        EXPECT_EQ(list.row(i)->state(), StepState::pending);
    list.setCurrentStep(2);
    EXPECT_EQ(list.row(0)->state(), StepState::done);
    EXPECT_EQ(list.row(1)->state(), StepState::done);
    EXPECT_EQ(list.row(2)->state(), StepState::inProgress);
    // Clearing the step also takes back rows that were done, so a list can be used again from the
    // start.
    list.setCurrentStep(std::nullopt);
    EXPECT_EQ(list.row(0)->state(), StepState::pending);
}

TEST(PulseHalo, GrowsAndFadesInTheFirstSeventyPerCent)
{
    EXPECT_DOUBLE_EQ(pulseHaloProgress(0.0), 0.0);
    // The movement is over at 0.7 of the cycle and progress stays at 1 for the remaining 0.3. The
    // comparison allows a tiny error because 0.7 has no exact binary value.
    EXPECT_NEAR(pulseHaloProgress(0.7), 1.0, 1e-9);
    EXPECT_NEAR(pulseHaloProgress(0.95), 1.0, 1e-9);
    const qreal mid = pulseHaloProgress(0.35);
    EXPECT_GT(mid, 0.5); // ease-out: past half way at half time
    EXPECT_LT(mid, 1.0);
    // Over one pulse the halo grows from 0.7 to 1.55 times its size while its opacity falls from
    // 0.32 to 0, so it is invisible by the time it rests.
    EXPECT_DOUBLE_EQ(pulseHaloScale(0), 0.7);
    EXPECT_DOUBLE_EQ(pulseHaloScale(1), 1.55);
    EXPECT_DOUBLE_EQ(pulseHaloOpacity(0), 0.32);
    EXPECT_DOUBLE_EQ(pulseHaloOpacity(1), 0.0);

    PulseHalo halo(new QLabel(QStringLiteral("→")), QSizeF(30, 30));
    EXPECT_FALSE(halo.isRunning());
    halo.setActive(true);
    EXPECT_TRUE(halo.isRunning());
    halo.setActive(false);
    EXPECT_FALSE(halo.isRunning());
    // Stopping also rewinds the halo instead of leaving it frozen part of the way.
    EXPECT_DOUBLE_EQ(halo.progress(), 0.0);
}
