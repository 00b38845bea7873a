#include "ProjectPickerPages.h"

#include "home/HomePages.h"

#include <shell/screens/ScreenParts.h>
#include <workspace/picker/ProjectFolderPicker.h>

#include <QLabel>
#include <QVBoxLayout>

namespace home {

namespace {

// The set-up wizard takes the chosen folder once it lands; until then the choice opens a page
// that says so and names the folder.
QWidget *wizardPlaceholder(const workspace::PickedFolder &folder, PageClose close)
{
    QWidget *page = buildPlaceholderPage(QStringLiteral("Project set-up"), close);
    page->setObjectName(QStringLiteral("wizardPlaceholder"));
    auto *note = shell::centredText(QStringLiteral("Placeholder: the project set-up wizard is not "
                                                   "built yet. Chosen folder: \"%1\".")
                                        .arg(folder.name),
                                    page);
    note->setObjectName(QStringLiteral("chosenFolderNote"));
    static_cast<QVBoxLayout *>(page->layout())->insertWidget(3, note);
    return page;
}

QWidget *pickerPage(const HomeContext &context, PageClose close, bool switchMode,
                    const QString &title)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("projectPickerPage"));
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->addLayout(pageHeader(page, title, close));
    workspace::FolderPickerServices services =
        workspace::FolderPickerServices::fromContainer(*context.container);
    HomeContext c = context;
    services.pushPage = [c](QWidget *p) -> QCoro::Task<void> { co_await c.push(p); };
    services.popPage = [c] { c.pop(); };
    workspace::FolderCheck check = [c](workspace::ProjectFolderPicker &picker,
                                       workspace::PickedFolder folder) -> QCoro::Task<void> {
        picker.setSelected(folder);
        PageClose closePlaceholder = [c] { c.pop(); };
        co_await c.push(wizardPlaceholder(folder, closePlaceholder));
    };
    column->addWidget(new workspace::ProjectFolderPicker(std::move(services), switchMode,
                                                         std::move(check), std::nullopt, page),
                      1);
    return page;
}

} // namespace

QWidget *switchProjectPickerPage(const HomeContext &context, PageClose close)
{
    return pickerPage(context, std::move(close), true,
                      QStringLiteral("Switch to Existing Project"));
}

QWidget *createProjectPickerPage(const HomeContext &context, PageClose close)
{
    return pickerPage(context, std::move(close), false, QStringLiteral("Create New Project"));
}

} // namespace home
