#pragma once

// The diagnostics page's services for one provider container: every place that opens the page
// (the sign-in page, Settings) takes them from here, so "Clear OCR cache" always clears the
// workspace the container holds.

#include <shell/diagnostics/DiagnosticsServices.h>
#include <state/Container.h>

namespace intake {

// The program's diagnostics services with the OCR-cache steps of `container` (which must outlive
// the screen): its workspace's OCR Cache folder, cleared through its OcrCacheService.
shell::DiagnosticsServices diagnosticsServicesOf(state::ProviderContainer &container);

} // namespace intake
