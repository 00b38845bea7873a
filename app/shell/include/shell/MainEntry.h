#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <crashreport/Types.h>

#include <chrono>

namespace viewhost {
class ModuleHost;
}

namespace shell {

struct CloudProjectOptions;

// The module's entry. In this order: the start line "App started: version <version>" in the
// diagnostics log, the toolkit and uncaught error hooks, then (not awaited) the crash-report
// client, which runs runApplication. Returns 0 when started, 1 without a view to fill.
int mainEntry(viewhost::ModuleHost *host);

// Initialises the cloud project's default app and waits for it, then fills view with the root
// page. A failed initialisation is not caught here: it ends the run without a root page and
// reaches the uncaught error hook.
QCoro::Task<void> runApplication(QPointer<QWidget> view);

// The crash-report client's settings: only the address, from the build settings.
crashreport::Options crashReportingOptions();
// The cloud project's options, from the build settings.
CloudProjectOptions cloudProjectOptions();

// How long shut-down waits for the log's last entries to reach the disk.
inline constexpr std::chrono::milliseconds kShutdownLogDrain{2000};

} // namespace shell
