#pragma once

// The user's inbound address: a name the backend gives or the user chooses, "@", and the
// inbound mail domain (a build setting).

#include "intake/email/InboundReceipts.h"

#include <QString>

#include <chrono>
#include <exception>

namespace intake {

// The inbound mail domain of this build.
QString inboundMailDomain();
// token + "@" + the domain: what is shown, copied and written into the filter file.
QString inboundAddress(const InboundReceiptAddress &address);
// 3 to 40 characters; first and last a-z or 0-9; between them a-z, 0-9 or "-".
bool followsInboundAddressRule(const QString &name);

// What a failed address change says: an app error's own message; another failure's text after
// its first ":" ("FormatException: Unexpected end" gives "Unexpected end"), trimmed.
QString addressChangeFailureMessage(const std::exception_ptr &failure);

struct InboundAddressTimings
{
    // The bound of one call to the backend's address functions.
    std::chrono::milliseconds call{25000};
    // The pause after the last key before a name is checked.
    std::chrono::milliseconds checkDebounce{500};
};

} // namespace intake
