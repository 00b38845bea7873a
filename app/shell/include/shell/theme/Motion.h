#pragma once

// Reduced motion: when set, every animation of the application runs with duration 0. The
// desktop's own setting decides where the desktop publishes one (GNOME's enable-animations or
// KDE's animation speed through the settings portal); otherwise the application's own setting.

#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <optional>

namespace shell {

class MotionSettings : public QObject
{
    Q_OBJECT
public:
    static MotionSettings &instance();

    bool reducedMotion() const;
    // The application's own setting, used while the desktop says nothing.
    bool appReducedMotion() const { return m_app; }
    void setAppReducedMotion(bool reduced);
    // What the desktop said; none when it publishes nothing (or has not answered yet).
    std::optional<bool> desktopReducedMotion() const { return m_desktop; }
    void setDesktopReducedMotion(std::optional<bool> reduced);

    // Asks the desktop's settings portal (asynchronously) and follows its changes.
    void watchDesktop();

signals:
    void reducedMotionChanged(bool reduced);

private:
    MotionSettings() = default;
    void readPortalKey(const QString &ns, const QString &key);
    Q_SLOT void onPortalSettingChanged(const QDBusMessage &message);

    bool m_app = false;
    std::optional<bool> m_desktop;
    bool m_watching = false;
};

bool reducedMotion();
// Sets the application's own reduced-motion setting.
void setReducedMotion(bool reduced);
// The duration to give an animation: 0 under reduced motion.
int animationDuration(int milliseconds);

// Interprets one portal value: GNOME's enable-animations (bool) or KDE's
// AnimationDurationFactor (double, 0 = no animation). None when the value says nothing.
std::optional<bool> reducedMotionFromPortal(const QString &ns, const QString &key,
                                            const QVariant &value);

} // namespace shell
