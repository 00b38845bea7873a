#include "crashreport/Scope.h"

namespace crashreport {

void Scope::addBreadcrumb(Breadcrumb breadcrumb, int limit)
{
    if (limit <= 0)
        return;
    if (!breadcrumb.timestamp.isValid())
        breadcrumb.timestamp = QDateTime::currentDateTimeUtc();
    // A bounded ring: the oldest entries make room for the newest.
    while (m_breadcrumbs.size() >= limit)
        m_breadcrumbs.removeFirst();
    m_breadcrumbs.append(std::move(breadcrumb));
}

} // namespace crashreport
