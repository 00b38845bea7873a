#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace shell {

// A named group of file types ("Images" with "jpg", "png").
struct FileTypeGroup
{
    QString label;
    QStringList extensions; // without dots
};

// The system file dialogs, never blocking the event loop. Cancel gives none.
//
// Channel "brindlecourt/file_picker":
//   pickFiles {dialogTitle, allowMultiple, groups: [{label, extensions}]} -> [path] or null
//   getDirectoryPath {dialogTitle} -> path or null
//   saveFile {dialogTitle, fileName, groups} -> path or null
class FilePicker
{
public:
    static QCoro::Task<std::optional<QStringList>>
    pickFiles(QString dialogTitle, std::vector<FileTypeGroup> groups, bool allowMultiple);
    static QCoro::Task<std::optional<QString>> pickFolder(QString dialogTitle);
    static QCoro::Task<std::optional<QString>>
    chooseSaveLocation(QString dialogTitle, QString fileName, std::vector<FileTypeGroup> groups);
};

} // namespace shell
