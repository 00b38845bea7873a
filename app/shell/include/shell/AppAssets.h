#pragma once

#include <QString>

namespace shell {

// The folder the application's "assets/" tree was copied to: the host's asset folder once the
// module has started, else the one beside the module in the build tree.
QString appAssetFolder();
void setAppAssetFolder(QString folder);

} // namespace shell
