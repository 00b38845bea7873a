/*
 * Builds the names of processed receipt files from the record's date, merchant and amount, and
 * moves an already filed receipt to the folder and name its record now calls for.
 */
#include "intake/ProcessedFileNaming.h"

#include <shell/TextForms.h>
#include <workspace/cashbook/YearTabs.h>

namespace intake {

namespace {

QString padded(int value, int width)
{
    // Pads with zeros on the left: 7 at width 2 gives "07". Longer numbers are not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString merchantPart(const QString &merchant)
{
    // These characters are not allowed in Windows file names. They are dropped, not replaced, and
    // trimming comes last because a removal can leave a space at an end: "A/B Store :" becomes "AB
    // Store".
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString kept;
    kept.reserve(merchant.size());
    for (const QChar c : merchant)
        if (!forbidden.contains(c))
            kept.append(c);
    return kept.trimmed();
}

QString extensionOf(const QString &sourceName, bool isPdf)
{
    const qsizetype dot = sourceName.lastIndexOf(QLatin1Char('.'));
    // A name ending in a dot has no extension and takes the fallback. "scan.old.PNG" gives "PNG"
    // with its case kept.
    if (dot >= 0 && dot + 1 < sourceName.size())
        return sourceName.mid(dot + 1);
    return isPdf ? QStringLiteral("pdf") : QStringLiteral("jpg");
}

} // namespace

QString formatProcessedFileName(const workspace::ReceiptEntry &record, const QString &sourceName,
                                bool isPdf)
{
    const QDate &date = record.date;
    const QString separator = QStringLiteral(" - ");
    // A PDF for Shop dated 7 March 2025 starts "07-03-2025 - Shop - ", followed by the amount and
    // ".pdf".
    return padded(date.day(), 2) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-') +
           padded(date.year(), 4) + separator + merchantPart(record.merchant) + separator +
           shell::textforms::moneyText(record.amount) + QLatin1Char('.') +
           extensionOf(sourceName, isPdf);
}

QString processedFileName(const CurrentReceiptFile &screen, const workspace::ReceiptEntry &record,
                          const QString &sourceName)
{
    return formatProcessedFileName(record, sourceName, screen.currentFileIsPdf());
}

QString processedYearFolderName(const QDate &date, const shell::RegionConfig &config)
{
    // Uses the cashbook's tab name, so folder and tab follow the same year rule.
    return workspace::yearTabName(date, config);
}

QCoro::Task<QString> refileProcessedFile(workspace::DriveGateway &drive, QString processedFolderId,
                                         workspace::ReceiptEntry record, shell::RegionConfig config)
{
    // Without a filed document or a target folder Drive is not touched, and the result is empty.
    if (!record.processedFileId || record.processedFileId->isEmpty() || processedFolderId.isEmpty())
        co_return QString();
    const QString fileId = *record.processedFileId;
    const QString yearFolder = co_await drive.findOrCreateFolder(
        processedYearFolderName(record.date, config), processedFolderId);
    const QString currentName = co_await drive.getFileName(fileId);
    const bool isPdf = currentName.toLower().endsWith(QStringLiteral(".pdf"));
    const QString newName = formatProcessedFileName(record, currentName, isPdf);
    // Stays empty when the name already fits, so the file is only moved.
    std::optional<QString> rename;
    if (newName != currentName)
        rename = newName;
    co_await drive.moveToFolder(fileId, yearFolder, rename);
    // Returns the name from before the move, not the new one.
    co_return currentName;
}

} // namespace intake
