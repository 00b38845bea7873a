/*
 * Gives the preview tests a provider container whose drive gateway they can steer. The rig makes
 * one drive, keeps it, and overrides the gateway provider with the same object, so flags set by a
 * test act on downloads started through the container. A test stores bytes with the rig, often a
 * generated PNG, and hands the returned id to the code it tests.
 */
#pragma once

// A provider container whose Drive is a demo Drive that counts downloads and can hold them
// back or fail them; images to put into it.

#include <shell/Errors.h>
#include <state/Container.h>
#include <state/Retry.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoDriveGateway.h>
#include <workspace/demo/DemoDriveStore.h>

#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>

namespace reviewtest {

class CountingDrive : public workspace::DemoDriveGateway
{
public:
    using DemoDriveGateway::DemoDriveGateway;
    int downloads = 0;
    std::chrono::milliseconds holdDownloads{0};
    bool failDownloads = false;
    // The count rises before the hold and the failure, so a failed download counts too. The
    // failure flag is read after the hold, so a change made meanwhile still takes effect. The id
    // is taken by value because the coroutine may outlive the caller's string.
    QCoro::Task<QByteArray> downloadFile(QString fileId) override
    {
        ++downloads;
        if (holdDownloads.count() > 0)
            co_await QCoro::sleepFor(holdDownloads);
        if (failDownloads)
            throw shell::ApiError(404, QStringLiteral("File not found: ") + fileId);
        co_return co_await DemoDriveGateway::downloadFile(fileId);
    }
};

struct PreviewRig
{
    std::shared_ptr<CountingDrive> drive =
        std::make_shared<CountingDrive>(std::make_shared<workspace::DemoDriveStore>());
    std::unique_ptr<state::ProviderContainer> container;

    PreviewRig()
    {
        std::vector<state::Override> overrides;
        overrides.push_back(workspace::driveGatewayProvider.overrideWithValue(
            std::shared_ptr<workspace::DriveGateway>(drive)));
        state::ContainerOptions options;
        // Without retries a failed download is reported at once and counted once.
        options.retry = state::noRetry;
        container = std::make_unique<state::ProviderContainer>(options, std::move(overrides));
    }

    // Runs the upload to its end before returning, so the id can be used immediately. Uploads
    // leave the download count alone.
    QString add(const QByteArray &bytes, const QString &name, const QString &mime)
    {
        return testsupport::runTask(drive->uploadFile(bytes, name, mime, QStringLiteral("folder")));
    }
};

// Fills the picture with the colour and paints its top left quarter black: 300 by 600 gets a black
// 150 by 300 block.
inline QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), size / 2), Qt::black);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace reviewtest
