#include "workspace/ProductBanner.h"

#include <shell/BuildConfig.h>

namespace workspace {

namespace {

QString quotedForFormula(QString text)
{
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString productSite()
{
    return QString::fromUtf8(shell::buildconfig::kProductWebsite);
}

QString productSiteLinkFormula()
{
    return QStringLiteral("=HYPERLINK(") + quotedForFormula(productSite()) + QLatin1Char(',')
           + quotedForFormula(kProductName) + QLatin1Char(')');
}

} // namespace workspace
