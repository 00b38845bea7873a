/*
 * Lets the user settle on a Drive folder by browsing, by creating one in My Drive or, in switch
 * mode, by clicking a project used earlier. ProjectFolderPicker redraws its content from its
 * members, and all three routes end in choose, which hands the folder to the caller's check.
 * Browsing shows a page with a DriveFolderBrowser, whose breadcrumb trail decides which folder is
 * listed and which one is used. Drive calls are coroutines, so a widget can be destroyed while one
 * waits, which is what the QPointer guards are for.
 */
#include "workspace/picker/ProjectFolderPicker.h"

#include "workspace/WorkspaceProviders.h"
#include "workspace/WorkspaceService.h"
#include "workspace/settings/DriveSettings.h"

#include <shell/AppProviders.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/UsedWorkspaceFolders.h>
#include <shell/auth/AuthService.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

namespace workspace {

namespace {

QProgressBar *smallProgress(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    // A range of 0 to 0 makes Qt show a busy indicator instead of a percentage, as the length of
    // the wait isn't known.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(120);
    bar->setMaximumHeight(6);
    return bar;
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QLabel *errorText(const QString &text, QWidget *parent)
{
    QLabel *label = wrapped(text, parent);
    label->setObjectName(QStringLiteral("pickerError"));
    // The colour is read from the theme when the label is built, so a theme change shows only
    // after the label is built again.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, shell::appTheme().error);
    label->setPalette(p);
    return label;
}

} // namespace

// ---- services ----

FolderPickerServices FolderPickerServices::fromContainer(state::ProviderContainer &container)
{
    // The values are read once, so a later change of user or workspace doesn't reach the returned
    // struct. The page functions and log aren't set here; the picker's constructor fills in log if
    // it is empty.
    FolderPickerServices s;
    s.drive = container.read(driveGatewayProvider);
    s.properties = container.read(filePropertyStoreProvider);
    s.usedFolders = container.read(usedWorkspaceFoldersProvider);
    s.uid = container.read(shell::signedInUserId);
    // Without a settled workspace the root folder id stays unset, and loadKnownProjects then
    // compares the used folders with an empty string.
    const auto ws = container.read(workspaceProvider).settledValue();
    if (ws && *ws)
        s.currentRootFolderId = (*ws)->rootFolderId;
    // The lambda keeps a plain pointer, so the container must outlive every use of freshToken. The
    // auth service is looked up at each call, and the token itself is dropped: the call is made
    // only for its effect, and an exception from it ends up in the caller.
    state::ProviderContainer *c = &container;
    s.freshToken = [c]() -> QCoro::Task<void> {
        std::shared_ptr<shell::auth::AuthService> auth = c->read(shell::authServiceProvider);
        if (auth)
            co_await auth->getAccessToken();
    };
    return s;
}

// ---- the new-folder dialog ----

QCoro::Task<std::optional<QString>> showNewFolderDialog(QWidget *context, QString title,
                                                        QString initialText)
{
    // Cancel gives nullopt, while Create and Enter give the field's text untrimmed and possibly
    // empty, so callers make their own check for a blank name.
    QPointer<shell::AppDialog> dialog = new shell::AppDialog(context, title);
    dialog->setObjectName(QStringLiteral("newFolderDialog"));
    auto *label = new QLabel(QStringLiteral("Folder name"), dialog);
    auto *field = new QLineEdit(initialText, dialog);
    field->setObjectName(QStringLiteral("folderName"));
    // With the suggestion selected, the first key typed replaces it.
    field->selectAll();
    dialog->body()->addWidget(label);
    dialog->body()->addWidget(field);
    shell::AppDialog *d = dialog;
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    QPushButton *create = dialog->addButton(QStringLiteral("Create"), QDialog::Accepted, true);
    // Both buttons and Enter close through popWithText, so the text is handed over as typed.
    QObject::disconnect(cancel, &QPushButton::clicked, d, nullptr);
    // A null method matches every slot on the dialog, so whatever addButton connected from clicked
    // to it is removed. This has to come before the connects below, whose context object is the
    // same dialog and which would be removed too.
    QObject::disconnect(create, &QPushButton::clicked, d, nullptr);
    QObject::connect(cancel, &QPushButton::clicked, d, [d] { shell::popWithText(d, std::nullopt); });
    QObject::connect(create, &QPushButton::clicked, d,
                     [d, field] { shell::popWithText(d, field->text()); });
    QObject::connect(field, &QLineEdit::returnPressed, d,
                     [d, field] { shell::popWithText(d, field->text()); });
    field->setFocus();
    const std::optional<QString> text = co_await shell::runTextDialog(dialog);
    co_return text;
}

// Cancel and a blank name both come back as nullopt, which leaves the caller one case for making
// nothing. Otherwise the ends are trimmed: "  Receipts " is returned as "Receipts".
QCoro::Task<std::optional<QString>> askNewDriveFolderName(QWidget *context)
{
    const std::optional<QString> typed = co_await showNewFolderDialog(
        context, QStringLiteral("New Drive folder"), QStringLiteral("Brindlecourt"));
    if (!typed || typed->trimmed().isEmpty())
        co_return std::nullopt;
    co_return typed->trimmed();
}

// The browser becomes a child of the page and is destroyed with it. The page itself has no parent,
// so it is up to the caller to hand it to something that will own it.
QWidget *chooseDriveFolderPage(DriveFolderBrowser *browser)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("chooseDriveFolderPage"));
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("Choose a Drive folder"), page);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setFont(shell::fontWithWeight(title->font(), 700, 1.3));
    column->addWidget(title);
    browser->setParent(page);
    column->addWidget(browser, 1);
    return page;
}

// ---- the picker ----

ProjectFolderPicker::ProjectFolderPicker(FolderPickerServices services, bool switchMode,
                                         FolderCheck check, std::optional<PickedFolder> selected,
                                         QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_switchMode(switchMode),
      m_check(std::move(check)), m_selected(std::move(selected))
{
    setObjectName(QStringLiteral("projectFolderPicker"));
    // resolveKnownProject calls log without testing it, so an empty one is replaced before any
    // loading can start.
    if (!m_services.log)
        m_services.log = [](const QString &line) { shell::DiagnosticsLog::instance().append(line); };
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget(scroll);
    m_column = new QVBoxLayout(holder);
    m_column->setAlignment(Qt::AlignCenter);
    scroll->setWidget(holder);
    outer->addWidget(scroll);
    // Only switch mode offers earlier projects, and the list of used folders is kept per user, so
    // without a user id there is nothing to load. The flag is set before the launch so that the
    // rebuild at the end of the constructor can show the spinner.
    if (m_switchMode && m_services.uid) {
        m_knownLoading = true;
        QPointer<ProjectFolderPicker> self(this);
        // The pointer is passed as a parameter and not captured. A coroutine keeps its parameters
        // in its own frame, but captures live in the lambda object, which is gone once the
        // constructor returns while the load may still be waiting.
        auto load = [](QPointer<ProjectFolderPicker> self) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const QList<KnownProject> known = co_await self->loadKnownProjects();
            if (!self)
                co_return;
            self->m_known = known;
            self->m_knownLoading = false;
            self->rebuild();
        };
        shell::launchDetached(load(self), QStringLiteral("Switch Project: known projects"));
    }
    rebuild();
}

// This and the next three setters change one member and redraw at once, since rebuild draws from
// members alone. Passing nullopt here brings back the view with the choices.
void ProjectFolderPicker::setSelected(std::optional<PickedFolder> folder)
{
    m_selected = std::move(folder);
    rebuild();
}

void ProjectFolderPicker::setChecking(bool checking)
{
    m_checking = checking;
    rebuild();
}

void ProjectFolderPicker::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    rebuild();
}

void ProjectFolderPicker::setOpening(bool opening)
{
    m_opening = opening;
    rebuild();
}

// Deletes the old content with every widget in it and builds new content from the members, so no
// pointer to one of those widgets may be kept across a call. The two layouts depend on m_selected:
// the ways to choose a folder, or the chosen folder with the state of its check.
void ProjectFolderPicker::rebuild()
{
    delete m_content;
    m_content = new QWidget(this);
    m_content->setMaximumWidth(520);
    auto *col = new QVBoxLayout(m_content);
    col->setSpacing(12);
    m_column->addWidget(m_content, 0, Qt::AlignHCenter);
    QPointer<ProjectFolderPicker> self(this);
    // This helper captures by reference, which works because it is called only inside rebuild. The
    // click handler lives on after rebuild returns, so it captures the guarded pointer by value.
    auto browseButton = [&](const QString &label) {
        auto *b = new QPushButton(m_content);
        b->setObjectName(QStringLiteral("browseButton"));
        b->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
        connect(b, &QPushButton::clicked, this, [self] {
            if (self)
                shell::launchDetached(self->browse(), QStringLiteral("Folder picker: browse"));
        });
        b->setText(label);
        return b;
    };
    if (!m_selected) {
        col->addWidget(wrapped(m_switchMode ? QStringLiteral("Pick which project to switch to.")
                                            : QStringLiteral(
                                                  "Pick (or create) the Google Drive folder "
                                                  "where your receipts, spreadsheet, and processed "
                                                  "files will live. You can pick an existing "
                                                  "folder or make a new one."),
                               m_content));
        if (m_error)
            col->addWidget(errorText(*m_error, m_content));
        // Three cases: a spinner while loading, the project buttons with an "or" divider once
        // there are some, and nothing extra when the list came back empty, which leaves just the
        // two buttons below.
        if (m_switchMode) {
            if (m_knownLoading) {
                auto *spinner = new shell::ProgressSpinner(20, 2, m_content);
                spinner->setObjectName(QStringLiteral("knownProjectsLoading"));
                col->addSpacing(8);
                col->addWidget(spinner, 0, Qt::AlignHCenter);
                col->addSpacing(8);
            } else if (!m_known.isEmpty()) {
                for (const KnownProject &project : m_known) {
                    auto *b = new QPushButton(project.label, m_content);
                    b->setObjectName(QStringLiteral("knownProject"));
                    b->setProperty("folderId", project.folderId);
                    b->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
                    // The handler outlives this loop, so it holds its own copy of the folder and
                    // not a reference into m_known.
                    const PickedFolder folder{project.folderId, project.label};
                    connect(b, &QPushButton::clicked, this, [self, folder] {
                        if (self)
                            shell::launchDetached(self->choose(folder),
                                                  QStringLiteral("Switch Project: known project"));
                    });
                    col->addWidget(b);
                }
                auto *divider = new QHBoxLayout;
                auto line = [&] {
                    auto *f = new QFrame(m_content);
                    f->setFrameShape(QFrame::HLine);
                    return f;
                };
                divider->addWidget(line(), 1);
                divider->addWidget(new QLabel(QStringLiteral("or"), m_content));
                divider->addWidget(line(), 1);
                col->addLayout(divider);
            }
        }
        QPushButton *browse = browseButton(
            m_opening ? QStringLiteral("Opening picker…")
                      : (m_switchMode ? QStringLiteral("Browse for a different folder")
                                      : QStringLiteral("Choose Drive folder")));
        // Both ways of choosing are disabled while m_opening is set, in step with the tests of
        // that flag in browse and createNewFolder.
        browse->setEnabled(!m_opening);
        shell::setButtonKind(browse, shell::ButtonKind::Gradient);
        col->addWidget(browse);
        if (m_opening) {
            QProgressBar *bar = smallProgress(m_content);
            bar->setObjectName(QStringLiteral("openingProgress"));
            col->addWidget(bar, 0, Qt::AlignHCenter);
        }
        auto *create = new QPushButton(QStringLiteral("Create new folder"), m_content);
        create->setObjectName(QStringLiteral("createFolderButton"));
        create->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
        create->setEnabled(!m_opening);
        connect(create, &QPushButton::clicked, this, [self] {
            if (self)
                shell::launchDetached(self->createNewFolder(),
                                      QStringLiteral("Folder picker: create"));
        });
        col->addWidget(create);
    } else {
        auto *icon = new QLabel(m_content);
        icon->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(64, 64));
        col->addWidget(icon, 0, Qt::AlignHCenter);
        QLabel *name = wrapped(QStringLiteral("Selected: ") + m_selected->name, m_content);
        name->setObjectName(QStringLiteral("selectedFolder"));
        col->addWidget(name);
        if (m_checking) {
            QLabel *checking = wrapped(QStringLiteral("Checking this folder…"), m_content);
            QFont f = checking->font();
            f.setItalic(true);
            checking->setFont(f);
            col->addWidget(checking);
        }
        if (m_error)
            col->addWidget(errorText(*m_error, m_content));
        // While a check or an opening is under way the button stays in place but is disabled and
        // loses its text, and the busy bar appears beneath it.
        const bool running = m_checking || m_opening;
        QPushButton *again = browseButton(running ? QString()
                                                  : QStringLiteral("Choose a different folder"));
        again->setEnabled(!running);
        col->addWidget(again);
        if (running) {
            QProgressBar *bar = smallProgress(m_content);
            bar->setObjectName(QStringLiteral("openingProgress"));
            col->addWidget(bar, 0, Qt::AlignHCenter);
        }
    }
}

// The loading flag has to be cleared too: rebuild tests it before the list and would go on showing
// the spinner instead of the projects.
void ProjectFolderPicker::showKnownProjects(QList<KnownProject> projects)
{
    m_known = std::move(projects);
    m_knownLoading = false;
    rebuild();
}

// Doesn't set m_selected itself; the check gets the picker and can use its setters. With no check,
// nothing happens.
QCoro::Task<void> ProjectFolderPicker::choose(PickedFolder folder)
{
    if (m_check) {
        // The check runs from a local copy, so the function object stays alive for the whole wait
        // even if the picker and its m_check are destroyed meanwhile.
        FolderCheck check = m_check;
        co_await check(*this, std::move(folder));
    }
}

QCoro::Task<void> ProjectFolderPicker::browse()
{
    // The flag is set before the first wait, so a second call during the token request or while
    // the page is up ends here and doesn't open another page.
    if (m_opening)
        co_return;
    QPointer<ProjectFolderPicker> self(this);
    setOpening(true);
    setError(std::nullopt);
    std::optional<QString> failure;
    // Shared between this coroutine and the browser's callback, so it lives as long as either
    // needs it. It stays empty when the user leaves the page without using a folder.
    auto picked = std::make_shared<std::optional<PickedFolder>>();
    try {
        if (m_services.freshToken)
            co_await m_services.freshToken();
        // Both page functions are copied into locals, as the picker and its m_services may be
        // destroyed while the page is showing.
        std::function<void()> close = m_services.popPage;
        auto *browser = new DriveFolderBrowser(
            m_services.drive, [picked](PickedFolder f) { *picked = std::move(f); }, close);
        std::function<QCoro::Task<void>(QWidget *)> push = m_services.pushPage;
        // The choice is read right after this wait, so the task from pushPage must not finish
        // until the page has been closed.
        co_await push(chooseDriveFolderPage(browser));
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // The error and the opening state are settled before choose runs, so the check starts with the
    // picker's buttons no longer held by m_opening.
    if (failure)
        setError(failure);
    setOpening(false);
    if (*picked)
        co_await choose(**picked);
}

QCoro::Task<void> ProjectFolderPicker::createNewFolder()
{
    QPointer<ProjectFolderPicker> self(this);
    const std::optional<QString> name = co_await askNewDriveFolderName(this);
    // The flag is tested after the dialog and not before, since a browse may have started while
    // the dialog was open. The pointer test must stay ahead of it because m_opening is a member.
    if (!name || !self || m_opening)
        co_return;
    setOpening(true);
    setError(std::nullopt);
    std::optional<QString> failure;
    std::optional<PickedFolder> made;
    try {
        // The picker's new folder goes directly into My Drive.
        const QString id = co_await m_services.drive->createFolder(*name, QStringLiteral("root"));
        // The name is the trimmed text the user typed; only the id comes from Drive.
        made = PickedFolder{id, *name};
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure)
        setError(failure);
    setOpening(false);
    // Still empty after a failure, in which case the error text is shown and no check runs.
    if (made)
        co_await choose(*made);
}

// Without a user id or a store of used folders the list is empty. Folders that can't be resolved
// are left out, so the result may be shorter than the stored list.
QCoro::Task<QList<KnownProject>> ProjectFolderPicker::loadKnownProjects()
{
    QList<KnownProject> known;
    if (!m_services.uid || !m_services.usedFolders)
        co_return known;
    const QStringList used = co_await m_services.usedFolders->read(*m_services.uid);
    // QCoro tasks start when they are called, so the lookups overlap and the total wait is close
    // to that of the slowest. Awaiting them in sequence keeps the stored order: for A, B, C with B
    // as the current project, the result is A, C even if C answers first.
    std::vector<QCoro::Task<std::optional<KnownProject>>> pending;
    for (const QString &id : used)
        if (id != m_services.currentRootFolderId.value_or(QString()))
            pending.push_back(resolveKnownProject(id));
    for (auto &task : pending)
        if (const std::optional<KnownProject> project = co_await std::move(task))
            known.append(*project);
    co_return known;
}

// Gives nullopt both for a folder without a root spreadsheet and for a failed lookup, but only the
// failure is logged.
QCoro::Task<std::optional<KnownProject>> ProjectFolderPicker::resolveKnownProject(QString folderId)
{
    // Copies: the picker may be gone before the lookups end.
    std::shared_ptr<DriveGateway> drive = m_services.drive;
    std::shared_ptr<FilePropertyStore> properties = m_services.properties;
    std::function<void(const QString &)> log = m_services.log;
    std::optional<KnownProject> project;
    std::optional<QString> failure;
    try {
        const std::optional<DriveFileInfo> root = co_await drive->findRootSpreadsheetIn(folderId);
        if (root && !root->id.isEmpty()) {
            const QString lists =
                co_await drive->findOrCreateFolder(workspacenames::kReferenceLists, folderId);
            DriveSettings settings(properties, drive);
            const std::optional<QString> refs =
                co_await settings.findReferenceListsSpreadsheet(lists);
            // If a reference lists spreadsheet is found, it is the primary source and the root
            // spreadsheet is passed as the legacy one. If not, the root spreadsheet is primary and
            // there is no legacy. With root S and lists R the call gets (S, R); without R it gets
            // (nullopt, S).
            std::optional<QString> legacy;
            if (refs)
                legacy = root->id;
            const QString primary = refs ? *refs : root->id;
            const std::optional<shell::RegionConfig> config =
                co_await settings.readRegionConfig(legacy, primary);
            // A missing config and a business name made only of spaces both lead to an empty
            // label, and only then is Drive asked for the folder's name.
            QString label = config ? config->businessName.trimmed() : QString();
            if (label.isEmpty())
                label = co_await drive->getFileName(folderId);
            project = KnownProject{folderId, label};
        }
    } catch (...) {
        // Catching everything here keeps one unreachable folder from ending the loop in
        // loadKnownProjects and losing the other projects.
        failure = shell::errorText(std::current_exception());
    }
    if (failure) {
        log(QStringLiteral("Switch Project: could not resolve known folder ") + folderId +
            QStringLiteral(" — ") + *failure +
            QStringLiteral(" (dropped from the quick-pick list; still reachable via \"Choose a "
                           "different folder\")"));
        co_return std::nullopt;
    }
    co_return project;
}

// ---- the browser ----

DriveFolderBrowser::DriveFolderBrowser(std::shared_ptr<DriveGateway> drive,
                                       std::function<void(PickedFolder)> onUse,
                                       std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_drive(std::move(drive)), m_onUse(std::move(onUse)),
      m_close(std::move(close))
{
    setObjectName(QStringLiteral("driveFolderBrowser"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setText(QStringLiteral("Back"));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    // The connection has this as its context and ends with the browser, so the plain pointer in
    // the lambda can't outlive it.
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    header->addWidget(back);
    m_crumbRow = new QWidget(this);
    // Creating a layout with a parent installs it on that widget. redraw fetches it through
    // layout() and casts it, so the type here must match the cast there; the same goes for the
    // QVBoxLayout on m_list.
    new QHBoxLayout(m_crumbRow);
    header->addWidget(m_crumbRow, 1);
    column->addLayout(header);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_list = new QWidget(scroll);
    new QVBoxLayout(m_list);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);
    m_rootNote = new QLabel(QStringLiteral("Choose or create a subfolder — \"My Drive\" itself "
                                           "can't be used directly."),
                            this);
    m_rootNote->setObjectName(QStringLiteral("myDriveNote"));
    QFont italic = m_rootNote->font();
    italic.setItalic(true);
    m_rootNote->setFont(italic);
    column->addWidget(m_rootNote);
    auto *buttons = new QHBoxLayout;
    auto *newFolder = new QPushButton(QStringLiteral("New folder"), this);
    newFolder->setObjectName(QStringLiteral("newFolderButton"));
    newFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_use = new QPushButton(this);
    m_use->setObjectName(QStringLiteral("useFolderButton"));
    shell::setButtonKind(m_use, shell::ButtonKind::Gradient);
    buttons->addWidget(newFolder);
    buttons->addStretch(1);
    buttons->addWidget(m_use);
    column->addLayout(buttons);
    QPointer<DriveFolderBrowser> self(this);
    connect(newFolder, &QPushButton::clicked, this, [self] {
        if (self)
            shell::launchDetached(self->createFolder(), QStringLiteral("Folder browser: create"));
    });
    connect(m_use, &QPushButton::clicked, this, [this] { useFolder(); });
    // This comes last because both paths lead to redraw, which uses the widgets created above.
    // Without a gateway nothing is requested, and showListing can supply the content.
    if (m_drive)
        shell::launchDetached(reload(), QStringLiteral("Folder browser: list"));
    else
        redraw();
}

// Lists the folder at the end of the breadcrumb trail, so callers change m_crumbs first and then
// call this. The trail must not be empty.
QCoro::Task<void> DriveFolderBrowser::reload()
{
    QPointer<DriveFolderBrowser> self(this);
    // Each call takes a new number and compares it after the wait. If folder A is requested as 5
    // and the user clicks a crumb, which makes 6, A's late answer finds 6 and is dropped.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_loadError.reset();
    m_folders.clear();
    redraw();
    // The gateway and the id are copied before the wait, during which the trail can change or the
    // browser can go away.
    std::shared_ptr<DriveGateway> drive = m_drive;
    const QString id = m_crumbs.back().id;
    QList<DriveItem> folders;
    std::optional<QString> failure;
    try {
        folders = co_await drive->listAllFolders(id);
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    // A later reload (another crumb) owns the page now.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    // After a failure the folder list is empty too, but redraw tests the error first, so the user
    // sees the message and not "No folders here yet."
    m_loadError = failure;
    m_folders = folders;
    redraw();
}

QCoro::Task<void> DriveFolderBrowser::createFolder()
{
    QPointer<DriveFolderBrowser> self(this);
    const std::optional<QString> typed = co_await showNewFolderDialog(this);
    // No answer, or a blank one, makes nothing; the folder gets the name without the spaces.
    if (!typed || !self)
        co_return;
    const std::optional<QString> name =
        typed->trimmed().isEmpty() ? std::nullopt : std::optional<QString>(typed->trimmed());
    if (!name)
        co_return;
    std::shared_ptr<DriveGateway> drive = m_drive;
    // Read after the dialog has closed and before the request, so the new folder is made inside
    // whatever folder is current at that moment.
    const QString parent = m_crumbs.back().id;
    std::optional<QString> id;
    // The failure is carried out of the catch block because C++ doesn't allow co_await inside a
    // handler, and the message dialog has to be awaited.
    std::optional<QString> failure;
    try {
        id = co_await drive->createFolder(*name, parent);
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        co_await shell::showMessageDialog(this, QStringLiteral("Couldn't create folder"),
                                          QStringLiteral("Couldn't create folder: ") + *failure);
        co_return;
    }
    // The new folder becomes the current one, so the user can take it with the "Use" button
    // straight away.
    m_crumbs.append(FolderCrumb{*id, *name});
    co_await reload();
}

// Goes one level deeper; the id and name are copied into the trail before the reload begins.
void DriveFolderBrowser::openFolder(const DriveItem &folder)
{
    m_crumbs.append(FolderCrumb{folder.id, folder.name});
    shell::launchDetached(reload(), QStringLiteral("Folder browser: list"));
}

// Cuts the trail back to the clicked crumb. With My Drive, A, B, index 0 leaves My Drive and index
// 1 leaves My Drive, A. Index 2 is the folder already shown and is ignored, as are negative and
// larger values.
void DriveFolderBrowser::openCrumb(int index)
{
    if (index < 0 || index >= m_crumbs.size() - 1)
        return;
    m_crumbs = m_crumbs.mid(0, index + 1);
    shell::launchDetached(reload(), QStringLiteral("Folder browser: list"));
}

// Refuses the Drive root here as well, apart from the disabled button, so a direct call can't hand
// it over.
void DriveFolderBrowser::useFolder()
{
    const FolderCrumb &last = m_crumbs.back();
    if (last.id == QLatin1String("root"))
        return;
    // The folder is reported before the page closes. ProjectFolderPicker::browse goes on once the
    // page is gone and looks at the stored choice then, so the reverse order could make it find
    // nothing.
    if (m_onUse)
        m_onUse(PickedFolder{last.id, last.name});
    if (m_close)
        m_close();
}

// Shows the given trail and folders without asking Drive. Raising the generation makes a reload
// that is still waiting drop its answer instead of overwriting them. The crumbs must not be empty,
// since redraw reads the last one.
void DriveFolderBrowser::showListing(QList<FolderCrumb> crumbs, QList<DriveItem> folders)
{
    ++m_generation;
    m_crumbs = std::move(crumbs);
    m_loading = false;
    m_loadError.reset();
    m_folders = std::move(folders);
    redraw();
}

void DriveFolderBrowser::redraw()
{
    // Both loops are needed: deleting a layout item doesn't delete its widget, and deleting the
    // widgets leaves the stretches behind. The layout itself is kept and filled again.
    auto clear = [](QWidget *w) {
        for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete child;
        QLayout *l = w->layout();
        while (QLayoutItem *item = l->takeAt(0))
            delete item;
    };
    clear(m_crumbRow);
    auto *crumbs = static_cast<QHBoxLayout *>(m_crumbRow->layout());
    for (int i = 0; i < m_crumbs.size(); ++i) {
        if (i > 0)
            crumbs->addWidget(new QLabel(QStringLiteral("›"), m_crumbRow));
        // The last crumb is the current folder and a plain label; the ones before it are
        // clickable. Each handler captures its index by value, which is the position openCrumb
        // expects.
        const bool last = i == m_crumbs.size() - 1;
        if (last) {
            auto *title = new QLabel(m_crumbs[i].name, m_crumbRow);
            title->setObjectName(QStringLiteral("currentCrumb"));
            title->setFont(shell::fontWithWeight(title->font(), 600, 1.2));
            crumbs->addWidget(title);
        } else {
            auto *crumb = new QToolButton(m_crumbRow);
            crumb->setObjectName(QStringLiteral("crumb"));
            crumb->setText(m_crumbs[i].name);
            crumb->setAutoRaise(true);
            QPalette p = crumb->palette();
            p.setColor(QPalette::ButtonText, shell::appTheme().primary);
            crumb->setPalette(p);
            connect(crumb, &QToolButton::clicked, this, [this, i] { openCrumb(i); });
            crumbs->addWidget(crumb);
        }
    }
    crumbs->addStretch(1);

    clear(m_list);
    auto *list = static_cast<QVBoxLayout *>(m_list->layout());
    // The order of the tests matters, because m_folders is also empty while loading and after an
    // error; only when neither applies does empty mean that the folder has no subfolders.
    if (m_loading) {
        QProgressBar *bar = smallProgress(m_list);
        bar->setObjectName(QStringLiteral("foldersLoading"));
        list->addWidget(bar, 0, Qt::AlignHCenter);
    } else if (m_loadError) {
        auto *text = new QLabel(QStringLiteral("Couldn't load folders: ") + *m_loadError, m_list);
        text->setObjectName(QStringLiteral("foldersError"));
        text->setWordWrap(true);
        list->addWidget(text);
    } else if (m_folders.isEmpty()) {
        auto *text = new QLabel(QStringLiteral("No folders here yet."), m_list);
        text->setObjectName(QStringLiteral("foldersEmpty"));
        list->addWidget(text);
    } else {
        for (const DriveItem &folder : m_folders) {
            auto *row = new QPushButton(folder.name + QStringLiteral("   ›"), m_list);
            row->setObjectName(QStringLiteral("folderRow"));
            row->setFlat(true);
            row->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
            row->setStyleSheet(QStringLiteral("text-align: left"));
            // The loop variable refers into m_folders, which reload clears, so the handler needs a
            // copy of its own.
            const DriveItem copy = folder;
            connect(row, &QPushButton::clicked, this, [this, copy] { openFolder(copy); });
            list->addWidget(row);
        }
    }
    // The stretch takes up the spare height and keeps the rows at the top.
    list->addStretch(1);

    // My Drive itself can't be chosen, so at the root the note is shown and the button disabled;
    // any other folder reverses both.
    const bool atRoot = m_crumbs.back().id == QLatin1String("root");
    m_rootNote->setVisible(atRoot);
    m_use->setText(QStringLiteral("Use \"") + m_crumbs.back().name + QLatin1Char('"'));
    m_use->setEnabled(!atRoot);
    // Sent last, so a listener finds the page already up to date.
    Q_EMIT changed();
}

} // namespace workspace
