/*
 * Supplies the product website's address and a sheet formula that links the product name to it.
 */
#include "workspace/ProductBanner.h"

#include "workspace/cashbook/CashbookExportLayout.h"

#include <shell/BuildConfig.h>

namespace workspace {

QString productSite()
{
    return QString::fromUtf8(shell::buildconfig::kProductWebsite);
}

QString productSiteLinkFormula()
{
    return hyperlinkFormula(productSite(), kProductName);
}

} // namespace workspace
