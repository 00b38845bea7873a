/*
 * Builds, checks and exchanges the address to which a user mails receipts. The store's methods
 * call cloud functions to read, change or test the part before the @, while inboundAddress() joins
 * that part to the domain set at build time. Replies are checked for shape before use, and an
 * unexpected one becomes an AppError naming the function.
 */
#include "intake/email/InboundAddress.h"

#include <shell/BuildConfig.h>
#include <shell/auth/AuthErrors.h>

#include <QRegularExpression>

namespace intake {

namespace {

using Json = nlohmann::ordered_json;

const InboundAddressTimings kTimings;

// The text field of a reply object, or a failure naming the function.
QString replyText(const std::optional<Json> &reply, const char *field, const QString &function)
{
    // The order matters: operator[] on a const JSON object must not be used with a missing key, so
    // contains() has to come before it.
    if (!reply || !reply->is_object() || !reply->contains(field) || !(*reply)[field].is_string())
        throw shell::AppError(QStringLiteral("Unexpected reply from %1.").arg(function));
    return QString::fromStdString((*reply)[field].get<std::string>());
}

} // namespace

QString addressChangeFailureMessage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const shell::AppError &e) {
        // The error's own message: its text form may begin with more than a type name (a
        // time-out's "TimeoutException after 0:00:25: "), where a split would land wrongly.
        return e.message();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // "Exception: name taken" becomes "name taken". Only the first colon splits, so later ones
        // stay in the message, and a text without a colon is returned whole.
        return colon < 0 ? text : text.mid(colon + 1).trimmed();
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

QString inboundMailDomain()
{
    return QString::fromUtf8(shell::buildconfig::kInboundMailDomain);
}

QString inboundAddress(const InboundReceiptAddress &address)
{
    return address.token + QLatin1Char('@') + inboundMailDomain();
}

bool followsInboundAddressRule(const QString &name)
{
    // One character at each end and 1 to 38 between them give lengths from 3 to 40: "a-b" passes,
    // while "ab" and "-ab" fail.
    static const QRegularExpression rule(QStringLiteral("^[a-z0-9][a-z0-9-]{1,38}[a-z0-9]$"));
    return rule.match(name).hasMatch();
}

QCoro::Task<InboundReceiptAddress> InboundReceiptStore::getAddress()
{
    if (!m_services.functions)
        throw shell::auth::NotSignedInError();
    const QString function = QStringLiteral("getInboundReceiptAddress");
    const std::optional<Json> reply =
        co_await m_services.functions->call(function, Json::object(), kTimings.call);
    co_return InboundReceiptAddress{replyText(reply, "token", function)};
}

QCoro::Task<InboundReceiptAddress> InboundReceiptStore::setAddress(QString name)
{
    if (!m_services.functions)
        throw shell::auth::NotSignedInError();
    const QString function = QStringLiteral("setInboundReceiptAddress");
    Json payload = Json::object();
    payload["token"] = name.toStdString();
    std::exception_ptr failure;
    try {
        const std::optional<Json> reply =
            co_await m_services.functions->call(function, payload, kTimings.call);
        co_return InboundReceiptAddress{replyText(reply, "token", function)};
    } catch (const shell::auth::CloudFunctionError &) {
        // These two types pass through unchanged so that callers can still tell them apart; other
        // failures are reduced to an AppError with a readable message.
        throw;
    } catch (const shell::auth::NotSignedInError &) {
        throw;
    } catch (...) {
        // An unexpected reply reported by replyText() also arrives here, and keeps its wording
        // because addressChangeFailureMessage() returns an AppError's own message.
        failure = std::current_exception();
    }
    throw shell::AppError(addressChangeFailureMessage(failure));
}

// A reply without a boolean "available" throws instead of counting as false, so a malformed answer
// is not mistaken for a name already taken.
QCoro::Task<bool> InboundReceiptStore::checkAddressAvailable(QString name)
{
    if (!m_services.functions)
        throw shell::auth::NotSignedInError();
    const QString function = QStringLiteral("checkInboundReceiptAddressAvailable");
    Json payload = Json::object();
    payload["token"] = name.toStdString();
    const std::optional<Json> reply =
        co_await m_services.functions->call(function, payload, kTimings.call);
    if (!reply || !reply->is_object() || !reply->contains("available")
        || !(*reply)["available"].is_boolean())
        throw shell::AppError(QStringLiteral("Unexpected reply from %1.").arg(function));
    co_return (*reply)["available"].get<bool>();
}

} // namespace intake
