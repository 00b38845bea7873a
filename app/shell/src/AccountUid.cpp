#include "shell/AccountUid.h"

namespace shell {

bool isSafeAccountUid(const QString &uid)
{
    if (uid.isEmpty() || uid.size() > 128)
        return false;
    for (const QChar c : uid) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                        || u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace shell
