#pragma once

#include <QString>

namespace workspace::propertykeys {

// Every file-property key the workspace reads or writes. Values are texts; truth values are
// "true" and "false". The keys are exact and case-sensitive: they are stored on the user's files.

// Markers that let a spreadsheet be found again wherever the user moved it.
inline const QString kRoot = QStringLiteral("kqrpRoot");
inline const QString kReferenceLists = QStringLiteral("kqrpReferenceLists");
inline const QString kLogbook = QStringLiteral("kqrpLogbook");
inline const QString kCashbookExportFy = QStringLiteral("kqrpCashbookExportFy");
inline const QString kUploadMarker = QStringLiteral("kqrpUploadMarker");
// One build of a cashbook export (a UUID): a retry finds the spreadsheet an earlier, failed
// build of the same year made, unless the user has trashed it.
inline const QString kCashbookExportAttempt = QStringLiteral("kqrpCashbookExportAttempt");

// The vehicle logbook's distance unit ("miles" or "kilometres").
inline const QString kLogbookUnit = QStringLiteral("kqrpLogbookUnit");

// The business and regional settings (on the Reference Lists spreadsheet; older projects kept
// them on the ledger).
inline const QString kBusinessName = QStringLiteral("kqrpBizName");
inline const QString kDateFormat = QStringLiteral("kqrpDateFormat");
inline const QString kFyStartMonth = QStringLiteral("kqrpFyStartMonth");
inline const QString kCurrency = QStringLiteral("kqrpCurrency");
inline const QString kTaxName = QStringLiteral("kqrpTaxName");
inline const QString kTaxInclusive = QStringLiteral("kqrpTaxInclusive");
inline const QString kTaxRate = QStringLiteral("kqrpTaxRate");
inline const QString kBusinessNumberLabel = QStringLiteral("kqrpBizNumLabel");

// The cashbook export options.
inline const QString kCashbookShape = QStringLiteral("kqcbShape");
inline const QString kCashbookHyperlink = QStringLiteral("kqcbHyperlink");
inline const QString kCashbookIncludeTax = QStringLiteral("kqcbIncludeTax");
inline const QString kCashbookTaxSummaryColumns = QStringLiteral("kqcbTaxSummaryCols");

// The e-mail import's filter.
inline const QString kEmailFileTypes = QStringLiteral("kqefFileTypes");
inline const QString kEmailKeywords = QStringLiteral("kqefKeywords");

inline const QString kTrue = QStringLiteral("true");
inline const QString kFalse = QStringLiteral("false");

} // namespace workspace::propertykeys
