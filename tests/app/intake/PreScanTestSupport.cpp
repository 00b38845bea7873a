/*
 * Gives tests a set of pre-scan services over a fake Drive and a temporary folder, and a helper
 * that answers dialogs. The service callbacks hold the rig's address and read its fields when
 * called, so a test steers a run by changing the rig, which must outlive the services and not
 * move. OCR requests are recorded and then either fail or save a fixed entry through the request's
 * own cache, while waits are noted and return at once. The dialog helper works from a timer and
 * needs a running event loop.
 */
#include "PreScanTestSupport.h"

#include <QDateTime>
#include <QLabel>

namespace pretest {

// Everything but the text is fixed, down to the milliseconds of the time, so equal texts give
// equal entries.
intake::OcrCacheEntry sampleEntry(const QString &text)
{
    return intake::OcrCacheEntry(2, {{{text, {0.25, 0.5, 0.125, 0.0625}}}},
                                 {{{text, {0, 0, 1, 1}}}},
                                 QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2, 123)), false);
}

PreScanRig::PreScanRig()
{
    const QString base = documents.path();
    // The store and the receipt files below share one temporary folder. The lambdas hold their own
    // copy of its path.
    local = std::make_shared<intake::LocalOcrCacheStore>(
        [base]() -> std::optional<QString> { return base; });
    cache = std::make_shared<intake::OcrCacheService>(*drive, local);
    shell::ReceiptFileCache::Options options;
    options.documentsFolder = [base]() -> std::optional<QString> { return base; };
    files = std::make_shared<shell::ReceiptFileCache>(options);
    workspace = sampleWorkspace();
}

// The inbox and OCR folder ids repeat the strings in inboxId() and ocrFolderId(); change them
// together, or added files land outside the listed inbox.
workspace::AppWorkspace PreScanRig::sampleWorkspace()
{
    workspace::AppWorkspace ws;
    ws.rootFolderId = QStringLiteral("root-folder");
    ws.spreadsheetId = QStringLiteral("cashbook");
    ws.referenceListsSpreadsheetId = QStringLiteral("lists");
    ws.subfolderIds.insert(intake::kInboxFolderName, QStringLiteral("inbox-folder"));
    ws.subfolderIds.insert(intake::kProcessedFolderName, QStringLiteral("processed-folder"));
    ws.ocrCacheFolderId = QStringLiteral("ocr-folder");
    return ws;
}

// Numbers start at 1 and are padded to three digits: n = 2 gives r001.jpg holding "bytes of 1" and
// r002.jpg holding "bytes of 2". A second call starts at r001.jpg again.
QStringList PreScanRig::addInboxFiles(int n)
{
    QStringList ids;
    for (int i = 1; i <= n; ++i)
        ids.append(drive->addFile(QStringLiteral("r%1.jpg").arg(i, 3, 10, QLatin1Char('0')),
                                  inboxId(), QByteArray("bytes of ") + QByteArray::number(i)));
    return ids;
}

namespace {

// The order is relied on: the call is recorded even if it then fails, the hook runs before the
// failure check, and a failure throws before anything is saved.
QCoro::Task<void> standInOcr(PreScanRig *rig, intake::OcrFileRequest request)
{
    rig->ocrCalls.append(request.fileId);
    rig->ocrBytes.append(request.bytes);
    if (rig->duringOcr)
        rig->duringOcr(request.fileId);
    if (rig->failOcrFor.contains(request.fileId))
        throw intake::ReceiptReadError(QStringLiteral("Could not read that image."));
    co_await request.cache->save(request.ocrCacheFolderId, sampleEntry(), request.fileId);
}

} // namespace

intake::PreScanServices PreScanRig::services()
{
    intake::PreScanServices s;
    s.workspace = [this]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        std::optional<workspace::AppWorkspace> copy = workspace;
        co_return copy;
    };
    s.regionConfig = [this]() -> QCoro::Task<std::optional<shell::RegionConfig>> {
        std::optional<shell::RegionConfig> copy = region;
        co_return copy;
    };
    s.knownMerchants = [this]() -> QCoro::Task<QStringList> {
        QStringList copy = merchants;
        co_return copy;
    };
    s.merchantSettings = []() -> QCoro::Task<intake::MerchantDetectionSettings> {
        co_return intake::defaultMerchantDetectionSettings();
    };
    s.drive = [this] { return std::shared_ptr<workspace::DriveGateway>(drive); };
    s.ocrCache = [this] { return cache; };
    // Handed over as it is now, unlike the callbacks around it, so replacing the rig's files later
    // has no effect on these services.
    s.receiptFiles = files;
    s.ocrFile = [this](intake::OcrFileRequest request) {
        return standInOcr(this, std::move(request));
    };
    s.runSpeed = [this] { return speed; };
    s.sleep = [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
        // Appended before the hook runs, so the hook's index starts at 1 for the first wait.
        waits.append(d);
        if (duringWait)
            duringWait(int(waits.size()));
        co_return;
    };
    s.log = [this](const QString &line) { log.append(line); };
    return s;
}

int PreScanRig::logCount(const QString &start) const
{
    int n = 0;
    for (const QString &line : log)
        if (line.startsWith(start))
            ++n;
    return n;
}

DialogClicker::DialogClicker(QWidget *screen, QStringList clicks)
    : m_screen(screen), m_clicks(std::move(clicks))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(20);
}

// Handles each dialog once and uses up one label for it, even if no button carries that label.
// With no labels left, further dialogs are neither clicked nor noted.
void DialogClicker::poll()
{
    if (!m_screen)
        return;
    for (shell::AppDialog *dialog : m_screen->window()->findChildren<shell::AppDialog *>()) {
        // A hidden dialog is skipped without being marked, so a later tick can still take it once
        // it shows.
        if (!dialog->isVisible() || m_seen.contains(dialog) || m_clicks.isEmpty())
            continue;
        // Marked and read before the click, since a click can close the dialog or let the timer
        // fire again.
        m_seen.append(dialog);
        titles.append(dialog->windowTitle());
        QStringList shown;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            shown.append(label->text());
        texts.append(shown.join(QLatin1Char('\n')));
        const QString label = m_clicks.takeFirst();
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == label)
                button->click();
    }
}

} // namespace pretest
