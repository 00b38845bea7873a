#pragma once

#include "viewhost/Export.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <string>

namespace viewhost {

// One call on a channel: the method name and its arguments (maps, lists and scalars).
struct MethodCall
{
    QString method;
    QVariant arguments;

    // The argument map's value for key, or an invalid QVariant.
    QVariant argument(const QString &key) const { return arguments.toMap().value(key); }
};

// A failure a handler reports to its caller, carried across the channel unchanged.
class VIEWHOST_EXPORT PlatformException : public std::exception
{
public:
    PlatformException(QString code, QString message = {}, QVariant details = {});

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QVariant &details() const { return m_details; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
    std::string m_what;
};

// The channel has no handler, or the handler does not know the method.
class VIEWHOST_EXPORT MissingPluginException : public std::exception
{
public:
    MissingPluginException(QString channel, QString method);

    const QString &channel() const { return m_channel; }
    const QString &method() const { return m_method; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_channel;
    QString m_method;
    std::string m_what;
};

// Thrown by a handler for a method it does not implement; callers see MissingPluginException.
class VIEWHOST_EXPORT NotImplemented : public std::exception
{
public:
    const char *what() const noexcept override { return "not implemented"; }
};

using MethodHandler = std::function<QCoro::Task<QVariant>(MethodCall)>;

// The in-process message hub: channel name -> handler. The running engine owns one and makes it
// the default; tests make their own and install it with ScopedDefaultMessenger.
class VIEWHOST_EXPORT BinaryMessenger : public QObject
{
    Q_OBJECT
public:
    explicit BinaryMessenger(QObject *parent = nullptr);
    ~BinaryMessenger() override;

    void setHandler(const QString &channel, MethodHandler handler);
    void removeHandler(const QString &channel);
    bool hasHandler(const QString &channel) const;

    // Delivers a call; throws MissingPluginException when nobody answers the channel.
    QCoro::Task<QVariant> send(QString channel, MethodCall call);

    // The messenger channels use when none is given; null when no engine runs.
    static BinaryMessenger *defaultMessenger();
    static void setDefaultMessenger(BinaryMessenger *messenger);

private:
    QHash<QString, MethodHandler> m_handlers;
};

// Makes a messenger the default for the life of this object, then puts the old one back.
class VIEWHOST_EXPORT ScopedDefaultMessenger
{
public:
    explicit ScopedDefaultMessenger(BinaryMessenger *messenger);
    ~ScopedDefaultMessenger();
    ScopedDefaultMessenger(const ScopedDefaultMessenger &) = delete;
    ScopedDefaultMessenger &operator=(const ScopedDefaultMessenger &) = delete;

private:
    QPointer<BinaryMessenger> m_previous;
};

// A named method channel. Handlers are coroutines; failures travel as exceptions.
class VIEWHOST_EXPORT MethodChannel
{
public:
    explicit MethodChannel(QString name, BinaryMessenger *messenger = nullptr);

    const QString &name() const { return m_name; }

    // Installs (or, with an empty function, removes) the handler of this channel.
    void setMethodCallHandler(MethodHandler handler);

    // Calls the other side. Throws MissingPluginException, PlatformException or whatever the
    // handler threw.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;

private:
    BinaryMessenger *messenger() const;

    QString m_name;
    QPointer<BinaryMessenger> m_messenger;
    bool m_explicitMessenger = false;
};

} // namespace viewhost
