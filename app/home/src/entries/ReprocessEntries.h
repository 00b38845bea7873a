#pragma once

// The saved-receipt screens opened from Home and the dashboard.

#include "home/HomeContext.h"
#include "home/HomeDestinations.h"

#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>

namespace home {

// Pushes the reprocess screen for the saved record read from `tab`; true when it saved or
// deleted (the caller reloads).
QCoro::Task<bool> openReprocessScreen(HomeContext context, workspace::ReceiptEntry record,
                                      QString tab);

QWidget *buildEditReceiptsPage(const HomeContext &context, PageClose close);
QWidget *buildRestoreDeletedPage(const HomeContext &context, PageClose close);

} // namespace home
