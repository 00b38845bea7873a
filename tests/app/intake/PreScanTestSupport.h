#pragma once

// What the pre-scan and import tests share: services over an in-memory Drive, this test's own
// documents folder, a recorded log, a fake clock and a stand-in OCR step that stores an entry.

#include "intake/ocr/LocalOcrCacheStore.h"
#include "intake/ocr/OcrCacheService.h"
#include "intake/prescan/PreScan.h"

#include <fakes/FakeGateways.h>
#include <shell/widgets/Dialogs.h>

#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace pretest {

// An entry of one page with one line, as the stand-in step stores it.
intake::OcrCacheEntry sampleEntry(const QString &text = QStringLiteral("SHOP"));

struct PreScanRig
{
    PreScanRig();

    QTemporaryDir documents;
    std::shared_ptr<fakes::FakeDriveGateway> drive = std::make_shared<fakes::FakeDriveGateway>();
    std::shared_ptr<intake::LocalOcrCacheStore> local;
    std::shared_ptr<intake::OcrCacheService> cache;
    std::shared_ptr<shell::ReceiptFileCache> files;

    std::optional<workspace::AppWorkspace> workspace;
    std::optional<shell::RegionConfig> region = shell::RegionConfig{};
    QStringList merchants{QStringLiteral("Corner Shop")};
    shell::OcrRunSpeed speed = shell::OcrRunSpeed::fast;

    QStringList log;
    // File ids handed to the OCR step, in order, with the bytes each got.
    QStringList ocrCalls;
    QList<QByteArray> ocrBytes;
    // Ids the stand-in step fails with "Could not read that image.".
    QSet<QString> failOcrFor;
    // Runs inside the step before it stores (a test stops the run from here).
    std::function<void(const QString &fileId)> duringOcr;
    // The fake clock: every wait asked for, and what happens on each.
    QList<std::chrono::milliseconds> waits;
    std::function<void(int waitIndex)> duringWait;

    QString inboxId() const { return QStringLiteral("inbox-folder"); }
    QString ocrFolderId() const { return QStringLiteral("ocr-folder"); }
    // A workspace with the inbox and the OCR Cache folder.
    static workspace::AppWorkspace sampleWorkspace();
    // Adds n files "r001.jpg"… to the inbox; their ids in order.
    QStringList addInboxFiles(int n);

    intake::PreScanServices services();
    int logCount(const QString &start) const;
};

// Clicks the button labelled by the next of `clicks` in each visible dialog shown under
// `screen`, and notes the dialogs' titles and texts.
class DialogClicker
{
public:
    DialogClicker(QWidget *screen, QStringList clicks);
    QStringList titles;
    QStringList texts;

private:
    void poll();
    QPointer<QWidget> m_screen;
    QStringList m_clicks;
    QList<QPointer<shell::AppDialog>> m_seen;
    QTimer m_timer;
};

} // namespace pretest
