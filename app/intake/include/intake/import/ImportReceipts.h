#pragma once

// Bringing receipt files from the computer into the inbox "Receipts To Be Processed": picked
// files or every file of a folder, uploaded one after another, optionally read into the OCR
// cache as they go (the bytes already in memory are reused), with progress for the screen that
// started the import and a summary at the end.

#include "intake/prescan/PreScan.h"

#include <shell/screens/ErrorReport.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>

#include <state/Providers.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace intake {

// Lower-case extension to MIME type: pdf, jpg, jpeg, png, heic, heif, webp.
const QMap<QString, QString> &receiptMimeTypes();
// The text after the name's last ".", lower-cased; none without a "." or when it ends in one.
std::optional<QString> fileExtension(const QString &name);
// receiptMimeTypes of the name's extension; none for any other name.
std::optional<QString> receiptMimeTypeOf(const QString &name);
// The Drive name of a picked file: the path's last segment.
QString fileNameOfPath(const QString &path);

using ReadBytes = std::function<QCoro::Task<QByteArray>()>;

// One file to upload; its bytes are read only when its turn comes.
struct ImportFileJob
{
    QString name;
    QString mimeType;
    ReadBytes readBytes;
    // Called once the file is in the inbox (a local copy that was only kept for the upload can
    // go); not called when reading or uploading failed.
    std::function<void()> uploaded = {};
};

// One file found directly in a chosen folder.
struct FolderImportEntry
{
    QString name;     // the last segment of its path
    QString mimeType; // empty: chosen by the name's extension
    ReadBytes readBytes;
};

// Reads a local file on the thread pool; a file that cannot be read fails with
// ReceiptReadError "Could not read <name>.".
ReadBytes localFileReader(QString path);

// What started an import and shows its progress: the home screen (its device, folder and
// scanner imports each pass their own progress callbacks) or the stand-in home page.
struct ImportHost
{
    // Where the messages show; the import stops reporting once it has gone.
    QPointer<QWidget> screen;
    // The screen is still shown (by default: still there).
    std::function<bool()> shown;
    std::function<void(int total)> start;
    std::function<void()> step;
    std::function<void()> done;
    // The import's first failure (file name, error, stack trace), kept by the host.
    std::function<void(shell::FailedItem)> firstFailure;
    // The inbox count ("Remaining") to be read again.
    std::function<void()> refreshInboxCount;

    bool isShown() const { return !screen.isNull() && (!shown || shown()); }
};

// Why an import did nothing; shown to the user.
inline const QString kImportNeedsWorkspace = QStringLiteral("Couldn't import: no project is open.");
inline const QString kImportNeedsInbox =
    QStringLiteral("Couldn't import: the project has no \"Receipts To Be Processed\" folder.");
inline const QString kNoReceiptFilesInFolder =
    QStringLiteral("No receipt files found in that folder.");
inline const QString kImportProblemsTitle = QStringLiteral("Import finished with problems");

// "Imported <n> file(s)[; couldn't import: a, b]. [Skipped <k> non-receipt file(s).]"
QString importSummaryText(int imported, const QStringList &failedNames, int skippedNonReceipts);

// The upload loop every import shares: start(number of jobs), then per job its bytes read,
// uploaded into the inbox and (when pre-scanning with an OCR Cache folder and the regional
// settings) cached and read into the OCR cache, whose failure is only logged; step after each
// job while the host is shown; the summary as a floating message, or with failures as the
// "Import finished with problems" dialog; the inbox count refreshed; done.
QCoro::Task<void> importReceiptFiles(PreScanServices services, ImportHost host, bool preScan,
                                     QList<ImportFileJob> jobs, QString inboxFolderId,
                                     QString label, int skippedNonReceipts = 0);

// The platform's dialogs, as the imports ask for them (tests put scripted ones in).
using PickReceiptFiles = std::function<QCoro::Task<std::optional<QStringList>>()>;
using PickFolder = std::function<QCoro::Task<std::optional<QString>>()>;
// Several files of the receipt types ("receipts": pdf, jpg, jpeg, png, heic, heif, webp).
QCoro::Task<std::optional<QStringList>> pickReceiptFiles();
QCoro::Task<std::optional<QString>> pickFolder();

// The chosen folder's direct files (sub-folders are not entered) in name order; none when no
// folder was chosen, empty when the folder does not exist.
QCoro::Task<std::optional<QList<FolderImportEntry>>> listFolderForImport(PickFolder pick);

// The two imports from the device. Without a workspace or its inbox they say so and stop.
QCoro::Task<void> importPickedFiles(PreScanServices services, ImportHost host, bool preScan,
                                    PickReceiptFiles pick = pickReceiptFiles);
QCoro::Task<void> importFromFolder(PreScanServices services, ImportHost host, bool preScan,
                                   PickFolder pick = pickFolder);

} // namespace intake
