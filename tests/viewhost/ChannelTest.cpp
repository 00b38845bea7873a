/*
 * Checks that a call made on a MethodChannel reaches the handler set for the same channel name on
 * the same BinaryMessenger, and that its value or exception comes back. Calls are coroutines, so
 * runTask drives each one to its end and rethrows what it threw. The tests use messengers of their
 * own; the process-wide default is touched only in the last one, which expects it to be null
 * before and after.
 */
#include <viewhost/MethodChannel.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace viewhost;
using testsupport::runTask;

namespace {

TEST(MethodChannel, RoundTripCarriesArgumentsAndResult)
{
    BinaryMessenger messenger;
    MethodChannel server(QStringLiteral("test/echo"), &messenger);
    server.setMethodCallHandler([](MethodCall call) -> QCoro::Task<QVariant> {
        // Sends back the method's name and n + 1, so 41 must return as 42; an echo of the
        // arguments alone would not pass.
        co_return QVariantMap{{QStringLiteral("method"), call.method},
                              {QStringLiteral("n"), call.argument(QStringLiteral("n")).toInt() + 1}};
    });
    MethodChannel client(QStringLiteral("test/echo"), &messenger);
    const QVariantMap reply =
        runTask(client.invokeMethod(QStringLiteral("inc"), QVariantMap{{QStringLiteral("n"), 41}}))
            .toMap();
    EXPECT_EQ(reply.value(QStringLiteral("method")).toString(), QStringLiteral("inc"));
    EXPECT_EQ(reply.value(QStringLiteral("n")).toInt(), 42);
}

TEST(MethodChannel, MissingHandlerAndUnknownMethodRaiseMissingPlugin)
{
    BinaryMessenger messenger;
    MethodChannel client(QStringLiteral("test/none"), &messenger);
    EXPECT_THROW(runTask(client.invokeMethod(QStringLiteral("x"))), MissingPluginException);

    MethodChannel partial(QStringLiteral("test/partial"), &messenger);
    partial.setMethodCallHandler([](MethodCall) -> QCoro::Task<QVariant> {
        throw NotImplemented();
        // Not reached, but the co_return makes this lambda a coroutine, so the exception is held
        // in its task and thrown when that is awaited, not while the handler is being called.
        co_return QVariant();
    });
    try {
        runTask(partial.invokeMethod(QStringLiteral("later")));
        FAIL() << "expected MissingPluginException";
    } catch (const MissingPluginException &e) {
        // The caller sees NotImplemented as a MissingPluginException that names the channel and
        // method.
        EXPECT_EQ(e.channel(), QStringLiteral("test/partial"));
        EXPECT_EQ(e.method(), QStringLiteral("later"));
    }
}

TEST(MethodChannel, PlatformExceptionReachesTheCaller)
{
    BinaryMessenger messenger;
    MethodChannel channel(QStringLiteral("test/fail"), &messenger);
    channel.setMethodCallHandler([](MethodCall) -> QCoro::Task<QVariant> {
        throw PlatformException(QStringLiteral("unavailable"), QStringLiteral("store locked"));
        co_return QVariant();
    });
    try {
        runTask(channel.invokeMethod(QStringLiteral("read")));
        FAIL() << "expected PlatformException";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("unavailable"));
        EXPECT_EQ(e.message(), QStringLiteral("store locked"));
    }
}

TEST(MethodChannel, DefaultMessengerIsScoped)
{
    EXPECT_EQ(BinaryMessenger::defaultMessenger(), nullptr);
    MethodChannel unbound(QStringLiteral("test/default"));
    EXPECT_THROW(runTask(unbound.invokeMethod(QStringLiteral("x"))), MissingPluginException);
    BinaryMessenger messenger;
    {
        ScopedDefaultMessenger scope(&messenger);
        // Built without a messenger inside the scope, so it uses the default one set there.
        MethodChannel channel(QStringLiteral("test/default"));
        channel.setMethodCallHandler(
            [](MethodCall) -> QCoro::Task<QVariant> { co_return QStringLiteral("ok"); });
        EXPECT_EQ(runTask(channel.invokeMethod(QStringLiteral("x"))).toString(),
                  QStringLiteral("ok"));
    }
    EXPECT_EQ(BinaryMessenger::defaultMessenger(), nullptr);
}

} // namespace
