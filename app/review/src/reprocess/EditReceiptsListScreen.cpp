/*
 * Lets the user pick a financial year and then a receipt within it, both in one widget. The state
 * is the chosen year, the loaded years and records, and their errors; showChooser() and showYear()
 * rebuild the visible list from that state. Loading runs in coroutines that store their results
 * and then call one of those two methods. A ticket number, raised by each year load and by going
 * back, lets a load notice that it has been overtaken. When an opened receipt reports a change,
 * its year is read again.
 */
#include "review/reprocess/EditReceiptsListScreen.h"

#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Colours.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/ProgressSpinner.h>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace review {

QString receiptListSortLabel(ReceiptListSort sort)
{
    switch (sort) {
    case ReceiptListSort::nameAscending:
        return QStringLiteral("Name (A → Z)");
    case ReceiptListSort::nameDescending:
        return QStringLiteral("Name (Z → A)");
    case ReceiptListSort::addedOldestFirst:
        return QStringLiteral("Date Added (Oldest First)");
    // The newest-first order shares the final return, which also gives the function a result for a
    // value outside the list.
    case ReceiptListSort::addedNewestFirst:
        break;
    }
    return QStringLiteral("Date Added (Newest First)");
}

// Works on its own copy, so the caller's list keeps its order. The sorts are stable: receipts that
// compare equal stay in the order in which they came in.
QList<workspace::ReceiptEntry> sortReceipts(QList<workspace::ReceiptEntry> records,
                                            ReceiptListSort sort)
{
    using workspace::ReceiptEntry;
    // Upper and lower case count as the same, so "bakery" and "Bakery" are equal and keep their
    // incoming order.
    auto byName = [](const ReceiptEntry &a, const ReceiptEntry &b) {
        return a.merchant.toLower() < b.merchant.toLower();
    };
    auto byAdded = [](const ReceiptEntry &a, const ReceiptEntry &b) {
        // Receipts added at the same moment are ordered by rowId, which gives them a fixed place
        // instead of one that depends on the incoming order.
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.rowId < b.rowId;
    };
    switch (sort) {
    case ReceiptListSort::nameAscending:
        std::stable_sort(records.begin(), records.end(), byName);
        break;
    case ReceiptListSort::nameDescending:
        // Swapping the arguments reverses the order while equal names still keep their incoming
        // order. Sorting upwards and then reversing the list would flip them.
        std::stable_sort(records.begin(), records.end(),
                         [&](const ReceiptEntry &a, const ReceiptEntry &b) { return byName(b, a); });
        break;
    case ReceiptListSort::addedOldestFirst:
        std::stable_sort(records.begin(), records.end(), byAdded);
        break;
    case ReceiptListSort::addedNewestFirst:
        // Both keys are reversed here, so receipts with the same time appear by descending rowId,
        // the mirror image of the oldest-first list.
        std::stable_sort(records.begin(), records.end(),
                         [&](const ReceiptEntry &a, const ReceiptEntry &b) { return byAdded(b, a); });
        break;
    }
    return records;
}

QString receiptListTitle(const workspace::ReceiptEntry &record,
                         const std::optional<shell::RegionConfig> &region)
{
    const QString merchant =
        record.merchant.isEmpty() ? QStringLiteral("(no merchant)") : record.merchant;
    // Until a region is known the symbol falls back to a dollar sign. The amount gets two decimals
    // and a point whatever the system locale: 12.5 from "Bakery" reads "Bakery — $12.50".
    const QString symbol = region ? region->currencySymbol : QStringLiteral("$");
    return merchant + QStringLiteral(" — ") + symbol + QString::number(record.amount, 'f', 2);
}

namespace {

// Icons drawn on a 24-unit grid, scaled to `side` logical pixels.
QPixmap drawnIcon(int side, const std::function<void(QPainter &)> &draw)
{
    // The pixmap holds twice the pixels of its logical size so that icons stay sharp on dense
    // screens: a side of 24 gives 48 by 48 pixels. The ratio has to be set before the painter is
    // opened, as the painter takes its coordinates from it.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // After this, drawing code uses 0 to 24 whatever the side is. At a side of 20 the factor is
    // 0.83, so a radius of 9 becomes 7.5 logical pixels.
    p.scale(side / 24.0, side / 24.0);
    draw(p);
    return pixmap;
}

QPixmap folderIcon(int side)
{
    // The colour is baked into the pixmap, so a change of theme shows up when the icon is drawn
    // again.
    const QColor colour = shell::appTheme().onSurfaceVariant;
    return drawnIcon(side, [colour](QPainter &p) {
        QPainterPath path;
        // The outline starts at the tab in the upper left, drops from y = 5 to y = 7 where the tab
        // ends, and goes round clockwise. The quadratic curves round the corners by one unit.
        path.moveTo(4, 5);
        path.lineTo(9.5, 5);
        path.lineTo(11.5, 7);
        path.lineTo(20, 7);
        path.quadTo(21, 7, 21, 8);
        path.lineTo(21, 18);
        path.quadTo(21, 19, 20, 19);
        path.lineTo(4, 19);
        path.quadTo(3, 19, 3, 18);
        path.lineTo(3, 6);
        path.quadTo(3, 5, 4, 5);
        path.closeSubpath();
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // This line sets the front of the folder off from the tab.
        p.drawLine(QPointF(3, 10), QPointF(21, 10));
    });
}

QPixmap sortIcon(int side)
{
    const QColor colour = shell::appTheme().onSurface;
    return drawnIcon(side, [colour](QPainter &p) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(15, 12));
        p.drawLine(QPointF(4, 17), QPointF(10, 17));
    });
}

QPixmap chevronIcon(int side)
{
    const QColor colour = shell::appTheme().onSurfaceVariant;
    return drawnIcon(side, [colour](QPainter &p) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(10, 6), QPointF(16, 12), QPointF(10, 18)}));
    });
}

// A ring, with a dot inside when selected.
QPixmap radioIcon(int side, bool selected)
{
    const shell::AppTheme &theme = shell::appTheme();
    const QColor colour = selected ? theme.primary : theme.onSurfaceVariant;
    return drawnIcon(side, [colour, selected](QPainter &p) {
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(12, 12), 5, 5);
        }
    });
}

// One entry of the sort menu: the radio icon, a gap of 12 and the label. The menu's own
// keyboard handling still moves between and triggers the entries; a click triggers here.
class SortOptionRow : public QWidget
{
public:
    SortOptionRow(QMenu *menu, QAction *action, const QString &label)
        : QWidget(menu), m_menu(menu), m_action(action)
    {
        setObjectName(QStringLiteral("sortOption"));
        // Hover events and mouse tracking are requested so that the row can repaint its highlight
        // as the pointer enters and leaves.
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 24, 10);
        row->setSpacing(12);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(20, 20);
        row->addWidget(m_icon);
        auto *text = new QLabel(label, this);
        row->addWidget(text, 1);
        setSelected(false);
        // Moving with the arrow keys changes the menu's active action without any pointer event on
        // the row, so each row repaints whenever that action changes.
        QObject::connect(menu, &QMenu::hovered, this, [this](QAction *) { update(); });
    }

    void setSelected(bool selected)
    {
        // The property exposes the state to code outside the class; the visible mark is the
        // pixmap.
        setProperty("selected", selected);
        m_icon->setPixmap(radioIcon(20, selected));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The highlight follows either the keyboard, through the active action, or the pointer. A
        // row that is neither paints nothing and shows the menu's background.
        if (m_menu->activeAction() != m_action && !underMouse())
            return;
        QPainter p(this);
        p.fillRect(rect(), shell::withAlpha(shell::appTheme().primary, 0.08));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the row cancels the choice, as with an ordinary button.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // Triggering runs the connected handlers, which might delete the menu and this row with
        // it. The guarded pointer is a local variable, so it can still be checked afterwards
        // without touching a member.
        QPointer<QMenu> menu(m_menu);
        m_action->trigger();
        if (menu)
            menu->close();
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }

private:
    QMenu *m_menu;
    QAction *m_action;
    QLabel *m_icon = nullptr;
};

SortOptionRow *sortRowOf(QAction *action)
{
    auto *widgetAction = qobject_cast<QWidgetAction *>(action);
    // SortOptionRow declares no Q_OBJECT, so qobject_cast cannot identify it. The static cast
    // relies on the widget actions passed in having a SortOptionRow as their default widget, as
    // those of the sort menu do.
    return widgetAction ? static_cast<SortOptionRow *>(widgetAction->defaultWidget()) : nullptr;
}

} // namespace

EditReceiptsListScreen::EditReceiptsListScreen(EditReceiptsListServices services,
                                               std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("editReceiptsListScreen"));
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setText(QStringLiteral("←"));
    m_back->setToolTip(QStringLiteral("Back"));
    // Back goes up one level: from a year to the list of years, and from there out of the screen.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_selectedYear)
            backToChooser();
        else if (m_close)
            m_close();
    });
    bar->addWidget(m_back);
    m_title = new QLabel(this);
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    m_title->setFont(font);
    bar->addWidget(m_title, 1);
    m_sortButton = new QToolButton(this);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    m_sortButton->setIcon(QIcon(sortIcon(24)));
    m_sortButton->setIconSize(QSize(24, 24));
    m_sortButton->setToolTip(QStringLiteral("Sort"));
    m_sortButton->setAccessibleName(QStringLiteral("Sort"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto *menu = new QMenu(m_sortButton);
    menu->setObjectName(QStringLiteral("sortMenu"));
    for (ReceiptListSort sort : kReceiptListSorts) {
        auto *action = new QWidgetAction(menu);
        // The row widget draws the label, but the action carries the text as well, so code that
        // looks at the menu's actions can still tell them apart.
        action->setText(receiptListSortLabel(sort));
        // The order is stored as a number and compared with m_sort when the menu opens, which is
        // how the current entry is found.
        action->setData(int(sort));
        // The action takes ownership of its default widget, so the rows are deleted together with
        // the menu's actions.
        action->setDefaultWidget(new SortOptionRow(menu, action, receiptListSortLabel(sort)));
        menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, sort] { setSort(sort); });
    }
    // The marks are brought up to date each time the menu opens, so setSort() does not need to
    // know about the menu.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *action : menu->actions())
            if (auto *row = sortRowOf(action))
                row->setSelected(action->data().toInt() == int(m_sort));
    });
    m_sortButton->setMenu(menu);
    bar->addWidget(m_sortButton);
    bar->addSpacing(8);
    column->addLayout(bar);

    // The stack has two pages. The list page serves the chooser and a year with receipts; the
    // centre page serves a year that is loading, has failed or is empty.
    m_body = new QStackedWidget(this);
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listPage = scroll;
    auto *page = new QWidget(scroll);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(16, 16, 16, 16);
    pageColumn->setSpacing(0);
    m_errorLine = new QLabel(page);
    m_errorLine->setObjectName(QStringLiteral("yearsError"));
    m_errorLine->setWordWrap(true);
    m_errorLine->setContentsMargins(0, 0, 0, 12);
    QPalette errorPalette = m_errorLine->palette();
    errorPalette.setColor(QPalette::WindowText, shell::appTheme().error);
    m_errorLine->setPalette(errorPalette);
    pageColumn->addWidget(m_errorLine);
    // The spinner and its margins sit in one wrapper widget, so hiding the wrapper removes the
    // space as well.
    m_listSpinner = new QWidget(page);
    auto *spinnerRow = new QHBoxLayout(m_listSpinner);
    spinnerRow->setContentsMargins(24, 24, 24, 24);
    spinnerRow->addWidget(new shell::ProgressSpinner(24, 2, m_listSpinner), 0, Qt::AlignCenter);
    pageColumn->addWidget(m_listSpinner);
    m_message = new QLabel(page);
    m_message->setObjectName(QStringLiteral("listMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setContentsMargins(24, 24, 24, 24);
    pageColumn->addWidget(m_message);
    m_list = new QWidget(page);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(12);
    pageColumn->addWidget(m_list);
    pageColumn->addStretch(1);
    scroll->setWidget(page);
    m_body->addWidget(m_listPage);

    m_centrePage = new QWidget(m_body);
    auto *centreColumn = new QVBoxLayout(m_centrePage);
    centreColumn->setContentsMargins(16, 16, 16, 16);
    centreColumn->addStretch(1);
    m_centreSpinner = new shell::ProgressSpinner(24, 2, m_centrePage);
    centreColumn->addWidget(m_centreSpinner, 0, Qt::AlignCenter);
    m_centreText = new QLabel(m_centrePage);
    m_centreText->setObjectName(QStringLiteral("centreMessage"));
    m_centreText->setWordWrap(true);
    m_centreText->setAlignment(Qt::AlignCenter);
    centreColumn->addWidget(m_centreText);
    centreColumn->addStretch(1);
    m_body->addWidget(m_centrePage);
    column->addWidget(m_body, 1);

    // The chooser is drawn before loading starts. With m_years still unset it shows the spinner,
    // and the load replaces that when it finishes.
    showChooser();
    shell::launchDetached(loadFinancialYears(), QStringLiteral("Edit receipts: years"));
}

QCoro::Task<void> EditReceiptsListScreen::loadFinancialYears()
{
    QPointer<EditReceiptsListScreen> self(this);
    QStringList years;
    std::optional<QString> error;
    try {
        const std::optional<workspace::AppWorkspace> ws = co_await m_services.workspace();
        // With no workspace or no spreadsheet the list stays empty, which the chooser reports as
        // no tabs found, not as an error.
        if (ws && !ws->spreadsheetId.isEmpty())
            years = co_await m_services.cashbook->listYearTabs(ws->spreadsheetId);
    } catch (...) {
        error = shell::errorText(std::current_exception());
    }
    // The screen can be closed while the load waits, so the pointer is checked before the results
    // are stored in members.
    if (!self)
        co_return;
    // The list is stored after a failure too. An empty list counts as loaded, and that is what
    // removes the spinner and leaves the error line on view.
    m_years = years;
    m_yearsError = error;
    // If a year is already open, the result is just kept for later; redrawing here would put the
    // chooser over that year.
    if (!m_selectedYear)
        showChooser();
}

QCoro::Task<void> EditReceiptsListScreen::loadYear(QString year)
{
    QPointer<EditReceiptsListScreen> self(this);
    // Each load remembers the number it raised the counter to. If one year takes ticket 5 and a
    // second tap takes 6, the first load finds 5 != 6 after its wait and gives up, so the last tap
    // wins whichever answer comes first.
    const int ticket = ++m_loadTicket;
    std::optional<workspace::AppWorkspace> ws;
    std::optional<shell::RegionConfig> region;
    try {
        ws = co_await m_services.workspace();
        region = co_await m_services.regionConfig();
    } catch (...) {
    }
    // A lookup that fails leaves ws or region empty. The load then ends here, before any state has
    // changed, and the current view stays.
    if (!self || ticket != m_loadTicket || !ws || !region)
        co_return;
    m_region = region;
    m_selectedYear = year;
    // Clearing both the records and the error makes the showYear() below display the spinner
    // instead of the previous year's list.
    m_records.reset();
    m_recordsError.reset();
    showYear();
    std::optional<QList<workspace::ReceiptEntry>> records;
    std::optional<QString> error;
    try {
        records = co_await m_services.cashbook->readEntries(year, ws->referenceListsSpreadsheetId,
                                                           *region, ws->spreadsheetId);
    } catch (...) {
        error = shell::errorText(std::current_exception());
    }
    // The ticket is checked again, because going back or choosing another year during the read
    // makes this result out of date.
    if (!self || ticket != m_loadTicket)
        co_return;
    // After a failure the records stay unset while the error has a value; after a successful read
    // it is the other way round. showYear() tells its cases apart by this.
    m_records = records;
    m_recordsError = error;
    // Counts finished reads, including failed ones. Loads that were overtaken have already
    // returned and are left out.
    ++m_yearLoads;
    if (m_selectedYear == year)
        showYear();
}

// The record is taken by value, so the coroutine has its own copy while the card it came from may
// be deleted in the meantime.
QCoro::Task<void> EditReceiptsListScreen::openReceipt(workspace::ReceiptEntry record)
{
    if (!m_selectedYear || !m_services.openReceipt)
        co_return;
    QPointer<EditReceiptsListScreen> self(this);
    const QString year = *m_selectedYear;
    // The function is copied into the coroutine before the wait. If it wraps a coroutine lambda,
    // the captures live inside the function object, and the copy keeps them alive even when the
    // screen and m_services are gone.
    std::function<QCoro::Task<bool>(workspace::ReceiptEntry, QString)> open =
        m_services.openReceipt;
    const bool changed = co_await open(std::move(record), year);
    // The check on self comes first so that m_selectedYear is not read from a deleted screen. The
    // year is read again when the receipt was changed and that year is still open; otherwise the
    // list on view is left alone.
    if (self && changed && m_selectedYear == year)
        co_await loadYear(year);
}

void EditReceiptsListScreen::backToChooser()
{
    // Raising the ticket makes a year load that is still waiting give up. Without it, the load
    // could select its year again and pull the user out of the chooser.
    ++m_loadTicket;
    m_selectedYear.reset();
    showChooser();
}

void EditReceiptsListScreen::setSort(ReceiptListSort sort)
{
    // The choice outlasts the open year, so the next one starts in the same order. Sorting works
    // on the records already loaded and needs no new read.
    m_sort = sort;
    if (m_selectedYear)
        showYear();
}

std::optional<QList<workspace::ReceiptEntry>> EditReceiptsListScreen::shownRecords() const
{
    // Unset means still loading or failed, whereas an empty list means that the year was read and
    // has no receipts. Callers depend on that difference.
    if (!m_records)
        return std::nullopt;
    return sortReceipts(*m_records, m_sort);
}

QString EditReceiptsListScreen::titleText() const
{
    return m_title->text();
}

QString EditReceiptsListScreen::messageText() const
{
    // isHidden() is used instead of isVisible() because it reflects the label's own flag, and so
    // gives the right answer while the whole screen is not on display.
    if (m_body->currentWidget() == m_centrePage)
        return m_centreText->isHidden() ? QString() : m_centreText->text();
    // The chooser can show the error line and the message at the same time, so both are returned,
    // separated by a blank line.
    QStringList parts;
    if (!m_errorLine->isHidden())
        parts.append(m_errorLine->text());
    if (!m_message->isHidden())
        parts.append(m_message->text());
    return parts.join(QStringLiteral("\n\n"));
}

bool EditReceiptsListScreen::isShowingSpinner() const
{
    // Each page has its own spinner, and the one on the page not in front may be left in any
    // state, so just the current page's is asked.
    return m_body->currentWidget() == m_centrePage ? !m_centreSpinner->isHidden()
                                                   : !m_listSpinner->isHidden();
}

QStringList EditReceiptsListScreen::rowTitles() const
{
    return m_rowTitles;
}

namespace {

void clearColumn(QVBoxLayout *column)
{
    // Later, not now: the tap that asked for the new list may still be in a card's handler.
    shell::clearLayout(column);
}

// A card of the list: an optional leading icon, the title over an optional subtitle, and a
// chevron; a tap anywhere on it runs `onTap`.
shell::PressableCard *listCard(const QPixmap &icon, const QString &title, const QString &subtitle,
                               std::function<void()> onTap, QWidget *parent)
{
    const shell::AppTheme &theme = shell::appTheme();
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("listCard"));
    // The rule is tied to the object name because QLabel derives from QFrame: a plain QFrame
    // selector would put the border and background on the labels inside the card too.
    frame->setStyleSheet(QStringLiteral("QFrame#listCard { background: %1; border: 1px solid %2; "
                                        "border-radius: 12px; }")
                             .arg(theme.cardSurface.name(), theme.outlineVariant.name()));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(16);
    // Without an icon no label is added, so the text starts at the card's margin instead of after
    // an empty gap.
    if (!icon.isNull()) {
        auto *picture = new QLabel(frame);
        picture->setPixmap(icon);
        row->addWidget(picture);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(title, frame);
    heading->setObjectName(QStringLiteral("cardTitle"));
    heading->setFont(shell::fontWithWeight(heading->font(), 500, 1.05));
    texts->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto *note = new QLabel(subtitle, frame);
        note->setObjectName(QStringLiteral("cardSubtitle"));
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, theme.onSurfaceVariant);
        note->setPalette(palette);
        texts->addWidget(note);
    }
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(frame);
    chevron->setPixmap(chevronIcon(24));
    row->addWidget(chevron);
    auto *card = new shell::PressableCard(frame, std::move(onTap), parent);
    // The radius matches the 12 pixels in the style sheet, so the card's own shape follows the
    // border.
    card->setRadius(12);
    return card;
}

} // namespace

// Rebuilds the year list from m_years and m_yearsError. It can be called at any time, and each
// call starts by clearing the rows and returning to the list page.
void EditReceiptsListScreen::showChooser()
{
    m_title->setText(QStringLiteral("Edit Previously Entered Receipts"));
    m_sortButton->hide();
    clearColumn(m_listColumn);
    m_rowTitles.clear();
    m_body->setCurrentWidget(m_listPage);
    m_errorLine->setText(m_yearsError ? QStringLiteral("Couldn't load financial years: ") +
                                            *m_yearsError
                                      : QString());
    m_errorLine->setHidden(!m_yearsError);
    // An unset list means that loading is still going on and shows the spinner; an empty one means
    // that it has finished with nothing found and shows the message.
    m_listSpinner->setHidden(m_years.has_value());
    const bool none = m_years && m_years->isEmpty();
    m_message->setText(none ? QStringLiteral("No financial-year tabs found yet.") : QString());
    m_message->setHidden(!none);
    if (!m_years)
        return;
    const QPixmap folder = folderIcon(24);
    for (const QString &year : *m_years) {
        QPointer<EditReceiptsListScreen> self(this);
        // The handler holds a copy of the year, because m_years can be replaced while the card
        // exists, and a guarded pointer to the screen.
        shell::PressableCard *card = listCard(
            folder, year, QString(),
            [self, year] {
                if (self)
                    shell::launchDetached(self->loadYear(year),
                                          QStringLiteral("Edit receipts: year"));
            },
            m_list);
        card->setObjectName(QStringLiteral("year_") + year);
        m_listColumn->addWidget(card);
        // The titles are recorded in the order of the cards, so rowTitles() can answer without
        // searching the widgets.
        m_rowTitles.append(year);
    }
}

// Draws the selected year from the current state: first after its old records are cleared, again
// when the read has finished, and after each change of sort order.
void EditReceiptsListScreen::showYear()
{
    const QString year = m_selectedYear.value_or(QString());
    m_title->setText(year);
    m_sortButton->show();
    clearColumn(m_listColumn);
    m_rowTitles.clear();
    const std::optional<QList<workspace::ReceiptEntry>> records = shownRecords();
    if (!records || records->isEmpty()) {
        // Loading, failed or empty: one centred spinner or line.
        QString text;
        // An error comes first, then the empty year. If neither applies the text stays empty,
        // which stands for loading and turns on the spinner below.
        if (m_recordsError)
            text = QStringLiteral("Couldn't load receipts: ") + *m_recordsError;
        else if (records)
            text = QStringLiteral("No receipts in ") + year + QStringLiteral(".");
        m_centreSpinner->setHidden(!text.isEmpty());
        m_centreText->setText(text);
        m_centreText->setHidden(text.isEmpty());
        m_body->setCurrentWidget(m_centrePage);
        return;
    }
    // The list page is shared with the chooser, so its error line, spinner and message must be
    // hidden, or they would appear above the receipts.
    m_errorLine->hide();
    m_listSpinner->hide();
    m_message->hide();
    m_body->setCurrentWidget(m_listPage);
    for (const workspace::ReceiptEntry &record : *records) {
        const QString title = receiptListTitle(record, m_region);
        // Dates are written in the region's format. Without a region the subtitle is empty and
        // listCard() leaves the line out.
        const QString subtitle =
            m_region ? workspace::cashbookCells::formatDateCell(record.date, *m_region) : QString();
        QPointer<EditReceiptsListScreen> self(this);
        // The records are a sorted copy that ends with this method, so the tap handler needs its
        // own copy of the receipt.
        const workspace::ReceiptEntry copy = record;
        shell::PressableCard *card = listCard(
            QPixmap(), title, subtitle,
            [self, copy] {
                if (self)
                    shell::launchDetached(self->openReceipt(copy),
                                          QStringLiteral("Edit receipts: open"));
            },
            m_list);
        // The name is built from the row's id, not its position, so a receipt's card keeps the
        // same name when the sort order changes.
        card->setObjectName(QStringLiteral("receipt_") + record.rowId);
        m_listColumn->addWidget(card);
        m_rowTitles.append(title);
    }
}

} // namespace review
