#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <crashreport/Types.h>

#include <chrono>
#include <functional>

namespace viewhost {
class ModuleHost;
}

namespace shell {

struct CloudProjectOptions;

// Builds the root view (the router-driven application view) inside the app-wide provider scope.
using RootViewBuilder = std::function<QWidget *(QWidget *scope)>;

// The module's entry. In this order: the app locale, the start line "App started: version
// <version>" in the diagnostics log, the toolkit and uncaught error hooks, then (not awaited) the
// crash-report client, which runs runApplication. Returns 0 when started, 1 without a view to fill.
int mainEntry(viewhost::ModuleHost *host, RootViewBuilder buildRoot);

// The program speaks English (United States) only: this sets it as the default locale and the
// view's, so dates, numbers and the date picker (weeks from Sunday) never follow the system's
// language. Done first at start, before any widget of the module is made.
void applyAppLocale(QWidget *view);

// Initialises the cloud project's default app and waits for it, then applies the app theme and
// fills view with the app-wide provider scope (default retry policy) holding the root view. A
// failed initialisation is not caught here: it ends the run without a root page and reaches the
// uncaught error hook.
QCoro::Task<void> runApplication(QPointer<QWidget> view, RootViewBuilder buildRoot);

// The crash-report client's settings: only the address, from the build settings.
crashreport::Options crashReportingOptions();
// The cloud project's options, from the build settings.
CloudProjectOptions cloudProjectOptions();

// How long shut-down waits for the log's last entries to reach the disk.
inline constexpr std::chrono::milliseconds kShutdownLogDrain{2000};

} // namespace shell
