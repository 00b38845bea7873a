/*
 * Runs the receipt demo in two settings, a standalone screen and a wizard step, on top of one
 * shared host widget. DemoHost keeps the entered results, the samples still on offer, the layout
 * choice and the peek state; changes to these are followed by redraw(), which brings the bar,
 * strip and current page into line. The receipt step gets its data from stepInputs() and reports
 * picks and saves through the callbacks in it, which closes the loop. DemoScreen ends on a results
 * page, while OnboardingDemoStep passes the entered list to a callback. Because redraw() relies on
 * virtual functions, the subclass constructors make the first call, not the host's.
 */
#include "onboarding/DemoScreen.h"

#include "onboarding/DemoCashbookCard.h"
#include "onboarding/ExampleSpreadsheet.h"

#include <intake/photos/CameraCapture.h>
#include <review/form/FlowLayout.h>
#include <shell/AppAssets.h>
#include <shell/Async.h>
#include <shell/theme/AppLogo.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace onboarding {

namespace {

const QString kEntryText = QStringLiteral(
    "An example receipt loads below automatically — add 2 expenses and 2 income receipts, tweak "
    "the numbers or tap the highlighted boxes on the photo, or use Skip above for a different "
    "one.");

// Plain text format stops QLabel from guessing at markup, so a text containing angle brackets is
// shown as typed.
QLabel *textLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *heading(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = textLabel(text, name, parent);
    QFont font = shell::fontWithWeight(label->font(), 700);
    font.setPixelSize(22);
    label->setFont(font);
    return label;
}

void mute(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    label->setPalette(palette);
}

// A raised card padded 16.
QFrame *raisedCard(const QString &name, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    const shell::AppTheme &theme = shell::appTheme();
    // The selector names this one frame. A bare rule would also reach the labels inside, which are
    // frames themselves, and draw a border around each.
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; "
                                       "border-radius: 12px; }")
                            .arg(name, theme.cardSurface.name(), theme.outlineVariant.name()));
    // Callers cast card->layout() to QVBoxLayout to add their content, so the type of this layout
    // must not change without them.
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    return card;
}

QPushButton *filledButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    shell::setButtonKind(button, shell::ButtonKind::Gradient);
    button->setMinimumHeight(44);
    return button;
}

QPushButton *outlinedButton(const QString &text, const QString &name, QWidget *parent,
                            std::optional<shell::IconShape> icon = std::nullopt)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    shell::setButtonKind(button, shell::ButtonKind::Tinted);
    if (icon)
        button->setIcon(shell::makeIcon(*icon, shell::appTheme().primary, 18));
    return button;
}

// Awaits the dialog and drops its result, since nothing depends on how the welcome is closed. This
// gives showWelcome() a plain task that it can launch detached.
QCoro::Task<void> runWelcome(shell::AppDialog *dialog)
{
    co_await shell::runDialog(dialog);
}

// The parameters are taken by value because they have to live in the coroutine while it is
// suspended; references to the caller's objects could dangle by then. The outcome goes to done,
// and a check that throws counts as having no camera.
QCoro::Task<void> checkCamera(QPointer<DemoHost> host, std::function<QCoro::Task<bool>()> check,
                              std::function<void(bool)> done)
{
    bool available = false;
    try {
        available = co_await check();
    } catch (...) {
        available = false;
    }
    // The widget may have been destroyed during the wait. done uses the host, so it is skipped in
    // that case.
    if (host)
        done(available);
}

} // namespace

// The long literal stops without a full stop because cameraTipEnding() continues the sentence
// according to whether there is a camera. Edits to the literal's last words must still read on
// into that ending.
QString demoWelcomeText(bool cameraAvailable)
{
    return QStringLiteral(
               "This is a demo of Brindlecourt — try it out to get a feel for how it all "
               "works.\n\nWe've lined up 2 example expense receipts and 2 example income "
               "receipts below. Work through all 4 and you'll see them turn into a categorised "
               "spreadsheet and cashbook, just like a real workspace would build one.\n\nGot a "
               "receipt of your own handy? Swap in a photo you already have with Import a "
               "receipt from your device to see the real scan-to-spreadsheet pipeline in "
               "action") +
           intake::cameraTipEnding(cameraAvailable) +
           QStringLiteral("\n\nFree to try, no sign-up, and nothing you enter here is saved.");
}

// Builds the dialog without showing it, which lets showWelcome() announce it before it runs. The
// camera flag affects nothing but the text.
shell::AppDialog *buildDemoWelcomeDialog(QWidget *context, bool cameraAvailable)
{
    auto *dialog = new shell::AppDialog(context, QString());
    dialog->setObjectName(QStringLiteral("demoWelcomeDialog"));
    auto *title = new QLabel(QStringLiteral("Welcome to Brindlecourt!"), dialog);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = shell::fontWithWeight(title->font(), 700);
    font.setPixelSize(20);
    title->setFont(font);
    dialog->body()->addWidget(title);
    dialog->body()->addSpacing(16);
    auto *logo = new shell::AppLogo(88, dialog);
    logo->setObjectName(QStringLiteral("welcomeLogo"));
    dialog->body()->addWidget(logo, 0, Qt::AlignHCenter);
    dialog->body()->addSpacing(12);
    QLabel *text = textLabel(demoWelcomeText(cameraAvailable), QStringLiteral("welcomeText"),
                             dialog);
    // The label wraps, so this cap limits the length of its lines and keeps the long text from
    // stretching the dialog.
    text->setMaximumWidth(460);
    dialog->body()->addWidget(text);
    dialog->addButton(QStringLiteral("Let's go"), QDialog::Accepted, true);
    return dialog;
}

// ---- the results page ----

DemoResultsPage::DemoResultsPage(const QList<DemoReceiptResult> &entered,
                                 std::function<void()> onGetStarted,
                                 std::function<void()> onStartOver, QWidget *parent)
    : QWidget(parent)
{
    // The entered list is used here, during construction, to build both tables. Another run of the
    // demo gets a new page from DemoScreen::buildOtherBody().
    setObjectName(QStringLiteral("demoResultsPage"));
    const shell::AppTheme &theme = shell::appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("demoResultsScroll"));
    // The page follows the width of the viewport, so the labels wrap again when the window changes
    // size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    column->addWidget(heading(QStringLiteral("Here's what you get"),
                              QStringLiteral("resultsHeading"), page));
    column->addSpacing(8);
    auto *hint = new QWidget(page);
    auto *hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(6);
    auto *mouse = new QLabel(hint);
    mouse->setPixmap(shell::makeIcon(shell::IconShape::Mouse, theme.primary, 18).pixmap(18, 18));
    hintRow->addWidget(mouse, 0, Qt::AlignTop);
    QLabel *hintText = textLabel(
        QStringLiteral("Scroll or drag the tables below (or use the scrollbar) to see every "
                       "column — they're wider than your screen."),
        QStringLiteral("resultsScrollHint"), hint);
    hintText->setFont(shell::fontWithWeight(hintText->font(), 600));
    QPalette accent = hintText->palette();
    accent.setColor(QPalette::WindowText, theme.primary);
    hintText->setPalette(accent);
    hintRow->addWidget(hintText, 1);
    column->addWidget(hint);
    column->addSpacing(16);
    column->addWidget(buildDemoReceiptsSheet(entered, page));
    column->addSpacing(28);
    m_cashbook = new DemoCashbookCard(entered, QDate::currentDate(), page);
    column->addWidget(m_cashbook);
    column->addSpacing(28);

    QFrame *card = raisedCard(QStringLiteral("signUpCard"), page);
    // Relies on raisedCard() having installed a QVBoxLayout.
    auto *cardColumn = static_cast<QVBoxLayout *>(card->layout());
    QLabel *like = textLabel(QStringLiteral("Like what you see?"), QStringLiteral("likeTitle"),
                             card);
    like->setFont(shell::fontWithWeight(like->font(), 700));
    like->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(like);
    cardColumn->addSpacing(6);
    QLabel *pitch = textLabel(QStringLiteral("Sign up free and start scanning your own receipts — "
                                             "this exact layout, built automatically as you go."),
                              QStringLiteral("signUpText"), card);
    pitch->setAlignment(Qt::AlignCenter);
    mute(pitch);
    cardColumn->addWidget(pitch);
    cardColumn->addSpacing(16);
    m_getStarted = filledButton(QStringLiteral("Get Started"), QStringLiteral("getStarted"), card);
    cardColumn->addWidget(m_getStarted);
    cardColumn->addSpacing(8);
    m_startOver = outlinedButton(QStringLiteral("Start Over"), QStringLiteral("startOver"), card);
    cardColumn->addWidget(m_startOver);
    column->addWidget(card);
    column->addStretch(1);
    // Handed over once its layout is complete, so the scroll area sizes a finished page. From here
    // on the scroll area owns it.
    scroll->setWidget(page);

    // An empty callback makes the button do nothing. Using the page as context drops the
    // connection when the page is destroyed.
    connect(m_getStarted, &QPushButton::clicked, this, [onGetStarted = std::move(onGetStarted)] {
        if (onGetStarted)
            onGetStarted();
    });
    // Queued: the handler replaces this page.
    connect(
        m_startOver, &QPushButton::clicked, this,
        [onStartOver = std::move(onStartOver)] {
            if (onStartOver)
                onStartOver();
        },
        Qt::QueuedConnection);
}

// ---- the shared host ----

DemoHost::DemoHost(Kind kind, DemoHostServices services, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_services(std::move(services)), m_remaining(demoReceipts())
{
    // Calling an empty std::function throws, and checkCamera() would take that for "no camera".
    // Filling in the real check first keeps an unset service from hiding the camera button.
    if (!m_services.hasCamera)
        m_services.hasCamera = [] { return intake::deviceHasCamera(); };
    setAutoFillBackground(true);
    const shell::AppTheme &theme = shell::appTheme();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_appBar = new QWidget(this);
    m_appBar->setObjectName(QStringLiteral("demoAppBar"));
    m_appBar->setAutoFillBackground(true);
    // The colours are set on the bar's palette so that the title label inherits them. The tool
    // buttons get theirs from style sheets instead.
    QPalette palette = m_appBar->palette();
    palette.setColor(QPalette::Window, theme.barSurface);
    palette.setColor(QPalette::WindowText, theme.barForeground);
    palette.setColor(QPalette::ButtonText, theme.barForeground);
    m_appBar->setPalette(palette);
    auto *barColumn = new QVBoxLayout(m_appBar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(16, 8, 8, 8);
    m_title = new QLabel(m_appBar);
    m_title->setObjectName(QStringLiteral("demoTitle"));
    QFont titleFont = shell::fontWithWeight(m_title->font(), 700);
    titleFont.setPixelSize(20);
    m_title->setFont(titleFont);
    top->addWidget(m_title, 1);
    m_barAction = new QToolButton(m_appBar);
    m_barAction->setObjectName(QStringLiteral("demoBarAction"));
    m_barAction->setAutoRaise(true);
    m_barAction->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 600; "
                                              "padding: 6px 10px; border: none; }")
                                   .arg(theme.barForeground.name()));
    connect(m_barAction, &QToolButton::clicked, this, [this] { barAction(); });
    top->addWidget(m_barAction);
    top->addSpacing(8);
    barColumn->addLayout(top);

    m_strip = new QWidget(m_appBar);
    m_strip->setObjectName(QStringLiteral("demoStrip"));
    m_strip->setFixedHeight(48);
    auto *stripRow = new QHBoxLayout(m_strip);
    stripRow->setContentsMargins(8, 0, 8, 0);
    // The strip's controls draw flat in the bar's colours.
    m_strip->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; "
                                          "border: none; padding: 4px 8px; font-size: 15px; } "
                                          "QToolButton:hover { background: rgba(255,255,255,30); "
                                          "border-radius: 8px; }")
                               .arg(theme.barForeground.name()));
    m_peek = new review::HoldToPeekButton(m_strip);
    m_peek->setObjectName(QStringLiteral("demoPeek"));
    // Both the press and the release redraw: the flag reaches the step through stepInputs(), which
    // updateEntryPage() hands over again.
    connect(m_peek, &review::HoldToPeekButton::peekChanged, this, [this](bool held) {
        m_peeking = held;
        redraw();
    });
    m_skip = new QToolButton(m_strip);
    m_skip->setObjectName(QStringLiteral("demoSkipReceipt"));
    m_skip->setAutoRaise(true);
    m_skip->setToolTip(QStringLiteral("Skip this receipt"));
    m_skip->setIcon(shell::makeIcon(shell::IconShape::SkipNext, theme.barForeground, 24));
    connect(m_skip, &QToolButton::clicked, this, &DemoHost::skipReceipt);
    stripRow->addWidget(m_peek);
    stripRow->addWidget(m_skip);
    stripRow->addStretch(1);
    barColumn->addWidget(m_strip);
    m_column->addWidget(m_appBar);

    m_body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    m_column->addWidget(m_body, 1);
}

DemoHost::~DemoHost() = default;

// Takes a fresh copy of the full table, which removals from m_remaining never touch. It does not
// redraw; the caller does that once the rest of the state is reset.
void DemoHost::resetRemaining()
{
    m_remaining.clear();
    m_remaining = demoReceipts();
}

// The length of this list drives the next receipt's number and type as well as the limit. After
// the first save it is 1, so the step is given number 2 and asks for an income receipt.
void DemoHost::addEntered(const DemoReceiptResult &result)
{
    m_entered.append(result);
    redraw();
}

// Rows are matched by image path, the one value that sets each apart. The redraw hands the
// shortened pool to the step, so a picked receipt is not on offer again until the pool is reset.
void DemoHost::removeFromRemaining(const DemoReceipt &picked)
{
    m_remaining.removeIf(
        [&](const DemoReceipt &row) { return row.imageAssetPath == picked.imageAssetPath; });
    redraw();
}

void DemoHost::skipReceipt()
{
    // There is no step once the limit is reached or while another page is up, and the click is
    // then ignored. useOwnPhoto() follows the same rule.
    if (m_step)
        shell::launchDetached(m_step->pickNextDemoReceipt(), QStringLiteral("Demo: skip"));
}

void DemoHost::useOwnPhoto(DemoPhotoSource source)
{
    if (m_step)
        shell::launchDetached(m_step->useOwnPhoto(source), QStringLiteral("Demo: own photo"));
}

// Starts the check and returns without waiting for it. `after` is optional and runs at most once,
// after the result has been stored and announced.
void DemoHost::startCameraCheck(std::function<void()> after)
{
    QPointer<DemoHost> self(this);
    shell::launchDetached(checkCamera(self, m_services.hasCamera,
                                      [self, after](bool available) {
                                          self->m_cameraAvailable = available;
                                          // Redrawn before the signal goes out, so a listener
                                          // finds the camera button already matching the result.
                                          self->redraw();
                                          emit self->cameraChecked(available);
                                          // A check that finishes without suspending could bring
                                          // us here while the subclass constructor is still
                                          // running and nothing is on screen. Waiting for a later
                                          // turn of the event loop gives the widget time to be
                                          // shown.
                                          if (after)
                                              QTimer::singleShot(0, self, [self, after] {
                                                  // Both conditions are tested again because the
                                                  // widget can be closed or hidden in between. For a
                                                  // hidden host the follow-up is dropped, not
                                                  // postponed.
                                                  if (self && self->isVisible())
                                                      after();
                                              });
                                      }),
                          QStringLiteral("Demo: camera check"));
}

void DemoHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Redraws only when the layout differs from the one the toggle was built for, so most steps of
    // a window drag cost no more than this comparison. m_stripLayout stays empty until
    // updateStrip() has run once.
    if (m_stripLayout && *m_stripLayout != shownLayout())
        redraw();
    // The step is resized after its host: look again once it has been.
    QTimer::singleShot(0, this, [this] {
        if (m_stripLayout && *m_stripLayout != shownLayout())
            redraw();
    });
}

DemoReceiptStepInputs DemoHost::stepInputs()
{
    DemoReceiptStepInputs in;
    in.receiptNumber = int(m_entered.size()) + 1;
    // The step stores these callbacks and its coroutines may outlast the host, so they hold a
    // guarded pointer and do nothing once the host is gone.
    QPointer<DemoHost> self(this);
    // Evaluated when the step calls it, unlike the number and pool, which are fixed now. With 0,
    // 1, 2 and 3 receipts entered it gives expense, income, expense, income: the two of each that
    // the entry text asks for.
    in.nextType = [self] {
        return !self || self->m_entered.size() % 2 == 0 ? DemoReceiptType::expense
                                                        : DemoReceiptType::income;
    };
    in.pool = m_remaining;
    in.onPicked = [self](const DemoReceipt &row) {
        if (self)
            self->removeFromRemaining(row);
    };
    in.onSaved = [self](const DemoReceiptResult &result) {
        if (self)
            self->addEntered(result);
    };
    in.layoutMode = stepLayout();
    in.peeking = m_peeking;
    return in;
}

// The toggle shows the current layout and a click selects the other one. That target is captured
// when the button is made, so the button is replaced whenever the shown layout changes: built for
// side by side, it stores full scroll.
void DemoHost::updateStrip()
{
    const review::ReceiptLayoutMode shown = shownLayout();
    if (!m_toggle || m_stripLayout != shown) {
        delete m_toggle;
        m_toggle = review::layoutToggleButton(shown, m_strip);
        m_toggle->setObjectName(QStringLiteral("demoLayoutToggle"));
        const review::ReceiptLayoutMode other = shown == review::ReceiptLayoutMode::sideBySide
                                                    ? review::ReceiptLayoutMode::fullScroll
                                                    : review::ReceiptLayoutMode::sideBySide;
        connect(m_toggle, &QToolButton::clicked, this, [this, other] {
            // Stored at once, and from then on an explicit choice that shownLayout() puts ahead of
            // the width.
            m_layout = other;
            // Queued: the toggle itself is replaced.
            QTimer::singleShot(0, this, [this] { redraw(); });
        });
        // Deleting the old toggle also took it out of the layout, so inserting at 0 puts the new
        // one back in front of the peek and skip buttons.
        static_cast<QHBoxLayout *>(m_strip->layout())->insertWidget(0, m_toggle);
        // Remembered so that resizeEvent() can tell when the toggle is out of date.
        m_stripLayout = shown;
    }
    m_skip->setVisible(m_entered.size() < kDemoReceiptLimit);
}

// Creates the fixed parts only. What depends on the state, such as visibility, the receipt step
// and the finish button's label, is left to updateEntryPage(), which redraw() calls right after
// this.
void DemoHost::buildEntryPage()
{
    const bool demo = m_kind == Kind::demo;
    m_entryPage = new QWidget(m_body);
    m_entryPage->setObjectName(QStringLiteral("demoEntryPage"));
    auto *column = new QVBoxLayout(m_entryPage);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(heading(demo ? QStringLiteral("See your receipts turn into a spreadsheet and "
                                                    "cashbook")
                                   : QStringLiteral("See your receipts turn into a spreadsheet and "
                                                    "Dashboard"),
                              QStringLiteral("entryHeading"), m_entryPage));
    column->addSpacing(8);
    QLabel *text = textLabel(demo ? kEntryText + QStringLiteral(" No sign-up required.")
                                  : kEntryText,
                             QStringLiteral("entryText"), m_entryPage);
    mute(text);
    column->addWidget(text);
    column->addSpacing(12);

    m_buttonRow = new QWidget(m_entryPage);
    m_buttonRow->setObjectName(QStringLiteral("demoPhotoButtons"));
    auto *flow = new review::FlowLayout(m_buttonRow, 8);
    m_import = outlinedButton(QStringLiteral("Import a receipt from your device"),
                              QStringLiteral("demoImport"), m_buttonRow, shell::IconShape::Upload);
    m_camera = outlinedButton(QStringLiteral("Scan a receipt with your camera"),
                              QStringLiteral("demoCamera"), m_buttonRow, shell::IconShape::Camera);
    connect(m_import, &QPushButton::clicked, this,
            [this] { useOwnPhoto(DemoPhotoSource::gallery); });
    connect(m_camera, &QPushButton::clicked, this,
            [this] { useOwnPhoto(DemoPhotoSource::camera); });
    flow->addWidget(m_import);
    flow->addWidget(m_camera);
    column->addWidget(m_buttonRow);
    column->addSpacing(20);

    // The wrapper keeps the step's place between the photo buttons and the limit card while the
    // step comes and goes, and can be hidden as a whole. Its stretch of 1 gives the step the spare
    // height.
    auto *slot = new QWidget(m_entryPage);
    m_stepSlot = new QVBoxLayout(slot);
    m_stepSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slot, 1);

    m_limitCard = raisedCard(QStringLiteral("demoLimitCard"), m_entryPage);
    static_cast<QVBoxLayout *>(m_limitCard->layout())
        ->addWidget(textLabel(demo ? QStringLiteral("You've added the maximum of 4 example "
                                                    "receipts — finish below to see the result.")
                                   : QStringLiteral("You've added the maximum of 4 example "
                                                    "receipts — finish below to see your example "
                                                    "Dashboard."),
                              QStringLiteral("limitText"), m_limitCard));
    column->addWidget(m_limitCard);
    column->addSpacing(24);
    // Starts blank because the two demos word and enable this button differently;
    // styleFinishButton() fills it in.
    m_finish = filledButton(QString(), QStringLiteral("demoFinish"), m_entryPage);
    connect(m_finish, &QPushButton::clicked, this, [this] { finishPressed(); });
    column->addWidget(m_finish);
    // Without the step (four entered) the room it took stays below, not spread over the texts.
    column->addStretch(0);
}

// The page takes receipts while fewer than kDemoReceiptLimit are entered. An existing step is
// given new inputs and not rebuilt, so its own state survives redraws caused by peeking, picking
// or the camera check.
void DemoHost::updateEntryPage()
{
    const bool open = m_entered.size() < kDemoReceiptLimit;
    m_buttonRow->setVisible(open);
    // The camera button lies inside the row, so at the limit it is hidden along with the row
    // whatever is set here.
    m_camera->setVisible(m_cameraAvailable);
    if (open) {
        if (!m_step) {
            m_step = new DemoReceiptStep(stepInputs(), m_services.assets, m_services.photo,
                                         m_services.timings, m_services.seed);
            m_step->setObjectName(QStringLiteral("demoReceiptStep"));
            // The step is created without a parent; adding it to the slot's layout makes the slot
            // its owner.
            m_stepSlot->addWidget(m_step);
        } else {
            m_step->setInputs(stepInputs());
        }
    } else if (m_step) {
        // Called from the step's own save: it goes once that has returned.
        m_step->hide();
        m_step->deleteLater();
        // Cleared right away although the deletion is still pending, so skipReceipt() and
        // useOwnPhoto() already treat the step as gone.
        m_step = nullptr;
    }
    m_stepSlot->parentWidget()->setVisible(open);
    m_limitCard->setVisible(!open);
    styleFinishButton(m_finish);
}

// Can be called repeatedly: a page is built when it is missing and otherwise reused. Going to the
// other kind of page discards the current one, so at most one of m_entryPage and m_otherBody is
// kept.
void DemoHost::redraw()
{
    m_title->setText(titleText());
    m_barAction->setText(barActionText());
    const bool entry = onEntryPage();
    m_strip->setVisible(entry);
    updateStrip();
    if (entry) {
        if (m_otherBody) {
            // Hidden first because the deletion waits for the event loop; until then the old page
            // would share the body with the new one.
            m_otherBody->hide();
            m_otherBody->deleteLater();
            m_otherBody = nullptr;
        }
        if (!m_entryPage) {
            buildEntryPage();
            m_body->layout()->addWidget(m_entryPage);
        }
        updateEntryPage();
        m_entryPage->show();
    } else {
        if (m_entryPage) {
            // The step and its state go with the page.
            m_entryPage->hide();
            // Deferred because the finish button sits on this page and its own click may lead
            // here; deleting the page at once would destroy the button while its signal is still
            // being handled.
            m_entryPage->deleteLater();
            m_entryPage = nullptr;
            // These all point at children of the page just given up, so they must be cleared
            // together with it. A new member that points into the entry page needs a line here as
            // well.
            m_step = nullptr;
            m_buttonRow = nullptr;
            m_import = nullptr;
            m_camera = nullptr;
            m_limitCard = nullptr;
            m_finish = nullptr;
            m_stepSlot = nullptr;
        }
        if (!m_otherBody) {
            m_otherBody = buildOtherBody();
            // A subclass may return null. The body then stays empty, and the next redraw() asks
            // again.
            if (m_otherBody)
                m_body->layout()->addWidget(m_otherBody);
        }
    }
}

// ---- /demo ----

DemoScreen::DemoScreen(DemoHostServices services, std::function<void(const QString &)> goTo,
                       QWidget *parent)
    : DemoHost(Kind::demo, std::move(services), parent), m_goTo(std::move(goTo))
{
    setObjectName(QStringLiteral("demoScreen"));
    redraw();
    // The welcome waits for the check because its text depends on the answer. Capturing plain
    // `this` works since startCameraCheck() confirms that the host still exists before it runs the
    // follow-up.
    startCameraCheck([this] { showWelcome(); });
}

// A choice made with the toggle wins over the width, so later resizing no longer changes the
// layout. Until then a width of exactly kDemoSideBySideWidth already counts as side by side.
review::ReceiptLayoutMode DemoScreen::shownLayout() const
{
    if (layoutChoice())
        return *layoutChoice();
    return width() >= kDemoSideBySideWidth ? review::ReceiptLayoutMode::sideBySide
                                           : review::ReceiptLayoutMode::fullScroll;
}

QString DemoScreen::barActionText() const
{
    return QStringLiteral("Sign up");
}

// Also runs for Get Started on the results page, so both buttons lead to the same place. Without a
// navigation callback it does nothing.
void DemoScreen::barAction()
{
    if (m_goTo)
        m_goTo(QStringLiteral("/sign-in"));
}

QString DemoScreen::titleText() const
{
    return QStringLiteral("Try Brindlecourt");
}

// Stays enabled with nothing entered, unlike the wizard's button, so a visitor can go to the
// results at any point.
void DemoScreen::styleFinishButton(QPushButton *button)
{
    button->setText(QStringLiteral("Finish entering receipts - progress to completed spreadsheet"));
    button->setEnabled(true);
}

void DemoScreen::finish()
{
    m_finished = true;
    redraw();
}

// The single redraw comes last, so the page and the step's inputs are built from state that has
// been fully reset.
void DemoScreen::startOver()
{
    dropEntered();
    resetRemaining();
    m_finished = false;
    redraw();
}

QWidget *DemoScreen::buildOtherBody()
{
    // Start Over arrives through a queued connection, so the callbacks check that the screen still
    // exists before using it.
    QPointer<DemoScreen> self(this);
    m_results = new DemoResultsPage(
        entered(),
        [self] {
            if (self)
                self->barAction();
        },
        [self] {
            if (self)
                self->startOver();
        },
        this);
    // Kept in m_results for this class and returned to redraw(), which adds it to the body and
    // decides when it is deleted.
    return m_results;
}

void DemoScreen::showWelcome()
{
    shell::AppDialog *dialog = buildDemoWelcomeDialog(this, cameraAvailable());
    // Sent before the dialog is run, so a listener has hold of it from the start.
    emit welcomeShown(dialog);
    shell::launchDetached(runWelcome(dialog), QStringLiteral("Demo: welcome"));
}

// ---- the wizard's demo ----

OnboardingDemoStep::OnboardingDemoStep(
    DemoHostServices services, bool building, std::function<void()> onSkip,
    std::function<QCoro::Task<void>(QList<DemoReceiptResult>)> onFinished, QWidget *parent)
    : DemoHost(Kind::onboarding, std::move(services), parent), m_building(building),
      m_onSkip(std::move(onSkip)), m_onFinished(std::move(onFinished))
{
    setObjectName(QStringLiteral("onboardingDemoStep"));
    redraw();
    // No follow-up is passed because the wizard has no welcome dialog; the check just updates the
    // camera button and sends cameraChecked.
    startCameraCheck();
}

// The redraw reaches the finish button through updateEntryPage(), which swaps its label for the
// spinner or back. An unchanged value returns early and spares the step a needless refresh.
void OnboardingDemoStep::setBuilding(bool building)
{
    if (m_building == building)
        return;
    m_building = building;
    redraw();
}

review::ReceiptLayoutMode OnboardingDemoStep::shownLayout() const
{
    // Unset, the step lays itself out by its own width: the toggle shows what it does, so that
    // pressing it always changes the layout.
    if (layoutChoice())
        return *layoutChoice();
    // The first redraw() updates the strip before the step exists, so full scroll stands in.
    // resizeEvent() compares again later and replaces the toggle if the step turns out to be side
    // by side.
    return step() ? step()->effectiveLayout() : review::ReceiptLayoutMode::fullScroll;
}

QString OnboardingDemoStep::barActionText() const
{
    return QStringLiteral("Skip demo");
}

void OnboardingDemoStep::barAction()
{
    if (m_onSkip)
        m_onSkip();
}

QString OnboardingDemoStep::titleText() const
{
    return QStringLiteral("Try a 2 minute demo");
}

// The conditions on m_building and the entered list mirror those that enable the button, so a call
// that reaches this by another way is held to the same rule. m_building is not set here; that is
// left to setBuilding().
void OnboardingDemoStep::finishPressed()
{
    if (!m_onFinished || m_building || entered().isEmpty())
        return;
    // The callback takes the list by value, so its task works on its own copy while the demo
    // carries on.
    shell::launchDetached(m_onFinished(entered()), QStringLiteral("Onboarding demo: finish"));
}

void OnboardingDemoStep::styleFinishButton(QPushButton *button)
{
    // Looked up among the button's children and not kept in a member, because the button is
    // destroyed with the entry page. A newly built button simply has no spinner yet, and one is
    // made the first time it is needed.
    auto *spinner = button->findChild<shell::ProgressSpinner *>();
    if (m_building) {
        // The spinner is laid over the middle of the button, so the label is emptied to keep the
        // two from overlapping.
        button->setText(QString());
        if (!spinner) {
            auto *row = new QHBoxLayout(button);
            row->setContentsMargins(0, 0, 0, 0);
            spinner = new shell::ProgressSpinner(20, 2, button);
            spinner->setObjectName(QStringLiteral("demoFinishSpinner"));
            row->addWidget(spinner, 0, Qt::AlignCenter);
        }
        spinner->show();
    } else {
        button->setText(QStringLiteral("See your example Dashboard"));
        if (spinner)
            spinner->hide();
    }
    // Needs at least one entered receipt and no build in progress; one is enough, the full four
    // are not required.
    button->setEnabled(!m_building && !entered().isEmpty());
}

// Sets the asset loader and the photo services only. The camera check is filled in by the DemoHost
// constructor, while timings and seed keep the values the struct starts with.
DemoHostServices appDemoHostServices(intake::CropNavigation navigation, intake::OcrEngineSetup ocr)
{
    DemoHostServices services;
    services.assets = assetFolderLoader(shell::appAssetFolder());
    services.photo = demoOwnPhotoServices(std::move(navigation), std::move(ocr));
    return services;
}

} // namespace onboarding
