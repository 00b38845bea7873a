#pragma once

#include <QString>

namespace testsupport {

// build/bin: the executable, its plug-ins and data/.
QString buildBinDir();
// The source tree's root.
QString sourceDir();
// The shared folder beside the checkout (API descriptions).
QString sharedDir();
// build/tests: the test binaries and the modules and helpers they build.
QString testBinDir();

} // namespace testsupport
