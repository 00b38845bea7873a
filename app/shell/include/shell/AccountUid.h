#pragma once

#include <QString>

namespace shell {

// Whether a cloud account id may go into a file name or a document path: 1 to 128 characters,
// each a letter, digit, "-" or "_". Anything else could name another file or document.
bool isSafeAccountUid(const QString &uid);

} // namespace shell
