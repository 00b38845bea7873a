/*
 * Carries method calls from named channels to the handlers registered for them, within one
 * process. A channel finds its messenger at each use, either the one it was given or the current
 * default, and the messenger looks up the handler by channel name and awaits it. Failures are
 * thrown inside the coroutines and so reach the caller where it awaits the task.
 */
#include "viewhost/MethodChannel.h"

namespace viewhost {

namespace {
// The guarded pointer reads as null once the messenger is deleted; the slot does not own it.
QPointer<BinaryMessenger> &defaultSlot()
{
    static QPointer<BinaryMessenger> slot;
    return slot;
}
} // namespace

PlatformException::PlatformException(QString code, QString message, QVariant details)
    : m_code(std::move(code)), m_message(std::move(message)), m_details(std::move(details)),
      m_what(QStringLiteral("PlatformException(%1, %2)").arg(m_code, m_message).toStdString())
{
}

MissingPluginException::MissingPluginException(QString channel, QString method)
    : m_channel(std::move(channel)), m_method(std::move(method)),
      m_what(QStringLiteral("MissingPluginException(No implementation found for method %1 on "
                            "channel %2)")
                 .arg(m_method, m_channel)
                 .toStdString())
{
}

BinaryMessenger::BinaryMessenger(QObject *parent) : QObject(parent) {}

BinaryMessenger::~BinaryMessenger()
{
    // Done before the handlers are destroyed, so nothing they release can still find this
    // messenger as the default.
    if (defaultSlot() == this)
        defaultSlot() = nullptr;
}

void BinaryMessenger::setHandler(const QString &channel, MethodHandler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

void BinaryMessenger::removeHandler(const QString &channel) { m_handlers.remove(channel); }

bool BinaryMessenger::hasHandler(const QString &channel) const
{
    return m_handlers.contains(channel);
}

QCoro::Task<QVariant> BinaryMessenger::send(QString channel, MethodCall call)
{
    // Copy the handler: it may be replaced while the call is suspended.
    const auto it = m_handlers.constFind(channel);
    if (it == m_handlers.constEnd())
        throw MissingPluginException(channel, call.method);
    // A lambda coroutine reads its captures from the function object, so this copy must live in
    // the frame until the handler finishes.
    MethodHandler handler = it.value();
    // Kept because call is moved into the handler and the catch below still needs the name.
    const QString method = call.method;
    try {
        co_return co_await handler(std::move(call));
    } catch (const NotImplemented &) {
        throw MissingPluginException(channel, method);
    }
}

BinaryMessenger *BinaryMessenger::defaultMessenger() { return defaultSlot(); }

void BinaryMessenger::setDefaultMessenger(BinaryMessenger *messenger)
{
    defaultSlot() = messenger;
}

ScopedDefaultMessenger::ScopedDefaultMessenger(BinaryMessenger *messenger)
    : m_previous(BinaryMessenger::defaultMessenger())
{
    BinaryMessenger::setDefaultMessenger(messenger);
}

ScopedDefaultMessenger::~ScopedDefaultMessenger()
{
    // Gives null if the earlier messenger was deleted meanwhile. Nested scopes must end in reverse
    // order to restore the right one.
    BinaryMessenger::setDefaultMessenger(m_previous);
}

MethodChannel::MethodChannel(QString name, BinaryMessenger *messenger)
    : m_name(std::move(name)), m_messenger(messenger), m_explicitMessenger(messenger != nullptr)
{
}

BinaryMessenger *MethodChannel::messenger() const
{
    // A channel given its own messenger never falls back to the default, even after that messenger
    // is gone.
    return m_explicitMessenger ? m_messenger.data() : BinaryMessenger::defaultMessenger();
}

void MethodChannel::setMethodCallHandler(MethodHandler handler)
{
    // Without a messenger the handler is dropped, not kept for a later one.
    if (auto *m = messenger())
        m->setHandler(m_name, std::move(handler));
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const
{
    BinaryMessenger *m = messenger();
    if (!m)
        throw MissingPluginException(m_name, method);
    // Built before the await: GCC 12 destroys a braced temporary inside co_await twice.
    MethodCall call{std::move(method), std::move(arguments)};
    co_return co_await m->send(m_name, std::move(call));
}

} // namespace viewhost
