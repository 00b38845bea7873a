#include "file_picker/FilePickerPlugin.h"

void FilePickerPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    viewhost::MethodChannel channel(QString::fromLatin1(kFilePickerChannel), registrar->messenger());
    // The channel answers from registration on; methods arrive with the plug-in's features.
    channel.setMethodCallHandler([](viewhost::MethodCall) -> QCoro::Task<QVariant> {
        throw viewhost::NotImplemented();
        co_return QVariant();
    });
}
