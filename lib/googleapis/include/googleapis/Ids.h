#pragma once

#include <QString>

#include <stdexcept>

namespace googleapis {

// An id that is not made of Drive's id alphabet (letters, digits, "-" and "_"). Such an id is
// never put into a query or a path, since it could change what the request means.
class InvalidIdError : public std::invalid_argument
{
public:
    explicit InvalidIdError(const QString &id);
};

bool isValidId(const QString &id);
// The id unchanged; throws InvalidIdError when it is empty or holds any other character.
const QString &checkedId(const QString &id);

// A text as a quoted string of the Drive query language: the backslash is escaped first, then
// the single quote, so that no text can end the string early.
QString driveQueryString(const QString &text);

} // namespace googleapis
