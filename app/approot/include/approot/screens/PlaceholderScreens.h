#pragma once

// Plain pages that hold the places of screens still to come: the demo, and the diagnostics
// page. Each shows its screen's title. The screens' own work replaces
// these builders one by one; the home screen is app/home's.

#include <intake/DiagnosticsServicesOf.h>
#include <state/Container.h>

class QWidget;

namespace shell {

// "/demo": the demo's place.
QWidget *buildDemoScreen(state::ProviderContainer &container);
// The diagnostics page opened on top of the sign-in page, with a way back.
QWidget *buildDiagnosticsPage(state::ProviderContainer &container);
// Kept here for the callers of the sign-in pages; the definition lives with the OCR cache.
using intake::diagnosticsServicesOf;

} // namespace shell
