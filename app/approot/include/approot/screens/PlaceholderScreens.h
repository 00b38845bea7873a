#pragma once

// Plain pages that hold the places of screens still to come: home, onboarding, the demo and the
// diagnostics page. Each shows its screen's title; home also has its menu with Manage Clients and
// the confirmed sign-out. The screens' own work replaces these builders one by one.

#include <shell/diagnostics/DiagnosticsServices.h>
#include <state/Container.h>

class QWidget;

namespace shell {

// "/": the title bar with the menu; its "Sign out" entry runs the confirmed sign-out.
QWidget *buildHomeScreen(state::ProviderContainer &container);
// "/onboarding": the set-up wizard's place, in its first-run form.
QWidget *buildOnboardingScreen(state::ProviderContainer &container);
// "/demo": the demo's place.
QWidget *buildDemoScreen(state::ProviderContainer &container);
// The Manage Clients page, with a way back (the home menu opens it until Settings does).
QWidget *buildClientsPage(state::ProviderContainer &container);
// The diagnostics page opened on top of the sign-in page, with a way back.
QWidget *buildDiagnosticsPage(state::ProviderContainer &container);
// The program's diagnostics services with the OCR-cache steps of `container` (which must outlive
// the screen): its workspace's OCR Cache folder, cleared through its OcrCacheService.
DiagnosticsServices diagnosticsServicesOf(state::ProviderContainer &container);

} // namespace shell
