#include "review/process/ProcessReceiptScreen.h"

#include "review/form/ReceiptForm.h"

#include <intake/MerchantDetectionProviders.h>
#include <intake/OcrCacheProviders.h>
#include <intake/ReceiptAssistantProviders.h>
#include <intake/ReceiptAssistantStores.h>
#include <intake/ReceiptPageImages.h>
#include <intake/ReceiptRefreshTicks.h>
#include <shell/Async.h>
#include <shell/ReceiptAssistantSetting.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/caches/ReceiptFileCache.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <state/Container.h>
#include <workspace/DriveGateway.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookProviders.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace review {

// ---- the queue and its texts ----

std::optional<workspace::DriveItem> ReceiptQueue::current() const
{
    if (m_index < 0 || m_index >= m_files.size())
        return std::nullopt;
    return m_files.at(m_index);
}

void ReceiptQueue::goTo(int index)
{
    if (index >= 0 && index < m_files.size())
        m_index = index;
}

bool ReceiptQueue::advance(bool skipCurrent)
{
    if (skipCurrent) {
        if (m_index + 1 < m_files.size()) {
            ++m_index;
            return true;
        }
        return false;
    }
    if (m_index >= 0 && m_index < m_files.size())
        m_files.removeAt(m_index);
    return m_index < m_files.size();
}

QString queueFinishedMessage(std::optional<int> inboxCount)
{
    if (!inboxCount)
        return kInboxNotCheckedMessage;
    const int n = *inboxCount;
    if (n < 1)
        return QStringLiteral("All caught up!");
    return QStringLiteral("%1 receipt%2 still in the inbox — reopen Input Receipts to review %3.")
        .arg(n)
        .arg(n == 1 ? QString() : QStringLiteral("s"))
        .arg(n == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QString joinPageTexts(const intake::DocumentOcrResult &result)
{
    QStringList texts;
    for (const std::optional<intake::OcrPageResult> &page : result.pageResults)
        if (page && !page->fullText.trimmed().isEmpty())
            texts.append(page->fullText);
    return texts.join(QLatin1Char('\n'));
}

void fillFieldFromCandidate(ReceiptFormControllers &controllers,
                            const intake::OcrCandidate &candidate)
{
    switch (candidate.kind) {
    case intake::OcrCandidateKind::price: {
        QString digits;
        for (const QChar c : candidate.text)
            if (c.isDigit() || c == QLatin1Char('.'))
                digits.append(c);
        FormText *target = controllers.activePriceField() ? controllers.activePriceField()
                                                          : controllers.total();
        target->setText(digits);
        break;
    }
    case intake::OcrCandidateKind::merchant:
        controllers.merchant()->setText(candidate.text);
        break;
    case intake::OcrCandidateKind::date:
        controllers.date()->setText(candidate.text);
        break;
    case intake::OcrCandidateKind::item:
        break;
    }
}

// ---- services ----

namespace {

QCoro::Task<intake::DocumentOcrResult> appReceiptOcr(state::ProviderContainer *c, QString fileId,
                                                     intake::OcrDocumentRun run)
{
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::future(*c, workspace::workspaceProvider);
    std::optional<QString> folder;
    if (ws && !ws->ocrCacheFolderId.isEmpty())
        folder = ws->ocrCacheFolderId;
    intake::OcrEngineSetup setup = c->read(intake::ocrEngineSetupProvider);
    std::shared_ptr<intake::OcrCacheService> cache = c->read(intake::ocrCacheServiceProvider);
    co_return co_await intake::loadOcrForReceipt(std::move(setup), folder, std::move(cache),
                                                 std::move(fileId), std::move(run));
}

} // namespace

namespace {

QCoro::Task<void> doNothing()
{
    co_return;
}

// The learning calls own their store while they run (the lambdas that start them may go).
QCoro::Task<void> recordMerchantSave(std::shared_ptr<intake::MerchantDefaultsService> store,
                                     AssistantLearning learning, std::optional<QString> text)
{
    co_await store->recordSave(learning.referenceListsId, learning.category,
                               learning.suggestedLabels, learning.items, learning.merchant,
                               std::move(text));
}

QCoro::Task<void> recordItemCategorySave(std::shared_ptr<intake::ItemCategoryDefaultsService> store,
                                         AssistantLearning learning)
{
    co_await store->recordSave(learning.referenceListsId, learning.category, learning.items);
}

} // namespace

ProcessReceiptServices processReceiptServicesOf(state::ProviderContainer &container)
{
    ProcessReceiptServices services;
    services.intake = intake::preScanServicesOf(container);
    state::ProviderContainer *c = &container;
    // The step's coroutine takes its values as parameters: the lambda may go before it ends.
    services.ocr = [c](QString fileId, intake::OcrDocumentRun run) {
        return appReceiptOcr(c, std::move(fileId), std::move(run));
    };
    services.deleteServices = [c] { return intake::receiptDeleteServicesOf(*c); };
    services.save = [c, intakeServices = services.intake] {
        ReceiptSaveServices save;
        save.workspace = intakeServices.workspace;
        save.regionConfig = intakeServices.regionConfig;
        save.cashbook = c->read(workspace::cashbookServiceProvider);
        save.lists = c->read(workspace::referenceListsServiceProvider);
        save.drive = c->read(workspace::driveGatewayProvider);
        save.container = c;
        save.assistantOn = [c] { return c->read(shell::receiptAssistantSettingProvider)->state(); };
        save.recordMerchantDefaults = [c](AssistantLearning learning) {
            std::shared_ptr<intake::MerchantDefaultsService> store =
                c->read(intake::merchantDefaultsServiceProvider);
            std::optional<QString> text;
            if (!learning.receiptText.trimmed().isEmpty())
                text = learning.receiptText;
            return recordMerchantSave(std::move(store), std::move(learning), std::move(text));
        };
        save.refreshMerchantDefaults = [c](const QString &merchant) {
            intake::refreshAfterSave(*c, merchant);
        };
        save.recordItemCategoryDefaults = [c](AssistantLearning learning) {
            return recordItemCategorySave(c->read(intake::itemCategoryDefaultsServiceProvider),
                                          std::move(learning));
        };
        save.refreshItemCategoryDefaults = [c] { c->invalidate(intake::itemCategoryDefaultsLookup); };
        save.refreshLists = [c](const QString &merchant) {
            c->invalidate(workspace::referenceListsProvider);
            c->invalidate(workspace::savedItemsProvider(merchant));
        };
        return save;
    };
    services.bumpSkipped = [c] {
        state::updateState(*c, intake::receiptRefreshTicksProvider,
                           [](intake::ReceiptRefreshTicks t) {
            ++t.skipped;
            return t;
        });
    };
    return services;
}

// ---- the page canvas ----

namespace {

QColor kindColour(intake::OcrCandidateKind kind)
{
    switch (kind) {
    case intake::OcrCandidateKind::price:
        return QColor(0x2e, 0x7d, 0x32);
    case intake::OcrCandidateKind::date:
        return QColor(0x15, 0x65, 0xc0);
    case intake::OcrCandidateKind::merchant:
        return QColor(0x8e, 0x24, 0xaa);
    case intake::OcrCandidateKind::item:
        return QColor(0xef, 0x6c, 0x00);
    }
    return Qt::gray;
}

constexpr double kHitMargin = 4.0;

} // namespace

ReceiptPageCanvas::ReceiptPageCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("receiptPageCanvas"));
    setMinimumSize(120, 120);
}

void ReceiptPageCanvas::setPage(const QImage &image, QSize ocrSize,
                                QList<intake::OcrCandidate> boxes)
{
    m_image = image;
    m_ocrSize = ocrSize;
    m_boxes = std::move(boxes);
    update();
}

QTransform ReceiptPageCanvas::pageToWidget() const
{
    // A page of no size is still drawn (as nothing), never divided by.
    if (m_ocrSize.width() <= 0 || m_ocrSize.height() <= 0 || width() <= 0 || height() <= 0)
        return {};
    const double scale = std::min(double(width()) / m_ocrSize.width(),
                                  double(height()) / m_ocrSize.height());
    const double dx = (width() - m_ocrSize.width() * scale) / 2;
    const double dy = (height() - m_ocrSize.height() * scale) / 2;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

std::optional<intake::OcrCandidate> ReceiptPageCanvas::boxAt(QPointF point) const
{
    const QTransform t = pageToWidget();
    std::optional<intake::OcrCandidate> best;
    double bestArea = 0;
    for (const intake::OcrCandidate &c : m_boxes) {
        const QRectF r = t.mapRect(QRectF(c.box.rect.left, c.box.rect.top, c.box.rect.width,
                                          c.box.rect.height))
                             .adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin);
        // Half-open: the right and bottom edges belong to the next box.
        const bool inside = point.x() >= r.left() && point.x() < r.right() &&
                            point.y() >= r.top() && point.y() < r.bottom();
        if (!inside)
            continue;
        const double area = r.width() * r.height();
        if (!best || area < bestArea) {
            best = c;
            bestArea = area;
        }
    }
    return best;
}

void ReceiptPageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x30, 0x30, 0x30));
    const QTransform t = pageToWidget();
    if (!m_image.isNull() && m_ocrSize.width() > 0 && m_ocrSize.height() > 0)
        p.drawImage(t.mapRect(QRectF(QPointF(0, 0), QSizeF(m_ocrSize))), m_image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const intake::OcrCandidate &c : m_boxes) {
        const QColor colour = kindColour(c.kind);
        QColor fill = colour;
        fill.setAlphaF(0.18);
        const QRectF r = t.mapRect(
            QRectF(c.box.rect.left, c.box.rect.top, c.box.rect.width, c.box.rect.height));
        p.setPen(QPen(colour, 2));
        p.setBrush(fill);
        p.drawRect(r);
    }
}

void ReceiptPageCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<intake::OcrCandidate> box = boxAt(event->position()))
        emit boxClicked(*box);
}

// ---- the screen ----

ProcessReceiptScreen::ProcessReceiptScreen(ProcessReceiptServices services,
                                           QList<workspace::DriveItem> queue,
                                           std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_queue(std::move(queue)),
      m_close(std::move(close)),
      m_state(new ReviewScreenState(ReviewScreenState::Kind::process, this))
{
    setObjectName(QStringLiteral("processReceiptScreen"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    auto *home = new QPushButton(QStringLiteral("Home"), this);
    home->setObjectName(QStringLiteral("homeButton"));
    connect(home, &QPushButton::clicked, this, [this] {
        if (!m_closed) {
            m_closed = true;
            m_close();
        }
    });
    m_title = new QLabel(QStringLiteral("Process receipt"), this);
    m_title->setObjectName(QStringLiteral("queueTitle"));
    m_previous = new QPushButton(QStringLiteral("Previous"), this);
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_skip = new QPushButton(QStringLiteral("Skip this receipt"), this);
    m_delete = new QPushButton(QStringLiteral("Delete this receipt"), this);
    bar->addWidget(home);
    bar->addWidget(m_title, 1);
    bar->addWidget(m_previous);
    bar->addWidget(m_next);
    bar->addWidget(m_skip);
    bar->addWidget(m_delete);
    column->addLayout(bar);
    connect(m_previous, &QPushButton::clicked, this, [this] {
        shell::launchDetached(goToQueueIndex(m_queue.currentIndex() - 1),
                              QStringLiteral("Process receipt: previous"));
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        shell::launchDetached(goToQueueIndex(m_queue.currentIndex() + 1),
                              QStringLiteral("Process receipt: next"));
    });
    connect(m_skip, &QPushButton::clicked, this, [this] { skipCurrent(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteCurrent(); });

    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);

    m_progress = new QLabel(m_stack);
    m_progress->setObjectName(QStringLiteral("loadProgress"));
    m_progress->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_progress);

    m_split = new QSplitter(Qt::Horizontal, m_stack);
    m_viewer = new QWidget(m_split);
    auto *viewerColumn = new QVBoxLayout(m_viewer);
    m_canvas = new ReceiptPageCanvas(m_viewer);
    viewerColumn->addWidget(m_canvas, 1);
    auto *pageRow = new QHBoxLayout;
    auto *pagePrevious = new QPushButton(QStringLiteral("‹"), m_viewer);
    auto *pageNext = new QPushButton(QStringLiteral("›"), m_viewer);
    m_pageLabel = new QLabel(m_viewer);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    pageRow->addWidget(pagePrevious);
    pageRow->addWidget(m_pageLabel, 1);
    pageRow->addWidget(pageNext);
    viewerColumn->addLayout(pageRow);
    connect(pagePrevious, &QPushButton::clicked, this,
            [this] { showPage(m_state->currentPage - 1); });
    connect(pageNext, &QPushButton::clicked, this, [this] { showPage(m_state->currentPage + 1); });
    connect(m_canvas, &ReceiptPageCanvas::boxClicked, this,
            [this](const intake::OcrCandidate &c) {
                if (ReceiptFormControllers *controllers = m_state->controllers())
                    fillFieldFromCandidate(*controllers, c);
            });
    m_split->addWidget(m_viewer);
    m_stack->addWidget(m_split);

    m_unreadable = new QLabel(m_stack);
    m_unreadable->setObjectName(QStringLiteral("unreadableMessage"));
    m_unreadable->setAlignment(Qt::AlignCenter);
    m_unreadable->setWordWrap(true);
    m_stack->addWidget(m_unreadable);

    auto *errorPanel = new QWidget(m_stack);
    auto *errorColumn = new QVBoxLayout(errorPanel);
    errorColumn->addStretch(1);
    m_errorText = new QLabel(errorPanel);
    m_errorText->setObjectName(QStringLiteral("loadErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    m_retry = new QPushButton(QStringLiteral("Retry"), errorPanel);
    errorColumn->addWidget(m_retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        shell::launchDetached(loadCurrentReceipt(), QStringLiteral("Process receipt: retry"));
    });
    m_stack->addWidget(errorPanel);

    showBody(Body::loading);
    setProgress(1, false);
    // The first file loads once the event loop runs, so the caller can place the screen first.
    QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
}

ProcessReceiptScreen::~ProcessReceiptScreen()
{
    m_state->dispose();
}

void ProcessReceiptScreen::start()
{
    if (m_queue.isEmpty()) {
        shell::launchDetached(finish(), QStringLiteral("Process receipt: finish"));
        return;
    }
    shell::launchDetached(goToQueueIndex(0), QStringLiteral("Process receipt: load"));
}

workspace::DriveItem ProcessReceiptScreen::currentFile() const
{
    return m_queue.current().value_or(workspace::DriveItem{});
}

intake::ReceiptDeleteServices ProcessReceiptScreen::deleteServices()
{
    return m_services.deleteServices ? m_services.deleteServices()
                                     : intake::ReceiptDeleteServices{};
}

QString ProcessReceiptScreen::progressText() const
{
    return (m_progressIsOcr ? QStringLiteral("Reading Page %1") : QStringLiteral("Loading Page %1"))
        .arg(m_progressPage);
}

void ProcessReceiptScreen::setProgress(int page, bool ocr)
{
    m_progressPage = page;
    m_progressIsOcr = ocr;
    m_progress->setText(progressText());
}

void ProcessReceiptScreen::showBody(Body body)
{
    m_body = body;
    switch (body) {
    case Body::loading:
        m_stack->setCurrentIndex(0);
        break;
    case Body::ready:
        m_stack->setCurrentIndex(1);
        break;
    case Body::unreadable:
        m_stack->setCurrentIndex(2);
        break;
    case Body::error:
        m_stack->setCurrentIndex(3);
        break;
    }
    refreshBar();
}

void ProcessReceiptScreen::refreshBar()
{
    const bool loading = m_state->isLoading;
    const int index = m_queue.currentIndex();
    m_title->setText(m_queue.size() > 1
                         ? QStringLiteral("Receipt %1 of %2").arg(index + 1).arg(m_queue.size())
                         : QStringLiteral("Process receipt"));
    m_previous->setVisible(m_queue.size() > 1);
    m_next->setVisible(m_queue.size() > 1);
    m_skip->setVisible(m_queue.size() > 1);
    m_previous->setEnabled(!loading && index > 0);
    m_next->setEnabled(!loading && index + 1 < m_queue.size());
    m_skip->setEnabled(!loading);
    m_delete->setEnabled(!loading && m_queue.current().has_value());
}

QCoro::Task<void> ProcessReceiptScreen::goToQueueIndex(int index)
{
    if (index < 0 || index >= m_queue.size())
        co_return;
    m_queue.goTo(index);
    m_state->isLoading = true;
    m_state->pages.clear();
    m_state->pageCandidates.clear();
    m_state->pageOcrResults.clear();
    m_state->priceCandidates.clear();
    m_state->dateCandidates.clear();
    m_state->currentPage = 0;
    m_joinedText.clear();
    m_loadError.clear();
    if (m_state->viewTransform())
        m_state->viewTransform()->setValue(QTransform());
    // The old receipt's form goes before its controllers are cleared for the next file.
    delete m_form;
    if (ReceiptFormControllers *controllers = m_state->controllers()) {
        controllers->clearAfterSave();
        controllers->setProcessedFileId(currentFile().id);
    }
    setProgress(1, false);
    showBody(Body::loading);
    co_await loadCurrentReceipt();
}

// Fetch, decode and read the file; download and OCR errors reach the caller.
QCoro::Task<ProcessReceiptScreen::LoadOutcome>
ProcessReceiptScreen::fetchAndRead(workspace::DriveItem file)
{
    QPointer<ProcessReceiptScreen> self(this);
    const intake::PreScanServices services = m_services.intake;
    LoadOutcome outcome;
    std::optional<QByteArray> bytes;
    if (services.receiptFiles)
        bytes = co_await services.receiptFiles->read(file.id);
    if (!self)
        co_return LoadOutcome{true, {}};
    if (!bytes) {
        std::shared_ptr<workspace::DriveGateway> drive = services.drive();
        bytes = co_await drive->downloadFile(file.id);
        if (!self)
            co_return LoadOutcome{true, {}};
        if (services.receiptFiles)
            shell::launchDetached(services.receiptFiles->store(file.id, *bytes),
                                  QStringLiteral("Load: receipt file cache"));
    }
    const bool pdf = file.mimeType == intake::kPdfMimeType;
    std::optional<intake::ReceiptPageImages> pages;
    try {
        if (pdf) {
            std::function<void(int)> onPage = [self](int page) {
                if (self)
                    self->setProgress(page, false);
            };
            pages = co_await intake::renderPdfPagesForOcr(*bytes, onPage);
        } else {
            pages = co_await intake::pageImagesFromImageBytesAsync(*bytes);
        }
    } catch (...) {
        services.append(QStringLiteral("Load: decode threw ") +
                        shell::errorText(std::current_exception()));
        pages.reset();
    }
    if (!self)
        co_return LoadOutcome{true, {}};
    if (pages && !pages->isEmpty()) {
        m_state->pages = *pages;
        m_state->currentPage = 0;
        services.append(QStringLiteral("Load: decoded %1 page(s)").arg(pages->size()));
        co_await runOcr();
    } else {
        outcome.unreadable = pdf ? QStringLiteral("Could not read that PDF.")
                                 : QStringLiteral("Could not read that image.");
        services.append(QStringLiteral("Load: failed to decode — ") + outcome.unreadable);
    }
    co_return outcome;
}

QCoro::Task<void> ProcessReceiptScreen::loadCurrentReceipt()
{
    QPointer<ProcessReceiptScreen> self(this);
    const workspace::DriveItem file = currentFile();
    const intake::PreScanServices services = m_services.intake;
    services.append(QStringLiteral("Load: file=%1 mime=%2").arg(file.id, file.mimeType));
    m_state->isLoading = true;
    m_loadError.clear();
    setProgress(1, false);
    showBody(Body::loading);

    LoadOutcome outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await fetchAndRead(file);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || outcome.gone)
        co_return;
    const QString unreadable = outcome.unreadable;
    ++m_loadsFinished;
    m_state->isLoading = false;
    if (failure) {
        m_loadError = shell::errorText(failure);
        services.append(QStringLiteral("Load: threw ") + m_loadError);
        m_errorText->setText(QStringLiteral("Load receipt failed: ") + m_loadError);
        showBody(Body::error);
        co_return;
    }
    if (!unreadable.isEmpty()) {
        m_loadError = unreadable;
        m_unreadable->setText(unreadable);
        showBody(Body::unreadable);
        co_await offerMoveUnreadableToRubbish(unreadable);
        co_return;
    }
    rebuildForm();
    showBody(Body::ready);
}

QCoro::Task<void> ProcessReceiptScreen::runOcr()
{
    QPointer<ProcessReceiptScreen> self(this);
    const intake::PreScanServices services = m_services.intake;
    const std::optional<workspace::AppWorkspace> ws = co_await services.workspace();
    if (!self)
        co_return;
    const std::optional<shell::RegionConfig> region = co_await services.regionConfig();
    if (!self || !ws || !region || !m_services.ocr)
        co_return;
    const QStringList merchants = co_await services.knownMerchants();
    if (!self)
        co_return;
    const intake::MerchantDetectionSettings settings = co_await services.merchantSettings();
    if (!self)
        co_return;
    intake::OcrDocumentRun run;
    run.screen = this;
    run.form = m_state->controllers()->ocrFields();
    run.shouldContinue = [self] { return !self.isNull(); };
    run.merchantSettings = settings;
    run.knownMerchants = merchants;
    run.pages = m_state->pages;
    run.regionConfig = *region;
    run.onPage = [self](int page) {
        if (self)
            self->setProgress(page, true);
    };
    const QString fileId = currentFile().id;
    const intake::DocumentOcrResult result = co_await m_services.ocr(fileId, std::move(run));
    if (!self)
        co_return;
    m_state->pageCandidates = result.candidatesPerPage;
    m_state->pageOcrResults = result.pageResults;
    m_state->priceCandidates = result.priceCandidates;
    m_state->dateCandidates = result.dateCandidates;
    m_joinedText = joinPageTexts(result);
}

QCoro::Task<void> ProcessReceiptScreen::offerMoveUnreadableToRubbish(QString message)
{
    QPointer<ProcessReceiptScreen> self(this);
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Can't read this receipt");
    options.text = message + QStringLiteral(" It may be corrupted or in an unsupported format.\n\n"
                                            "Move it to Rubbish so it stops showing up in the "
                                            "inbox?");
    options.cancelLabel = QStringLiteral("Skip for now");
    options.confirmLabel = QStringLiteral("Move to Rubbish");
    options.destructive = true;
    const bool move = co_await shell::showConfirmDialog(this, options);
    if (!self || !move)
        co_return;
    co_await intake::deleteReceipt(*this, std::nullopt);
}

void ProcessReceiptScreen::rebuildForm()
{
    delete m_form;
    ReceiptFormInputs inputs;
    inputs.controllers = m_state->controllers();
    inputs.candidateAmounts = m_state->priceCandidates;
    inputs.candidateDates = m_state->dateCandidates;
    inputs.receiptText = m_joinedText;
    m_form = new ReceiptForm(std::move(inputs), m_split);
    m_form->setObjectName(QStringLiteral("receiptForm_") + currentFile().id);
    if (m_services.save) {
        QPointer<ProcessReceiptScreen> self(this);
        const std::function<SaveHost()> host = [self] { return self ? self->saveHost() : SaveHost{}; };
        m_form->setSaveFlow(receiptSaveFlow(m_services.save, host));
    }
    m_split->addWidget(m_form);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 1);
    showPage(0);
}

void ProcessReceiptScreen::showPage(int page)
{
    const qsizetype count = m_state->pages.size();
    if (count == 0 || page < 0 || page >= count)
        return;
    m_state->currentPage = page;
    const intake::ReceiptPageImage &image = m_state->pages.at(page);
    QImage decoded = QImage::fromData(image.displayImageBytes);
    m_canvas->setPage(decoded, QSize(image.width, image.height),
                      page < m_state->pageCandidates.size() ? m_state->pageCandidates.at(page)
                                                            : QList<intake::OcrCandidate>{});
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(page + 1).arg(count));
}

void ProcessReceiptScreen::skipCurrent()
{
    if (m_state->isLoading)
        return;
    m_services.intake.append(QStringLiteral("Skip: file=") + currentFile().id);
    if (m_services.bumpSkipped)
        m_services.bumpSkipped();
    shell::launchDetached(advanceOrFinish(true), QStringLiteral("Process receipt: skip"));
}

void ProcessReceiptScreen::deleteCurrent()
{
    if (m_state->isLoading || !m_queue.current())
        return;
    shell::launchDetached(intake::deleteReceipt(*this, std::nullopt),
                          QStringLiteral("Process receipt: delete"));
}

SaveHost ProcessReceiptScreen::saveHost()
{
    // Everything is taken now: the host's calls outlive the screen when it closes mid-save.
    QPointer<ProcessReceiptScreen> self(this);
    const intake::ReceiptDeleteServices files = deleteServices();
    const workspace::DriveItem file = currentFile();
    const bool isPdf = currentFileIsPdf();
    const FilePlacementOptions placement = m_services.placement;
    const intake::PreScanServices log = m_services.intake;
    SaveHost host;
    host.placeFile = [files, file, isPdf, placement,
                      log](workspace::ReceiptEntry entry) -> QCoro::Task<FilePlacementResult> {
        if (files.bumpSaved)
            files.bumpSaved();
        log.append(QStringLiteral("Save: file=%1 merchant=\"%2\" amount=%3")
                       .arg(file.id, entry.merchant, QString::number(entry.amount)));
        return placeReceiptFile(files, std::move(entry), file.id, isPdf, placement);
    };
    host.retryPlacement = [files, isPdf, placement](workspace::ReceiptEntry entry,
                                                    QString fileId) {
        return placeReceiptFile(files, std::move(entry), std::move(fileId), isPdf, placement);
    };
    host.flagFile = [files](QString fileId, QString name) {
        return flagSavedInboxFile(files, std::move(fileId), std::move(name));
    };
    host.afterSave = [self]() -> QCoro::Task<void> {
        if (self)
            return self->advanceOrFinish(false);
        return doNothing();
    };
    host.deleteReceipt = [self](std::optional<workspace::ReceiptEntry> record) -> QCoro::Task<void> {
        if (self)
            return intake::deleteReceipt(*self, std::move(record));
        return doNothing();
    };
    host.currentFileName = [file] { return file.name; };
    host.receiptText = m_joinedText;
    return host;
}

QCoro::Task<void> ProcessReceiptScreen::advanceOrFinish(bool skipCurrent)
{
    if (m_queue.advance(skipCurrent)) {
        co_await goToQueueIndex(m_queue.currentIndex());
        co_return;
    }
    co_await finish();
}

QCoro::Task<std::optional<int>> ProcessReceiptScreen::countInboxFiles()
{
    // A copy: the screen may go while the count runs.
    const intake::PreScanServices services = m_services.intake;
    std::optional<int> count;
    try {
        const std::optional<workspace::AppWorkspace> ws = co_await services.workspace();
        const QString inbox = ws ? ws->subfolderIds.value(intake::kInboxFolderName) : QString();
        if (!inbox.isEmpty()) {
            std::shared_ptr<workspace::DriveGateway> drive = services.drive();
            count = co_await drive->countFilesInFolder(inbox);
        }
    } catch (...) {
        services.append(QStringLiteral("Input Receipts: counting the inbox failed — ") +
                        shell::errorText(std::current_exception()));
        count.reset();
    }
    co_return count;
}

QCoro::Task<void> ProcessReceiptScreen::finish()
{
    QPointer<ProcessReceiptScreen> self(this);
    const std::optional<int> count = co_await countInboxFiles();
    if (!self || m_closed)
        co_return;
    QWidget *context = parentWidget() ? window() : this;
    shell::showSnackMessage(context, queueFinishedMessage(count));
    m_closed = true;
    m_close();
}

} // namespace review
