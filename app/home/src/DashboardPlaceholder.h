#pragma once

#include "home/HomeDestinations.h"

namespace home {

// The dashboard's place until its screen lands: the placeholder with the cashbook export's
// "Share / Download Cashbook" button for the current financial year.
QWidget *dashboardPlaceholder(const HomeContext &context, PageClose close);

} // namespace home
