#pragma once

// The router's pages around sign-in that other libraries' screens fill: the demo at "/demo"
// (onboarding's demo screen, wired to the router) and the diagnostics page opened from the
// sign-in page. The home screen at "/" is app/home's.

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
