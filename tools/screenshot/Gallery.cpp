/*
 * Collects the screenshot subjects into one list, and builds the pages for the shared widgets
 * itself. Each page function assembles a widget tree in a chosen state and returns it without a
 * parent, so it belongs to whoever called the builder. shots() puts these pages first and then
 * appends the groups from functions such as formShots() and emailShots(). Pressed buttons, the
 * scrolled table and the snack message are set by timers, so the event loop has to run before a
 * picture shows them. Most pages start from page(), and columnOf() depends on the layout made
 * there.
 */
#include "Gallery.h"

#include "intake/ocr/OcrPageLoop.h"
#include "shell/DiagnosticsLog.h"
#include "shell/diagnostics/DiagnosticsScreen.h"
#include "shell/theme/AppLogo.h"
#include "shell/theme/AppStyle.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/AppTitleWithLogo.h"
#include "shell/theme/Icons.h"
#include "shell/theme/IntroBadge.h"
#include "shell/theme/IntroLogo.h"
#include "shell/theme/PulseHighlight.h"
#include "shell/widgets/Dialogs.h"
#include "shell/widgets/FormParts.h"
#include "shell/widgets/PressableCard.h"
#include "shell/widgets/ProgressStepRow.h"
#include "shell/widgets/PulseHalo.h"
#include "shell/widgets/ScrollableTable.h"
#include "shell/widgets/SelectableChip.h"
#include "shell/widgets/SnackMessage.h"
#include "shell/widgets/TwoOptionToggle.h"

#include <QDir>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace screenshot {

namespace {

// Only the width is fixed; the height follows the content unless the caller sets it, as
// dialogsPage() and ocrTimeoutPage() do.
QWidget *page(int width)
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedWidth(width);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(14);
    return w;
}

// The cast is unchecked, so this may only be given widgets that came from page().
QVBoxLayout *columnOf(QWidget *w) { return static_cast<QVBoxLayout *>(w->layout()); }

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    // Weight and size are changed on a copy of the label's font, which leaves its family as it
    // was.
    QFont f = shell::fontWithWeight(label->font(), 700);
    f.setPixelSize(15);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    label->setPalette(p);
    return label;
}

// Adding the widgets to the layout hands them to the new row widget, so callers can create them
// inline and needn't delete them.
QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 12)
{
    auto *w = new QWidget;
    auto *line = new QHBoxLayout(w);
    // Room for the soft shadows, which the row would otherwise clip.
    line->setContentsMargins(4, 2, 4, 14);
    line->setSpacing(spacing);
    for (QWidget *child : widgets)
        line->addWidget(child);
    // Takes up the remaining width, so the widgets stay together on the left instead of spreading
    // out.
    line->addStretch(1);
    return w;
}

// The two flags are independent: a disabled example passes false for the first, and a held-down
// one passes true for both.
QPushButton *button(const QString &text, shell::ButtonKind kind, bool enabled = true,
                    bool pressed = false)
{
    auto *b = new QPushButton(text);
    shell::setButtonKind(b, kind);
    b->setEnabled(enabled);
    if (pressed) {
        // As if held down: the button's own press signal runs the press feedback.
        QTimer::singleShot(0, b, [b] {
            // setDown() changes the look but emits no signal, so pressed() is emitted separately
            // below. The timer has the button as its context, so nothing runs if the button is
            // destroyed first.
            b->setDown(true);
            emit b->pressed();
        });
    }
    return b;
}

// Shows the branding pieces, with the animated ones frozen by setting their progress directly
// instead of playing them.
QWidget *brandPage()
{
    QWidget *w = page(720);
    QVBoxLayout *c = columnOf(w);
    c->addWidget(heading(QStringLiteral("App logo (24, 48, 96)")));
    c->addWidget(row({new shell::AppLogo(24), new shell::AppLogo(48), new shell::AppLogo(96)}, 24));
    c->addWidget(heading(QStringLiteral("Title with logo")));
    // Built once and passed to two of the titles; the third title is made without arguments to
    // show the defaults.
    QFont title = shell::fontWithWeight(w->font(), 700);
    title.setPixelSize(22);
    c->addWidget(new shell::AppTitleWithLogo(title));
    c->addWidget(new shell::AppTitleWithLogo(title, QStringLiteral("Acme Plumbing Ltd")));
    c->addWidget(new shell::AppTitleWithLogo());
    c->addWidget(heading(QStringLiteral("Intro logo: start, bars growing, finished")));
    // The first of three frames: the receipt is 60 percent revealed and the other values keep
    // their defaults.
    auto *start = new shell::IntroLogo;
    shell::IntroProgress p0;
    p0.receiptReveal = 0.6;
    start->setProgress(p0);
    auto *middle = new shell::IntroLogo;
    shell::IntroProgress p1;
    p1.receiptReveal = 1;
    // Four bars at different heights, from complete to not begun, so one picture shows them
    // growing one after another.
    p1.bars = {1, 0.7, 0.3, 0};
    p1.badgeRing = 0.4;
    p1.badgePop = 0.8;
    p1.productName = 0.5;
    p1.underline = 0.4;
    middle->setProgress(p1);
    auto *done = new shell::IntroLogo;
    // Filled by position, unlike the two above, so it depends on the order in which IntroProgress
    // declares its fields. If that order changes, these numbers have to move with it.
    shell::IntroProgress p2{1, {1, 1, 1, 1}, 0, 1, 1, 1, 1};
    done->setProgress(p2);
    done->setStatusText(QStringLiteral("Opening your workspace…"));
    c->addWidget(row({start, middle, done}, 28));
    c->addWidget(heading(QStringLiteral("Intro badge (ring 0.5, pop 1) and pulse highlight")));
    auto *badge = new shell::IntroBadge;
    badge->setProgress(0.5, 1);
    // A wrapper whose margins keep 40 pixels clear at the sides and 30 above and below the
    // highlighted button.
    auto *highlighted = new QWidget;
    auto *hl = new QHBoxLayout(highlighted);
    hl->setContentsMargins(40, 30, 40, 30);
    hl->addWidget(new shell::PulseHighlight(
        button(QStringLiteral("Try the demo"), shell::ButtonKind::Gradient)));
    c->addWidget(row({badge, highlighted}, 40));
    return w;
}

// Shows each button style in the same three states, so the two rows can be compared column by
// column.
QWidget *buttonsPage()
{
    using shell::ButtonKind;
    QWidget *w = page(720);
    QVBoxLayout *c = columnOf(w);
    c->addWidget(heading(QStringLiteral("Filled (gradient): rest, pressed, disabled")));
    c->addWidget(row({button(QStringLiteral("Sign out"), ButtonKind::Gradient),
                      button(QStringLiteral("Continue"), ButtonKind::Gradient, true, true),
                      button(QStringLiteral("Generating…"), ButtonKind::Gradient, false)}));
    c->addWidget(heading(QStringLiteral("Tinted (outlined): rest, pressed, disabled")));
    c->addWidget(row({button(QStringLiteral("Cancel"), ButtonKind::Tinted),
                      button(QStringLiteral("Choose a different folder"), ButtonKind::Tinted,
                             true, true),
                      button(QStringLiteral("Share"), ButtonKind::Tinted, false)}));
    c->addWidget(heading(QStringLiteral("Outlined fields")));
    auto *name = new QLineEdit;
    name->setPlaceholderText(QStringLiteral("Business name"));
    auto *filled = new QLineEdit(QStringLiteral("Acme Plumbing Ltd"));
    auto *off = new QLineEdit(QStringLiteral("Disabled"));
    off->setEnabled(false);
    // One width for all three fields, so that only their state differs: placeholder, filled and
    // disabled.
    for (QLineEdit *e : {name, filled, off})
        e->setFixedWidth(200);
    c->addWidget(row({name, filled, off}));
    c->addWidget(heading(QStringLiteral("Required labels")));
    // Covers a star after a space, no star, and a star joined to the word.
    c->addWidget(row({shell::requiredFieldLabel(QStringLiteral("Amount *")),
                      shell::requiredFieldLabel(QStringLiteral("Notes")),
                      shell::requiredFieldLabel(QStringLiteral("Merchant*"))},
                     32));
    c->addStretch(1);
    return w;
}

// Makes a header line and three rows of amounts. Each amount is col * 10 + r * 3, so the third
// column (col 2) ends with 2 * 10 + 3 * 3, shown as "$29.00". No two cells are alike, which makes
// it easy to see how far a table has been scrolled.
QWidget *tableContent(int columns)
{
    auto *grid = new QWidget;
    auto *g = new QGridLayout(grid);
    g->setContentsMargins(8, 8, 8, 8);
    g->setHorizontalSpacing(24);
    for (int col = 0; col < columns; ++col) {
        auto *head = new QLabel(QStringLiteral("Column %1").arg(col + 1));
        head->setFont(shell::fontWithWeight(head->font(), 700));
        g->addWidget(head, 0, col);
        for (int r = 1; r <= 3; ++r)
            g->addWidget(new QLabel(QStringLiteral("$%1.00").arg(col * 10 + r * 3)), r, col);
    }
    return grid;
}

QWidget *controlsPage()
{
    QWidget *w = page(720);
    QVBoxLayout *c = columnOf(w);
    c->addWidget(heading(QStringLiteral("Two-option toggles")));
    // The callbacks do nothing, as these toggles are only looked at; the starting value decides
    // which side is selected.
    auto *off = shell::TwoOptionToggle::boolean(QStringLiteral("Off"), QStringLiteral("On"), false,
                                                [](bool) {});
    auto *on = shell::TwoOptionToggle::boolean(QStringLiteral("No"), QStringLiteral("Yes"), true,
                                               [](bool) {});
    const QColor plain = shell::appTheme().onSurfaceVariant;
    // Here the options carry the values 0 and 1 and an icon each. The 1 after them is the current
    // value, so "Income" is selected.
    auto *typed = new shell::TwoOptionToggle(
        {QStringLiteral("Expense"), 0, shell::makeIcon(shell::IconShape::ArrowUp, plain)},
        {QStringLiteral("Income"), 1, shell::makeIcon(shell::IconShape::ArrowDown, plain)}, 1,
        [](const QVariant &) {});
    // Given an empty callback, where the other three get a function that does nothing.
    auto *inert = shell::TwoOptionToggle::boolean(QStringLiteral("Combined"),
                                                  QStringLiteral("Separate"), false, {});
    // The list type is spelled out so that the pointers are all converted to QWidget, whatever
    // type each was declared with.
    for (QWidget *t : std::initializer_list<QWidget *>{off, on, typed, inert})
        t->setFixedWidth(300);
    c->addWidget(row({off, on}, 24));
    c->addWidget(row({typed, inert}, 24));
    c->addWidget(heading(QStringLiteral("Selectable chips")));
    c->addWidget(row({new shell::SelectableChip(QStringLiteral("Fuel"), true, [](bool) {}),
                      new shell::SelectableChip(QStringLiteral("Office supplies"), false,
                                                [](bool) {}),
                      new shell::SelectableChip(QStringLiteral("Travel"), true, [](bool) {}),
                      new shell::SelectableChip(QStringLiteral("Meals"), false, [](bool) {})},
                     10));
    c->addWidget(heading(QStringLiteral("Progress steps (current: third)")));
    auto *steps = new shell::ProgressStepList(
        {QStringLiteral("Uploading receipt"), QStringLiteral("Reading the text"),
         QStringLiteral("Saving to cashbook"), QStringLiteral("Filing the image")});
    // Steps count from zero, so 2 is "Saving to cashbook", the third step named in the heading.
    steps->setCurrentStep(2);
    auto *panelBody = new QWidget;
    auto *pb = new QVBoxLayout(panelBody);
    pb->setContentsMargins(16, 14, 16, 14);
    pb->addWidget(steps);
    c->addWidget(shell::sectionPanel(panelBody));
    c->addWidget(heading(QStringLiteral("Scrollable table (scrolled part way) and a narrow one")));
    // The builder ignores the arguments it is offered and returns twelve columns; the narrow table
    // below uses the same builder with three.
    auto *wide = new shell::ScrollableTable(
        [](QWidget *, QScrollBar *) { return tableContent(12); });
    wide->setFixedHeight(150);
    // Delayed to give the page time to be laid out. A scroll bar limits its value to its range,
    // and that range isn't known until the content has its size.
    QTimer::singleShot(50, wide, [wide] { wide->controller()->setValue(200); });
    c->addWidget(wide);
    auto *narrow = new shell::ScrollableTable(
        [](QWidget *, QScrollBar *) { return tableContent(3); });
    narrow->setFixedHeight(150);
    c->addWidget(narrow);
    c->addWidget(heading(QStringLiteral("Pulse halo (at rest) and a pressable card")));
    auto *icon = new QLabel;
    icon->setPixmap(shell::makeIcon(shell::IconShape::ArrowRight, shell::brand::red)
                        .pixmap(24, 24));
    auto *halo = new shell::PulseHalo(icon, QSizeF(30, 30));
    auto *cardBody = new QLabel(QStringLiteral("Tap to open the cashbook"));
    cardBody->setContentsMargins(16, 12, 16, 12);
    auto *card = new shell::PressableCard(cardBody, [] {});
    // The card sits inside a section panel here, so the picture shows the two combined.
    c->addWidget(row({halo, shell::sectionPanel(card)}, 24));
    return w;
}

QWidget *dialogsPage()
{
    QWidget *w = page(1000);
    // Fixed by hand, since the snack message shown later is no part of the column layout that
    // would otherwise set the height.
    w->setFixedHeight(560);
    auto *grid = new QWidget;
    auto *g = new QGridLayout(grid);
    g->setSpacing(24);
    // Keeps the dialogs in one grid by cell: the message and confirmation in the first column, the
    // date picker in the second.
    auto place = [g](QDialog *dialog, int r, int col) {
        // Shown inline (not as windows) so they can be laid out side by side.
        dialog->setWindowFlags(Qt::Widget);
        // The alignment keeps each dialog at its own preferred size instead of stretching it to
        // fill the cell.
        g->addWidget(dialog, r, col, Qt::AlignTop | Qt::AlignLeft);
    };
    place(shell::buildMessageDialog(nullptr, QStringLiteral("Crop failed"),
                                    QStringLiteral("Could not crop that image.")),
          0, 0);
    shell::ConfirmOptions signOut;
    signOut.title = QStringLiteral("Sign out?");
    signOut.text = QStringLiteral("You'll need to sign in again to keep processing receipts. "
                                  "Nothing already saved is affected.");
    signOut.confirmLabel = QStringLiteral("Sign out");
    place(shell::buildConfirmDialog(nullptr, signOut), 1, 0);
    // Uses set dates, 15 July 2024 between 2000 and 2100, so the month shown doesn't depend on the
    // day of the run.
    auto *picker = shell::buildDatePickerDialog(
        nullptr, shell::normaliseDateRange(QDate(2000, 1, 1), QDate(2024, 7, 15),
                                           QDate(2100, 1, 1)),
        QStringLiteral("Payment date"));
    place(picker, 0, 1);
    // Row 2 holds nothing and takes the spare height, which keeps the dialogs in rows 0 and 1 at
    // the top.
    g->setRowStretch(2, 1);
    columnOf(w)->addWidget(grid);
    // Left to the event loop because the page is still being built here and has no parent or final
    // layout. With the page as context, the call is dropped if the page is gone by then.
    QTimer::singleShot(0, w, [w] {
        shell::showSnackMessage(w, QStringLiteral("Business name updated."),
                                shell::makeIcon(shell::IconShape::CheckCircle, Qt::white));
    });
    return w;
}

// The diagnostics screen over a log of its own, with a few lines of activity.
QWidget *diagnosticsPage()
{
    // Static, so the directory lasts as long as the log that writes to it; it is removed when the
    // program ends.
    static QTemporaryDir folder;
    // Set up once. A second call to this page reuses the same log, so the four lines aren't added
    // again, and the pointer given to the screen stays valid after this function returns.
    static shell::DiagnosticsLog *log = [] {
        auto *l = new shell::DiagnosticsLog(shell::DiagnosticsLog::Options{
            []() -> std::optional<QString> { return folder.path(); }, nullptr});
        l->append(QStringLiteral("App started: version 1.0.0+2"));
        l->append(QStringLiteral("Auth: signed in"));
        l->append(QStringLiteral("Upload: receipt saved to Receipts To Be Processed"));
        l->append(QStringLiteral("OCR: page 1/1 — merchant, date and total found"));
        // Comes after the last append and before the log reaches the screen, with a limit of two
        // seconds.
        l->drain(std::chrono::seconds(2));
        return l;
    }();
    shell::DiagnosticsServices services;
    services.log = log;
    auto *screen = new shell::DiagnosticsScreen(services);
    // Only an initial size, unlike the pages from page(), whose width is fixed.
    screen->resize(720, 900);
    return screen;
}

// The OCR page time-out prompt, as a one-page receipt and as page 2 of 3 show it.
QWidget *ocrTimeoutPage()
{
    QWidget *w = page(820);
    w->setFixedHeight(320);
    auto *grid = new QWidget;
    auto *g = new QHBoxLayout(grid);
    g->setSpacing(24);
    // Each pair is a page number and a page count, giving the prompts for page 1 of 1 and page 2
    // of 3 side by side.
    for (const auto &[pageNumber, pageCount] : {std::pair{1, 1}, std::pair{2, 3}}) {
        QDialog *dialog = intake::buildOcrTimeoutDialog(nullptr, pageNumber, pageCount);
        dialog->setWindowFlags(Qt::Widget);
        // Aligned to the top left, so two prompts of different height start on the same line and
        // keep their own size.
        g->addWidget(dialog, 0, Qt::AlignTop | Qt::AlignLeft);
    }
    columnOf(w)->addWidget(grid);
    return w;
}

} // namespace

// The list is built on the first call, and later calls return a reference to that same list. It
// lives until the program ends, so callers may keep references to its entries.
const std::vector<Shot> &shots()
{
    static const std::vector<Shot> list = [] {
        // Holds names, descriptions and builder functions only; building the list creates no
        // widgets.
        std::vector<Shot> all = {
            {QStringLiteral("brand"), QStringLiteral("logo, title, intro logo, badge, highlight"),
             brandPage},
            {QStringLiteral("buttons"), QStringLiteral("both button styles, fields, labels"),
             buttonsPage},
            {QStringLiteral("controls"),
             QStringLiteral("toggles, chips, steps, panel, tables, halo, card"), controlsPage},
            {QStringLiteral("dialogs"), QStringLiteral("message, confirmation, date picker, snack"),
             dialogsPage},
            {QStringLiteral("diagnostics"),
             QStringLiteral("the diagnostics screen with a short log"), diagnosticsPage},
            {QStringLiteral("ocr-timeout"),
             QStringLiteral("the OCR page time-out prompt: one page, and page 2 of 3"),
             ocrTimeoutPage},
        };
        // The returned group is a temporary that lasts for the whole loop, so its entries can be
        // moved out instead of copied. The loops below do the same, and their order is the order
        // of the final list.
        for (Shot &shot : shellScreenShots())
            all.push_back(std::move(shot));
        for (Shot &shot : homeShots())
            all.push_back(std::move(shot));
        for (Shot &shot : shareShots())
            all.push_back(std::move(shot));
        for (Shot &shot : onboardingShots())
            all.push_back(std::move(shot));
        for (Shot &shot : demoStepShots())
            all.push_back(std::move(shot));
        for (Shot &shot : invoiceShots())
            all.push_back(std::move(shot));
        for (Shot &shot : dashboardShots())
            all.push_back(std::move(shot));
        for (Shot &shot : editorShots())
            all.push_back(std::move(shot));
        for (Shot &shot : invoiceListShots())
            all.push_back(std::move(shot));
        for (Shot &shot : exportShots())
            all.push_back(std::move(shot));
        for (Shot &shot : reviewShots())
            all.push_back(std::move(shot));
        // Adds the four receipt form shots, after the ones already gathered.
        for (Shot &shot : formShots())
            all.push_back(std::move(shot));
        for (Shot &shot : intakeShots())
            all.push_back(std::move(shot));
        for (Shot &shot : photoShots())
            all.push_back(std::move(shot));
        for (Shot &shot : referenceListShots())
            all.push_back(std::move(shot));
        for (Shot &shot : settingsPageShots())
            all.push_back(std::move(shot));
        for (Shot &shot : logbookShots())
            all.push_back(std::move(shot));
        for (Shot &shot : emailShots())
            all.push_back(std::move(shot));
        for (Shot &shot : assistantShots())
            all.push_back(std::move(shot));
        // Adds seven entries, from the example spreadsheet to the demo's cashbook on a month. A
        // new group needs a loop like this one, or its shots won't appear in the list.
        for (Shot &shot : exampleTableShots())
            all.push_back(std::move(shot));
        for (Shot &shot : demoShots())
            all.push_back(std::move(shot));
        for (Shot &shot : wifiDeviceShots())
            all.push_back(std::move(shot));
        // A local variable is returned, so the finished vector is moved or built in place rather
        // than copied.
        return all;
    }();
    return list;
}

} // namespace screenshot
