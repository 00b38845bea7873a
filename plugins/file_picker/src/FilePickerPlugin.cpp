#include "file_picker/FilePickerPlugin.h"

#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QFileDialog>
#include <QPointer>
#include <QRegularExpression>

#include <optional>

namespace {

FileDialogHook &dialogHook()
{
    static FileDialogHook instance;
    return instance;
}

// "receipts (*.pdf *.PDF *.jpg *.JPG)": both cases, since file systems here tell them apart
// and cameras like to shout their extensions.
QStringList nameFilters(const QVariant &groups)
{
    QStringList filters;
    for (const QVariant &entry : groups.toList()) {
        const QVariantMap group = entry.toMap();
        QStringList patterns;
        for (const QString &raw : group.value(QStringLiteral("extensions")).toStringList()) {
            QString extension = raw.trimmed();
            while (extension.startsWith(QLatin1Char('.')))
                extension.remove(0, 1);
            // A pattern may not carry the filter's own punctuation.
            static const QRegularExpression punctuation(QStringLiteral("[\\s()*?\\[\\];]"));
            if (extension.isEmpty() || extension.contains(punctuation))
                continue;
            patterns << QStringLiteral("*.") + extension.toLower();
            if (extension.toUpper() != extension.toLower())
                patterns << QStringLiteral("*.") + extension.toUpper();
        }
        if (patterns.isEmpty())
            continue;
        QString label = group.value(QStringLiteral("label")).toString().trimmed();
        if (label.isEmpty())
            label = QStringLiteral("Files");
        filters << QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

struct DialogSetup
{
    QString title;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QStringList filters;
    QString fileName;
};

// Shows the dialog without blocking and waits for its answer; none when cancelled.
QCoro::Task<std::optional<QStringList>> runDialog(DialogSetup setup, QPointer<QWidget> view)
{
    QPointer<QFileDialog> dialog = new QFileDialog(view ? view->window() : nullptr, setup.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFileMode(setup.fileMode);
    dialog->setAcceptMode(setup.acceptMode);
    if (setup.fileMode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!setup.filters.isEmpty())
        dialog->setNameFilters(setup.filters);
    if (!setup.fileName.isEmpty())
        dialog->selectFile(setup.fileName);
    if (setup.acceptMode == QFileDialog::AcceptSave)
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);

    // An answer may come before the wait below starts (a test's hook answers at once), so the
    // wait is armed from the start.
    const signalwait::SignalWait finished(dialog.data(), &QDialog::finished);
    // open(), never exec(): the engine's loop goes on while the dialog is up.
    dialog->open();
    if (dialogHook())
        dialogHook()(dialog.data());
    co_await finished.emitted();
    if (!dialog)
        co_return std::nullopt;
    const int result = dialog->result();
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    co_return files;
}

QVariant firstOrNull(const std::optional<QStringList> &files)
{
    return files ? QVariant(files->first()) : QVariant();
}

QCoro::Task<QVariant> handle(viewhost::MethodCall call, QPointer<QWidget> view)
{
    DialogSetup setup;
    setup.title = call.argument(QStringLiteral("dialogTitle")).toString();
    if (call.method == QLatin1String("pickFiles")) {
        setup.fileMode = call.argument(QStringLiteral("allowMultiple")).toBool()
                             ? QFileDialog::ExistingFiles
                             : QFileDialog::ExistingFile;
        setup.filters = nameFilters(call.argument(QStringLiteral("groups")));
        const std::optional<QStringList> files = co_await runDialog(setup, view);
        co_return files ? QVariant(*files) : QVariant();
    }
    if (call.method == QLatin1String("getDirectoryPath")) {
        setup.fileMode = QFileDialog::Directory;
        co_return firstOrNull(co_await runDialog(setup, view));
    }
    if (call.method == QLatin1String("saveFile")) {
        setup.fileMode = QFileDialog::AnyFile;
        setup.acceptMode = QFileDialog::AcceptSave;
        setup.filters = nameFilters(call.argument(QStringLiteral("groups")));
        setup.fileName = call.argument(QStringLiteral("fileName")).toString();
        co_return firstOrNull(co_await runDialog(setup, view));
    }
    throw viewhost::NotImplemented();
}

} // namespace

void FilePickerPluginSetDialogHookForTesting(FileDialogHook hook)
{
    dialogHook() = std::move(hook);
}

void FilePickerPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    viewhost::MethodChannel channel(QString::fromLatin1(kFilePickerChannel), registrar->messenger());
    channel.setMethodCallHandler([view = QPointer<QWidget>(registrar->view())](
                                     viewhost::MethodCall call) { return handle(std::move(call), view); });
}
