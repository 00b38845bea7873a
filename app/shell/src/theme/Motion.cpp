/*
 * Decides whether motion is reduced, from a setting of the application and one read from the
 * desktop over D-Bus. watchDesktop subscribes to changes and then asks for the present values;
 * replies and signals both pass through reducedMotionFromPortal into the desktop setting. The free
 * functions at the end read and write the shared instance, and animationDuration turns the answer
 * into a duration of 0.
 */
#include "shell/theme/Motion.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace shell {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeNamespace = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");

QVariant unwrap(QVariant value)
{
    // The portal wraps values in one or two variants.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

MotionSettings &MotionSettings::instance()
{
    // Allocated once and never deleted, so it outlives objects that still use it while the program
    // shuts down.
    static MotionSettings *settings = new MotionSettings;
    return *settings;
}

// The desktop wins whenever it has a value: false from the desktop overrides true from the
// application.
bool MotionSettings::reducedMotion() const { return m_desktop.value_or(m_app); }

void MotionSettings::setAppReducedMotion(bool reduced)
{
    const bool before = reducedMotion();
    // Stored even while the desktop's value hides it; the signal goes out only if the combined
    // answer changes.
    m_app = reduced;
    if (reducedMotion() != before)
        emit reducedMotionChanged(reducedMotion());
}

void MotionSettings::setDesktopReducedMotion(std::optional<bool> reduced)
{
    const bool before = reducedMotion();
    m_desktop = reduced;
    if (reducedMotion() != before)
        emit reducedMotionChanged(reducedMotion());
}

void MotionSettings::watchDesktop()
{
    if (m_watching)
        return;
    m_watching = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the reads, so that a change made in between is not missed. The slot is
    // looked up by name at run time, so its name and argument must match this string.
    bus.connect(QString(), portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QDBusMessage)));
    readPortalKey(gnomeNamespace, gnomeKey);
    readPortalKey(kdeNamespace, kdeKey);
}

void MotionSettings::readPortalKey(const QString &ns, const QString &key)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, portalInterface,
                                       QStringLiteral("Read"));
    call << ns << key;
    // The call does not block. After 2 seconds without a reply it ends in an error, which leaves
    // the setting as it was.
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ns, key](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                    return;
                if (auto reduced = reducedMotionFromPortal(ns, key, reply.arguments().first()))
                    setDesktopReducedMotion(reduced);
            });
}

void MotionSettings::onPortalSettingChanged(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    if (args.size() < 3)
        return;
    if (auto reduced = reducedMotionFromPortal(args[0].toString(), args[1].toString(), args[2]))
        setDesktopReducedMotion(reduced);
}

std::optional<bool> reducedMotionFromPortal(const QString &ns, const QString &key,
                                            const QVariant &value)
{
    const QVariant plain = unwrap(value);
    // The key says that animations are on, so its value is turned round.
    if (ns == gnomeNamespace && key == gnomeKey && plain.typeId() == QMetaType::Bool)
        return !plain.toBool();
    if (ns == kdeNamespace && key == kdeKey) {
        bool ok = false;
        const double factor = plain.toDouble(&ok);
        if (ok)
            return factor <= 0.0;
    }
    // No statement about motion: both callers then keep the value they have.
    return std::nullopt;
}

bool reducedMotion() { return MotionSettings::instance().reducedMotion(); }

void setReducedMotion(bool reduced) { MotionSettings::instance().setAppReducedMotion(reduced); }

int animationDuration(int milliseconds) { return reducedMotion() ? 0 : milliseconds; }

} // namespace shell
