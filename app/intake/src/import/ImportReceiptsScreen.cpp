#include "intake/import/ImportReceiptsScreen.h"

#include <shell/screens/PageAppBar.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/PressableCard.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantMap>

namespace intake {

namespace {

const QString kPreScanOptionText =
    QStringLiteral("Also pre-scan text on these receipts as they import");
const QString kPreScanOptionNote = QStringLiteral(
    "Reuses the file already sitting in memory during upload — no need to download it back down "
    "separately. Makes each file take longer to import, since it now waits for OCR too, so leave "
    "this off for a quick import and use \"Pre-Scan Text On Receipts For Faster Loading\" from "
    "Home afterwards instead, unless you specifically want it done as part of this import.");

QWidget *entry(QWidget *owner, const QIcon &icon, const QString &title, const QString &subtitle,
               const QString &name, std::function<void()> onTap)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto *picture = new QLabel;
    picture->setPixmap(icon.pixmap(32));
    row->addWidget(picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(title);
    heading->setObjectName(name + QStringLiteral("Title"));
    heading->setFont(shell::fontWithWeight(heading->font(), 700, 1.1));
    texts->addWidget(heading);
    auto *note = new QLabel(subtitle);
    note->setWordWrap(true);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    note->setPalette(palette);
    texts->addWidget(note);
    row->addLayout(texts, 1);
    auto *card = new shell::PressableCard(content, std::move(onTap), owner);
    card->setObjectName(name);
    return card;
}

} // namespace

QVariant ImportChoiceResult::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("choice"), choice == ImportReceiptsChoice::folder
                                             ? QStringLiteral("folder")
                                             : QStringLiteral("files"));
    map.insert(QStringLiteral("preScan"), preScan);
    return map;
}

std::optional<ImportChoiceResult> ImportChoiceResult::fromVariant(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const QString choice = map.value(QStringLiteral("choice")).toString();
    if (choice != QStringLiteral("folder") && choice != QStringLiteral("files"))
        return std::nullopt;
    ImportChoiceResult result;
    result.choice = choice == QStringLiteral("folder") ? ImportReceiptsChoice::folder
                                                       : ImportReceiptsChoice::files;
    result.preScan = map.value(QStringLiteral("preScan")).toBool();
    return result;
}

ImportReceiptsScreen::ImportReceiptsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("importReceiptsScreen"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const shell::PageAppBar appBar =
        shell::buildPageAppBar(QStringLiteral("Import Receipts"),
                               QStringLiteral("importReceiptsTitle"));
    QWidget *bar = appBar.bar;
    connect(appBar.back, &QToolButton::clicked, this, &ImportReceiptsScreen::backRequested);
    column->addWidget(bar);

    auto *body = new QWidget;
    body->setMaximumWidth(700);
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(12);
    content->addWidget(
        entry(this, style()->standardIcon(QStyle::SP_DirIcon), QStringLiteral("Folder Import"),
              QStringLiteral("For a large backlog — every file in a folder, guaranteed."),
              QStringLiteral("folderImportEntry"), [this] { chooseFolder(); }));
    content->addWidget(entry(this, style()->standardIcon(QStyle::SP_DirOpenIcon),
                             QStringLiteral("Individual File Import (Max %1 Files)").arg(kMaxFiles),
                             QStringLiteral("For a handful of specific receipts."),
                             QStringLiteral("fileImportEntry"), [this] { chooseFiles(); }));
    m_preScanBox = new QCheckBox(kPreScanOptionText);
    m_preScanBox->setObjectName(QStringLiteral("preScanOption"));
    connect(m_preScanBox, &QCheckBox::toggled, this, [this](bool on) { m_preScan = on; });
    content->addWidget(m_preScanBox);
    auto *note = new QLabel(kPreScanOptionNote);
    note->setObjectName(QStringLiteral("preScanOptionNote"));
    note->setWordWrap(true);
    content->addWidget(note);
    content->addStretch(1);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(body, 100);
    centre->addStretch(1);
    column->addLayout(centre, 1);
}

void ImportReceiptsScreen::setPreScan(bool preScan)
{
    m_preScanBox->setChecked(preScan);
}

void ImportReceiptsScreen::chooseFolder()
{
    Q_EMIT chosen({ImportReceiptsChoice::folder, m_preScan});
}

void ImportReceiptsScreen::chooseFiles()
{
    Q_EMIT chosen({ImportReceiptsChoice::files, m_preScan});
}

QCoro::Task<void> importFromDeviceAction(ImportHost host,
                                         std::function<QCoro::Task<QVariant>(QWidget *)> push,
                                         std::function<void(QVariant)> pop,
                                         ImportActionRunners runners)
{
    auto *screen = new ImportReceiptsScreen;
    QObject::connect(screen, &ImportReceiptsScreen::chosen, screen,
                     [pop](ImportChoiceResult result) { pop(result.toVariant()); });
    QObject::connect(screen, &ImportReceiptsScreen::backRequested, screen,
                     [pop] { pop(QVariant()); });
    const QVariant answer = co_await push(screen);
    const std::optional<ImportChoiceResult> result = ImportChoiceResult::fromVariant(answer);
    if (!result || !host.isShown())
        co_return;
    if (result->choice == ImportReceiptsChoice::files) {
        if (runners.files)
            co_await runners.files(result->preScan);
    } else if (runners.folder) {
        co_await runners.folder(result->preScan);
    }
}

} // namespace intake
