/*
 * Checks ids before they are put into request paths and quotes text for Drive search queries.
 */
#include "googleapis/Ids.h"

namespace googleapis {

namespace {

std::string describe(const QString &id)
{
    // Outside text can be long or odd; the message shows a bounded, escaped sample.
    QString sample = id.left(40);
    sample.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return "not a Drive id: \"" + sample.toStdString() + "\"";
}

} // namespace

InvalidIdError::InvalidIdError(const QString &id) : std::invalid_argument(describe(id)) {}

// Compares code units with ASCII ranges, so a letter such as 'é' is refused, as is an empty id.
bool isValidId(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                        || u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Returns its own argument, so the reference lives no longer than the id passed in.
const QString &checkedId(const QString &id)
{
    if (!isValidId(id))
        throw InvalidIdError(id);
    return id;
}

QString driveQueryString(const QString &text)
{
    QString escaped = text;
    // Backslashes go first; otherwise the one added before a quote would be doubled too. The text
    // it's becomes 'it\'s'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace googleapis
