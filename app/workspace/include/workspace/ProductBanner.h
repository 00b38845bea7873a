#pragma once

// The texts of the banner above the tabs the program lays out for people to read (the cashbook
// export, the vehicle logbook): the product's name, a link to its web site and its tagline.

#include <QString>

namespace workspace {

inline const QString kProductName = QStringLiteral("Brindlecourt");
inline const QString kProductTagline = QStringLiteral(
    "Made with Brindlecourt: receipts read, filed in Google Drive and recorded for you.");

// The product's web site, without a trailing slash.
QString productSite();
// "=HYPERLINK("<site>","Brindlecourt")".
QString productSiteLinkFormula();

} // namespace workspace
