/*
 * Picks, checks, uploads and removes the business logo, keeping the stored settings and the box on
 * the screen in step. An upload runs in a fixed order: pick a file, decode it, put it on Drive,
 * save the new file id, then invalidate the settings provider so that readers reload. Removal asks
 * first, then clears the id through the same save and invalidate steps. Both are coroutines that
 * can outlast the screen, so after a wait they touch its members only while the guard still holds.
 */
#include "invoicing/settings/InvoicingSettingsScreen.h"

#include "InvoicingSettingsParts.h"

#include "invoicing/documents/InvoicePdf.h"
#include "invoicing/settings/InvoiceSettingsProvider.h"

#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/platform/FilePicker.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/WriteRefresh.h>
#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/settings/DriveSettings.h>

#include <QCoro/QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace invoicing {

using settingsparts::currentWorkspace;
using settingsparts::kInvoiceLogosFolder;
using settingsparts::log;

QString logoFileName(const QString &path)
{
    // Both separators count, whatever the platform. For "C:\art\mark.png" the last backslash is at
    // 6 and there is no slash (-1), so the name starts at 7: "mark.png". With neither, cut is -1
    // and the whole path is returned.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString logoMimeType(const QString &fileName)
{
    // Goes by the name alone, not by the bytes: "Logo.JPEG" gives "jpeg" and so image/jpeg. A
    // missing or unlisted extension falls through to PNG.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg"))
        return QStringLiteral("image/jpeg");
    if (extension == QStringLiteral("webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/png");
}

QCoro::Task<std::optional<PickedLogo>> pickLogoImage()
{
    std::vector<shell::FileTypeGroup> groups;
    groups.push_back({QStringLiteral("images"),
                      QStringList{QStringLiteral("png"), QStringLiteral("jpg"),
                                  QStringLiteral("jpeg"), QStringLiteral("webp")}});
    auto picking = shell::FilePicker::pickFiles(QStringLiteral("Choose a logo"), std::move(groups),
                                                false);
    const std::optional<QStringList> paths = co_await std::move(picking);
    // No selection is a quiet stop for the caller, while an unreadable file throws and its message
    // ends up in the error panel.
    if (!paths || paths->isEmpty())
        co_return std::nullopt;
    const QString path = paths->first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw shell::StateError(QStringLiteral("Could not read ") + logoFileName(path) +
                                QStringLiteral("."));
    co_return PickedLogo{path, file.readAll()};
}

QCoro::Task<void> InvoicingSettingsScreen::uploadInvoiceLogo()
{
    const std::optional<workspace::AppWorkspace> ws = currentWorkspace(m_container);
    if (!ws || m_uploading)
        co_return;
    shell::ScreenGuard guard(this);
    // Taken before the first wait, so the save can still finish once the screen is gone. The
    // container itself has to outlive the coroutine.
    state::ProviderContainer &container = m_container;
    std::optional<PickedLogo> picked;
    try {
        picked = co_await m_dialogs.pickLogo();
    } catch (...) {
        if (guard) {
            m_error = std::current_exception();
            m_stack = shell::currentStackText();
            refresh();
        }
        co_return;
    }
    if (!guard || !picked)
        co_return;
    m_uploading = true;
    refresh();
    try {
        const QString name = logoFileName(picked->path);
        // The documents would silently leave a logo off that they cannot decode: refuse it
        // here, before anything is uploaded.
        if (!decodeLogoImage(picked->bytes))
            throw shell::StateError(QLatin1Char('"') + name +
                                    QStringLiteral("\" is not a picture this app can read. "
                                                   "Choose a PNG, JPEG or WebP image."));
        // The save below is handed a complete settings object, so it must start from what is
        // stored. A failed load throws here, before anything reaches Drive.
        const std::optional<InvoiceSettings> stored =
            co_await state::future(container, invoiceSettingsProvider);
        // A workspace without a logo subfolder has no id under that key, and the file then goes
        // into the root folder.
        const QString folder = ws->subfolderIds.value(kInvoiceLogosFolder).isEmpty()
                                   ? ws->rootFolderId
                                   : ws->subfolderIds.value(kInvoiceLogosFolder);
        std::shared_ptr<workspace::DriveGateway> drive =
            container.read(workspace::driveGatewayProvider);
        const QString id = co_await drive->uploadFile(
            picked->bytes, QStringLiteral("Invoice Logo - ") + name, logoMimeType(name), folder);
        InvoiceSettings settings = stored.value_or(InvoiceSettings{});
        settings.logoFileId = id;
        co_await saveInvoiceSettings(*container.read(workspace::filePropertyStoreProvider),
                                     ws->referenceListsSpreadsheetId, settings);
        // Done after the save so that the reload sees the new id, and outside the guard so that
        // other readers are updated even if this screen has closed.
        container.invalidate(invoiceSettingsProvider);
        log(QStringLiteral("logo uploaded as ") + id);
        if (guard) {
            ++m_logoLoad; // a download still running is no longer what the box shows
            m_logoFileId = id;
            m_logoBytes = picked->bytes;
            m_logoState = LogoBoxState::loaded;
        }
    } catch (...) {
        log(QStringLiteral("logo upload failed: ") + shell::errorText(std::current_exception()));
        if (guard) {
            m_error = std::current_exception();
            m_stack = shell::currentStackText();
        }
    }
    // Reached after success and failure alike; without it the button would stay disabled on
    // "Uploading…".
    if (guard) {
        m_uploading = false;
        refresh();
    }
}

shell::AppDialog *InvoicingSettingsScreen::buildRemoveLogoDialog(QWidget *context)
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Remove logo?");
    options.text = QStringLiteral("It won't appear on invoices you create from here on \u2014 "
                                  "you can always add a new one later.");
    options.confirmLabel = QStringLiteral("Remove");
    return shell::buildConfirmDialog(context, options);
}

QCoro::Task<bool> InvoicingSettingsScreen::askRemoveLogo(QWidget *context)
{
    // Only an explicit acceptance counts as yes; closing the dialog in some other way gives false.
    const int result = co_await shell::runDialog(buildRemoveLogoDialog(context));
    co_return result == QDialog::Accepted;
}

QCoro::Task<void> InvoicingSettingsScreen::removeInvoiceLogo()
{
    shell::ScreenGuard guard(this);
    state::ProviderContainer &container = m_container;
    const bool yes = co_await m_dialogs.confirmRemoveLogo(this);
    if (!yes || !guard)
        co_return;
    // Read after the answer, because the workspace may have changed while the question was open.
    const std::optional<workspace::AppWorkspace> ws = currentWorkspace(container);
    if (!ws)
        co_return;
    try {
        const std::optional<InvoiceSettings> stored =
            co_await state::future(container, invoiceSettingsProvider);
        InvoiceSettings settings = stored.value_or(InvoiceSettings{});
        // Only the reference is dropped here; no call is made to delete the picture from Drive.
        settings.logoFileId.clear();
        co_await saveInvoiceSettings(*container.read(workspace::filePropertyStoreProvider),
                                     ws->referenceListsSpreadsheetId, settings);
        container.invalidate(invoiceSettingsProvider);
        if (guard) {
            // Makes a download still running discard its result, which would otherwise bring the
            // removed logo back into the box.
            ++m_logoLoad;
            m_logoFileId.clear();
            m_logoBytes.clear();
            m_logoState = LogoBoxState::none;
            refresh();
        }
    } catch (...) {
        // The logo stays; the reason shows in the panel rather than nowhere.
        log(QStringLiteral("logo removal failed: ") + shell::errorText(std::current_exception()));
        if (guard) {
            m_error = std::current_exception();
            m_stack = shell::currentStackText();
            refresh();
        }
    }
}

} // namespace invoicing
