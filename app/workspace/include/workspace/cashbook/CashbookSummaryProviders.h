#pragma once

// The dashboard's reads: the cashbook's year-tab names and one year's summary. Both follow the
// current workspace, its regional settings and the cashbook services (the demo pair in demo
// mode); invalidating a year's summary reads that year again. Both live while watched (a new
// visit of the dashboard reads again) and are read again after the writes that change them
// (shell/WriteRefresh.h).

#include "workspace/cashbook/CashbookSummary.h"

#include <state/Providers.h>

#include <QString>
#include <QStringList>

namespace workspace {

// The year-tab names of the cashbook, newest first; empty without a workspace.
extern const state::FutureProvider<QStringList> yearTabListProvider;

// The summary of the year tab named by the key; the empty summary without a workspace.
extern const state::Family<state::FutureProvider<CashbookSummary>, QString>
    cashbookSummaryProvider;

} // namespace workspace
