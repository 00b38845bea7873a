#pragma once

#include <QString>

namespace testsupport {

// build/bin: the executable, its plug-ins and data/.
QString buildBinDir();
// The source tree's root.
QString sourceDir();
// The Google API descriptions the fake server's request checker uses (drive-v3.json, sheets-v4.json).
QString apiDescriptionsDir();
// build/tests: the test binaries and the modules and helpers they build.
QString testBinDir();

} // namespace testsupport
