/*
 * Turns an exception, held by reference or by exception_ptr, into text for logs, and never throws
 * while doing so.
 */
#include "shell/Errors.h"

#include <viewhost/MethodChannel.h>

namespace shell {

QString errorText(const std::exception &error) noexcept
{
    try {
        // The specific types come before the what() fallback, which would otherwise answer for
        // them too.
        if (const auto *app = dynamic_cast<const AppError *>(&error))
            return app->text();
        if (const auto *platform = dynamic_cast<const viewhost::PlatformException *>(&error)) {
            // With code "io", a null message and no details, this gives "PlatformException(io,
            // null, null, null)".
            return QStringLiteral("PlatformException(%1, %2, %3, null)")
                .arg(platform->code(),
                     platform->message().isNull() ? QStringLiteral("null") : platform->message(),
                     platform->details().isValid() ? platform->details().toString()
                                                   : QStringLiteral("null"));
        }
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString errorText(const std::exception_ptr &error) noexcept
{
    if (!error)
        return QStringLiteral("null");
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it here lets the catch clauses
        // sort it by type.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace shell
