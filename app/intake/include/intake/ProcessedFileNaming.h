#pragma once

// Where a saved receipt's file lives and what it is called: "Processed Receipts", inside the
// folder named like the financial year's cashbook tab, under "DD-MM-YYYY - Merchant -
// 12.50.ext" built from the saved record.

#include <shell/RegionConfig.h>
#include <workspace/DriveGateway.h>
#include <workspace/DriveItem.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>
#include <QString>

namespace intake {

inline const QString kPdfMimeType = QStringLiteral("application/pdf");

// The file a review screen has on show: id, name and MIME type of its queue entry.
class CurrentReceiptFile
{
public:
    virtual ~CurrentReceiptFile() = default;
    virtual workspace::DriveItem currentFile() const = 0;
    bool currentFileIsPdf() const { return currentFile().mimeType == kPdfMimeType; }
};

// The record's date as DD-MM-YYYY, " - ", its merchant without the nine characters Drive
// names refuse elsewhere (\ / : * ? " < > |) and trimmed afterwards, " - ", the amount with
// two decimals, "." and the extension: whatever follows the source name's last "." when
// something does, else "pdf" for a PDF and "jpg" otherwise. Never fails.
QString formatProcessedFileName(const workspace::ReceiptEntry &record, const QString &sourceName,
                                bool isPdf);

// The same, a PDF when the screen's current file is one.
QString processedFileName(const CurrentReceiptFile &screen, const workspace::ReceiptEntry &record,
                          const QString &sourceName);

// The name of the year folder inside "Processed Receipts" that holds the date's receipts.
QString processedYearFolderName(const QDate &date, const shell::RegionConfig &config);

// Moves the record's processed file into its year folder (found or created) under the name
// the record now calls for; the file leaves its previous folders. No rename is asked for when
// the name is already right. The name the file had before; "" (and nothing read or moved)
// when the record has no processed file or the folder id is empty. Drive errors reach the
// caller unchanged.
QCoro::Task<QString> refileProcessedFile(workspace::DriveGateway &drive, QString processedFolderId,
                                         workspace::ReceiptEntry record,
                                         shell::RegionConfig config);

} // namespace intake
