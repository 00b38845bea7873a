/*
 * Checks how the reduced-motion choice is made and what it does to animation. A desktop value,
 * when present, overrides the app's own flag, and the result decides both animationDuration and
 * whether PressAnimator glides or jumps. The two settings outlive a single test, so tests that
 * change them hold a MotionReset.
 */
#include "shell/theme/Motion.h"
#include "shell/theme/PressAnimator.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QDBusVariant>

using namespace shell;

namespace {
// Puts both settings back when it goes out of scope, which also covers a test that an ASSERT ends
// early.
struct MotionReset
{
    ~MotionReset()
    {
        MotionSettings::instance().setDesktopReducedMotion(std::nullopt);
        setReducedMotion(false);
    }
};
} // namespace

TEST(Motion, DesktopSettingWinsOverTheAppsOwn)
{
    MotionReset reset;
    EXPECT_FALSE(reducedMotion());
    EXPECT_EQ(animationDuration(220), 220);
    setReducedMotion(true);
    EXPECT_TRUE(reducedMotion());
    EXPECT_EQ(animationDuration(220), 0);
    // A desktop value of false is still a value and beats the app's true; only nullopt lets the
    // app's flag count again.
    MotionSettings::instance().setDesktopReducedMotion(false);
    EXPECT_FALSE(reducedMotion());
    MotionSettings::instance().setDesktopReducedMotion(std::nullopt);
    EXPECT_TRUE(reducedMotion());
}

TEST(Motion, PortalValues)
{
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");
    // The meaning is inverted: animations enabled = false gives reduced motion = true.
    EXPECT_EQ(reducedMotionFromPortal(gnome, QStringLiteral("enable-animations"), false), true);
    EXPECT_EQ(reducedMotionFromPortal(gnome, QStringLiteral("enable-animations"), true), false);
    // The portal wraps values in variants.
    const QVariant wrapped = QVariant::fromValue(QDBusVariant(QVariant(false)));
    EXPECT_EQ(reducedMotionFromPortal(gnome, QStringLiteral("enable-animations"), wrapped), true);
    EXPECT_EQ(reducedMotionFromPortal(kde, QStringLiteral("AnimationDurationFactor"), 0.0), true);
    EXPECT_EQ(reducedMotionFromPortal(kde, QStringLiteral("AnimationDurationFactor"), 0.5), false);
    EXPECT_EQ(reducedMotionFromPortal(gnome, QStringLiteral("font-name"), QStringLiteral("x")),
              std::nullopt);
    // A known key with a value of the wrong type gives no answer, rather than being read as true
    // or false.
    EXPECT_EQ(
        reducedMotionFromPortal(gnome, QStringLiteral("enable-animations"), QStringLiteral("yes")),
        std::nullopt);
}

TEST(Motion, PressScaleAnimatesUnlessMotionIsReduced)
{
    MotionReset reset;
    PressAnimator press;
    press.setPressed(true);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return press.scale() == PressAnimator::pressedScale; }));
    press.setPressed(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return press.scale() == 1.0; }));

    setReducedMotion(true);
    press.setPressed(true);
    // No waiting here: with motion reduced the scale must be at its end value as soon as
    // setPressed returns.
    EXPECT_DOUBLE_EQ(press.scale(), PressAnimator::pressedScale);
    press.setPressed(false);
    EXPECT_DOUBLE_EQ(press.scale(), 1.0);
}
