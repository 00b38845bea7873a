#pragma once

#include <QString>

#include <functional>

namespace viewhost {
class BinaryMessenger;
}

namespace shell {

// Serves "shareLog" on the diagnostics channel ("com.brindlecourt.app/diagnostics"), whose one
// argument "path" names the log file. The desktop has no share sheet, so sharing means: a copy of
// the file goes into the Downloads folder under the file saver's naming rule (never replacing a
// file; "diagnostic_log (2).txt" and so on) and the file manager is asked to show it. The answer
// is the saved copy's path. A path that is not an absolute path of a readable file fails with
// "invalid-argument", a failed save with "save-failed"; other methods are not implemented.
//
// The module serves this itself rather than a native plug-in: the copy must follow the same
// naming rule as every other saved file, and that rule lives in the module's FileSaver.
using RevealInFileManager = std::function<void(const QString &savedPath)>;

// Installs the handler on the messenger (none: the default one). Without a reveal function the
// file manager is asked over the session bus (FileManager1 ShowItems); where nobody answers
// there, the Downloads folder is opened instead.
void installDiagnosticsShareHandler(viewhost::BinaryMessenger *messenger = nullptr,
                                    RevealInFileManager reveal = {});

// Copies the file into the Downloads folder; the copy's path. Throws when the file cannot be
// read or the copy cannot be written.
QString saveLogCopyToDownloads(const QString &logPath);

// Asks the desktop's file manager to show the file selected, else opens its folder.
void revealInFileManager(const QString &path);

} // namespace shell
