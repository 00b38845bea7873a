#pragma once

// The page on which the user chooses a project's Drive folder: the set-up wizard's folder step
// (set-up mode) and Switch Project (switch mode, with the account's other known projects). A
// folder is browsed for (DriveFolderBrowser, pushed over the picker), created in My Drive, or
// picked from the known projects; every way ends in the opener's folder check.

#include "workspace/DriveGateway.h"
#include "workspace/DriveItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace state {
class ProviderContainer;
}
namespace shell {
class UsedWorkspaceFolders;
}

namespace workspace {

class FilePropertyStore;

struct PickedFolder
{
    QString id;
    QString name;
    bool operator==(const PickedFolder &) const = default;
};

struct FolderCrumb
{
    QString id;
    QString name;
    bool operator==(const FolderCrumb &) const = default;
};

struct KnownProject
{
    QString folderId;
    QString label;
    bool operator==(const KnownProject &) const = default;
};

// What the picker and the browser work with.
struct FolderPickerServices
{
    std::shared_ptr<DriveGateway> drive;
    std::shared_ptr<FilePropertyStore> properties;
    std::shared_ptr<shell::UsedWorkspaceFolders> usedFolders;
    std::optional<QString> uid;                 // the signed-in account; none: no known projects
    std::optional<QString> currentRootFolderId; // never offered as a known project
    // Makes sure a fresh access token exists before browsing (empty: nothing to do).
    std::function<QCoro::Task<void>()> freshToken;
    // Shows a page over the current one and completes once it has been closed; closes the top.
    std::function<QCoro::Task<void>(QWidget *page)> pushPage;
    std::function<void()> popPage;
    std::function<void(const QString &)> log; // default: the diagnostics log

    // Drive, properties, used folders, the account, the loaded workspace's root and the token
    // from the app-wide providers; the page functions are the caller's.
    static FolderPickerServices fromContainer(state::ProviderContainer &container);
};

class ProjectFolderPicker;
// The opener's check of a chosen folder (the wizard's): it marks the folder selected and the
// picker checking, decides, and reports failures through setError.
using FolderCheck = std::function<QCoro::Task<void>(ProjectFolderPicker &picker, PickedFolder)>;

// The new-folder dialog: the title, a "Folder name" field holding `initialText` (selected),
// "Cancel" and "Create". Completes with the text exactly as typed ("Create" or Enter; also when
// blank), or none (Cancel, Escape, closed). The callers trim it and create nothing for a blank.
QCoro::Task<std::optional<QString>> showNewFolderDialog(QWidget *context,
                                                        QString title = QStringLiteral("New folder"),
                                                        QString initialText = {});

// "New Drive folder": the trimmed name, none when cancelled or left blank.
QCoro::Task<std::optional<QString>> askNewDriveFolderName(QWidget *context);

class ProjectFolderPicker : public QWidget
{
    Q_OBJECT
public:
    ProjectFolderPicker(FolderPickerServices services, bool switchMode, FolderCheck check,
                        std::optional<PickedFolder> selected = std::nullopt,
                        QWidget *parent = nullptr);

    bool switchMode() const { return m_switchMode; }
    bool opening() const { return m_opening; }
    bool checking() const { return m_checking; }
    std::optional<QString> error() const { return m_error; }
    std::optional<PickedFolder> selected() const { return m_selected; }
    bool knownProjectsLoading() const { return m_knownLoading; }
    QList<KnownProject> knownProjects() const { return m_known; }

    // For the folder check.
    void setSelected(std::optional<PickedFolder> folder);
    void setChecking(bool checking);
    void setError(std::optional<QString> error);

    QCoro::Task<void> browse();
    QCoro::Task<void> createNewFolder();
    QCoro::Task<QList<KnownProject>> loadKnownProjects();
    QCoro::Task<std::optional<KnownProject>> resolveKnownProject(QString folderId);
    // Hands the folder to the check (a known project's button does this).
    QCoro::Task<void> choose(PickedFolder folder);
    // For pictures: shows a known-projects list without asking Drive.
    void showKnownProjects(QList<KnownProject> projects);

private:
    void rebuild();
    void setOpening(bool opening);

    FolderPickerServices m_services;
    bool m_switchMode;
    FolderCheck m_check;
    bool m_opening = false;
    bool m_checking = false;
    std::optional<QString> m_error;
    std::optional<PickedFolder> m_selected;
    bool m_knownLoading = false;
    QList<KnownProject> m_known;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
};

class DriveFolderBrowser;
// The browser as a page of its own, titled "Choose a Drive folder".
QWidget *chooseDriveFolderPage(DriveFolderBrowser *browser);

// The Drive folder browser: breadcrumbs from "My Drive", the current folder's sub-folders,
// "New folder" and "Use "<folder>"" (not at My Drive itself).
class DriveFolderBrowser : public QWidget
{
    Q_OBJECT
public:
    DriveFolderBrowser(std::shared_ptr<DriveGateway> drive,
                       std::function<void(PickedFolder)> onUse, std::function<void()> close,
                       QWidget *parent = nullptr);

    QList<FolderCrumb> crumbs() const { return m_crumbs; }
    bool loading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    QList<DriveItem> folders() const { return m_folders; }

    QCoro::Task<void> reload();
    QCoro::Task<void> createFolder();
    void openFolder(const DriveItem &folder);
    void openCrumb(int index);
    void useFolder();
    // For pictures: shows a listing without asking Drive.
    void showListing(QList<FolderCrumb> crumbs, QList<DriveItem> folders);

Q_SIGNALS:
    void changed();

private:
    void redraw();

    std::shared_ptr<DriveGateway> m_drive;
    std::function<void(PickedFolder)> m_onUse;
    std::function<void()> m_close;
    QList<FolderCrumb> m_crumbs{FolderCrumb{QStringLiteral("root"), QStringLiteral("My Drive")}};
    bool m_loading = false;
    std::optional<QString> m_loadError;
    QList<DriveItem> m_folders;
    quint64 m_generation = 0;
    QWidget *m_crumbRow;
    QWidget *m_list;
    QLabel *m_rootNote;
    QPushButton *m_use;
};

} // namespace workspace
