#pragma once

// Names of the cashbook's financial-year tabs. A year starting in January is named by its
// calendar year ("2024"); any other start month gives "FY" + start year + "-" + the end year's
// last two digits ("FY2024-25").

#include "shell/RegionConfig.h"

#include <QDate>
#include <QString>

namespace workspace {

// The tab that holds the entries of the financial year containing `date`.
QString yearTabName(const QDate &date, const shell::RegionConfig &config);

// The calendar year in which the financial year containing `date` started.
int financialYearStart(const QDate &date, int startMonth);

// Whether the whole title is a financial-year tab name: four digits, or FY dddd-dd.
bool isYearTabName(const QString &title);

// The start year of a year-tab name (the sort key of the tabs).
int yearTabKey(const QString &yearTabName);

// The first run of four digits in the title as a number, 0 when there is none.
int yearOfTabTitle(const QString &title);

} // namespace workspace
