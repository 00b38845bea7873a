/*
 * Draws the cashbook on screen: the sheet tabs, the coloured tables, and the summary and month
 * pages made from them. buildSummaryView and buildMonthView turn workspace figures into rows of
 * text, put them into CashbookTableData and leave fonts, stripes, sizes and links to
 * CashbookTable. Header, rows and totals are filled separately, so a column added to one has to be
 * added to the others at the same place. SheetTabStrip owns the chips and reports taps, and its
 * owner answers with setSelected or setLabels. Amounts are rounded only when they are turned into
 * text.
 */
#include "home/dashboard/CashbookViews.h"

#include <shell/theme/AppTheme.h>
#include <shell/theme/Motion.h>

#include <shell/TextForms.h>
#include <shell/widgets/ScrollableTable.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTableWidget>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace home {

namespace {

const QColor kHeaderBlue(0x1E, 0xA7, 0xFD);
const QColor kStripeBlue(0xE9, 0xF6, 0xFF);
const QColor kTotalsBlue(0xB0, 0xE0, 0xFE);
const QColor kCellText(0, 0, 0, 222); // black at 87 %
// These three are text because they go into style sheets, whereas the colours above are used on
// table cells.
const QString kExpenseRed = QStringLiteral("#D32F2F");
const QString kProfitGreen = QStringLiteral("#388E3C");
const QString kLossRed = QStringLiteral("#B3261E");

// Rounds to two decimals and keeps the unit, so 2.504 becomes 2.5 and not 250. A tiny loss such as
// -0.004 rounds to negative zero and comes back as plain zero, so no minus sign appears in front
// of a zero amount. Callers can compare the result with 0.0 directly.
double toCents(double amount)
{
    const double cents = std::round(amount * 100.0) / 100.0;
    return cents == 0.0 ? 0.0 : cents; // drops the sign of a negative zero
}

// The plain text format matters because titles can contain the configured tax name, which a label
// would otherwise be free to read as markup.
QLabel *boldTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel *mutedNote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgba(0,0,0,140);"));
    return label;
}

// The cell fonts, made once: a table of a busy month holds tens of thousands of cells.
struct CellFonts
{
    QFont plain, bold, link;
    CellFonts()
    {
        plain = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        plain.setPointSizeF(plain.pointSizeF() * 0.9);
        bold = plain;
        bold.setBold(true);
        link = plain;
        link.setUnderline(true);
    }
};

// Built at the first call and not at program start, because the font database needs the
// application object.
const CellFonts &cellFonts()
{
    static const CellFonts fonts;
    return fonts;
}

// Plain cells take the table's font (set to the plain cell font); only bold and link cells carry
// a font of their own, which keeps sizing a long table cheap.
QTableWidgetItem *cell(const QString &text, const QColor &background, bool bold, bool link)
{
    const CellFonts &fonts = cellFonts();
    auto *item = new QTableWidgetItem(text); // plain text: merchants never render as markup
    // Cells are enabled but can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(background);
    // The UI font draws its digits at one width (tabular by default), so columns of money line up.
    if (link || bold)
        item->setFont(link ? fonts.link : fonts.bold);
    // Link wins over bold here as it does for the font, so a cell that is both looks like a link.
    item->setForeground(link ? QColor(0x1E, 0x6F, 0xD9) : kCellText);
    return item;
}

// Text made up of blanks counts as missing. Other text is returned as it came, without trimming.
QString quantityOrDash(const QString &text)
{
    return text.trimmed().isEmpty() ? kEmptyCell : text;
}

QString dateCell(const QDate &date, const shell::RegionConfig &config)
{
    return workspace::cashbookCells::formatDateCell(date, config);
}

// Sorts its own copy and leaves the caller's list alone. The stable sort keeps entries of the same
// day in the order they were given.
QList<workspace::ReceiptEntry> byDate(QList<workspace::ReceiptEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.date < b.date; });
    return entries;
}

// The return after the switch covers a value that is none of the listed columns.
QString taxColumnTitle(shell::TaxSummaryColumn column, const QString &tax)
{
    switch (column) {
    case shell::TaxSummaryColumn::totalSales:
        return QStringLiteral("Total Sales");
    case shell::TaxSummaryColumn::collected:
        return tax + QStringLiteral(" Collected");
    case shell::TaxSummaryColumn::paid:
        return tax + QStringLiteral(" Paid");
    case shell::TaxSummaryColumn::net:
        return QStringLiteral("Net ") + tax;
    }
    return {};
}

} // namespace

QString dashboardMoneyText(const QString &currencySymbol, double amount)
{
    return currencySymbol + shell::textforms::moneyText(toCents(amount));
}

// The test is made on the rounded amount: 0.004 gives the empty cell, while 0.006 is shown as
// 0.01. Used for month and category cells; totals go through dashboardMoneyText, so that a zero
// total is still shown as money.
QString moneyOrDash(const QString &currencySymbol, double amount)
{
    return toCents(amount) == 0.0 ? kEmptyCell : dashboardMoneyText(currencySymbol, amount);
}

namespace {

// Blends each channel, alpha included. At t = 0.25 a channel going from 0.2 to 0.6 is at 0.3. Both
// ends return the given colour itself, so a chip at rest has exactly the theme's colour.
QColor mixed(const QColor &from, const QColor &to, qreal t)
{
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    QColor out;
    out.setRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
    return out;
}

QFont chipFont(const QFont &base, bool bold)
{
    return shell::fontWithWeight(base, bold ? QFont::Bold : QFont::Medium);
}

} // namespace

// The whole look follows from m_selectedness, which runs from 0 for unselected to 1 for selected.
// It starts at its final value, so a new chip appears without an animation.
SheetTabChip::SheetTabChip(const QString &label, bool selected, QWidget *parent)
    : QPushButton(label, parent), m_animation(new QVariantAnimation(this)),
      m_selectedness(selected ? 1.0 : 0.0), m_selected(selected)
{
    setObjectName(QStringLiteral("tabChip"));
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_selectedness = value.toReal();
        update();
    });
}

// Moves the chip towards its new look from wherever it is now. A chip at 0.4 on its way to
// selected that is turned back runs from 0.4 to 0 and does not jump to 1 first.
void SheetTabChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setChecked(selected);
    const qreal target = selected ? 1.0 : 0.0;
    m_animation->stop();
    const int duration = shell::animationDuration(kColourMs);
    // With a duration of zero the target is set directly. The animation does not run then, so the
    // repaint has to be asked for here.
    if (duration == 0) {
        m_selectedness = target;
        update();
        return;
    }
    m_animation->setDuration(duration);
    m_animation->setStartValue(m_selectedness);
    m_animation->setEndValue(target);
    m_animation->start();
}

bool SheetTabChip::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

// Uses the same fraction as labelColour, so fill and text change together and stay a matching pair
// of theme colours at both ends.
QColor SheetTabChip::fillColour() const
{
    const shell::AppTheme &theme = shell::appTheme();
    return mixed(theme.surface, theme.primary, m_selectedness);
}

QColor SheetTabChip::labelColour() const
{
    const shell::AppTheme &theme = shell::appTheme();
    return mixed(theme.onSurfaceVariant, theme.onPrimary, m_selectedness);
}

QSize SheetTabChip::sizeHint() const
{
    // Measured in the bold face, so selecting a chip never moves its neighbours.
    const QFontMetrics metrics(chipFont(font(), true));
    // Adds 13 pixels on each side of the text and 5 above and below: text 40 wide gives a chip 66
    // wide. The fixed size policy turns this hint into the real size.
    return {metrics.horizontalAdvance(text()) + 26, metrics.height() + 10};
}

// Paints the whole chip itself and does not call the button's own painting.
void SheetTabChip::paintEvent(QPaintEvent *)
{
    const shell::AppTheme &theme = shell::appTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel puts the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius stops at half the height, so a low chip gets round ends: a box 19 high uses 9.5
    // and not 12.
    const qreal radius = std::min<qreal>(12.0, box.height() / 2);
    QColor border = theme.outline;
    // The border fades as the fill comes in. At a selectedness of 0.25 it has three quarters of
    // its normal opacity, and at 1 it is not drawn.
    border.setAlphaF(border.alphaF() * float(1.0 - m_selectedness));
    painter.setPen(m_selectedness < 1.0 ? QPen(border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fillColour());
    painter.drawRoundedRect(box, radius, radius);
    // The focus ring is drawn over the fill and inside the box, so it does not change the chip's
    // size.
    if (hasFocus()) {
        painter.setPen(QPen(theme.primary.darker(130), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    painter.setPen(labelColour());
    // The weight cannot fade like the colours, so it switches halfway through the animation.
    painter.setFont(chipFont(font(), m_selectedness >= 0.5));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

SheetTabStrip::SheetTabStrip(QStringList labels, QString selected,
                             std::function<void(QString)> onSelect, QWidget *parent)
    : QWidget(parent), m_labels(std::move(labels)), m_selected(std::move(selected)),
      m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("sheetTabStrip"));
    setAutoFillBackground(true);
    // The rule is limited to this object name, so the chips and the scroller inside do not pick up
    // the background.
    setStyleSheet(QStringLiteral("#sheetTabStrip { background: %1; }")
                      .arg(shell::tintedSurfaceColour().name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The callback makes the row that the scroller shows. The row and its layout have to be in
    // place before buildChips, which takes the layout from m_row.
    auto *scroller = new shell::ScrollableTable([this](QWidget *context, QScrollBar *) {
        m_row = new QWidget(context);
        auto *chips = new QHBoxLayout(m_row);
        chips->setContentsMargins(0, 0, 0, 0);
        buildChips();
        return m_row;
    });
    layout->addWidget(scroller);
    m_scroller = scroller;
}

// Scrolling to the chip is repeated on show, because the strip may not have had its final size
// when the chips were built.
void SheetTabStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    revealSelected();
}

void SheetTabStrip::revealSelected()
{
    // After the row's layout has placed the chips; a chip already in view stays where it is.
    QTimer::singleShot(0, this, [this] {
        // The selected label may match no chip, and then nothing is scrolled. The 16 leaves some
        // room beside the chip. With the strip as the timer's context, the call is dropped if the
        // strip is destroyed first.
        if (SheetTabChip *selected = chip(m_selected); selected && m_scroller)
            m_scroller->scrollArea()->ensureWidgetVisible(selected, 16, 0);
    });
}

// Replaces all chips. The loop also takes out the trailing stretch, an item without a widget, so
// the one added at the end does not pile up with each rebuild.
void SheetTabStrip::buildChips()
{
    auto *chips = static_cast<QHBoxLayout *>(m_row->layout());
    while (QLayoutItem *item = chips->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Later: the chip whose tap led here may still be delivering it.
            w->hide();
            // The layout item can be deleted at once, but the chip lives on until control returns
            // to the event loop. Clearing m_chips keeps chip() from finding it in the meantime.
            w->deleteLater();
        }
        delete item;
    }
    m_chips.clear();
    for (const QString &label : m_labels) {
        auto *chip = new SheetTabChip(label, label == m_selected, m_row);
        // The label is copied into the handler because the loop variable refers to a list that
        // setLabels may replace.
        QObject::connect(chip, &QPushButton::clicked, this, [this, label] { tap(label); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    revealSelected();
}

// Goes through all chips, so the old one fades out while the new one fades in. A label that
// matches no chip leaves all of them unselected.
void SheetTabStrip::setSelected(const QString &label)
{
    m_selected = label;
    for (SheetTabChip *chip : m_chips)
        chip->setSelected(chip->text() == label);
    revealSelected();
}

// With an unchanged list the chips are kept and the selection is animated. A different list builds
// new chips, which show their state at once.
void SheetTabStrip::setLabels(const QStringList &labels, const QString &selected)
{
    if (labels == m_labels) {
        setSelected(selected);
        return;
    }
    m_labels = labels;
    m_selected = selected;
    buildChips();
}

SheetTabChip *SheetTabStrip::chip(const QString &label) const
{
    for (SheetTabChip *c : m_chips)
        if (c->text() == label)
            return c;
    return nullptr;
}

// Only reports the tap. The strip's own record of the selected label changes when the owner calls
// setSelected or setLabels.
void SheetTabStrip::tap(const QString &label) const
{
    if (m_onSelect)
        m_onSelect(label);
}

// The tax column needs both a region with a tax name and the option switched on. Both page
// builders ask here, so they agree.
bool taxShown(const shell::RegionConfig &config, const workspace::CashbookExportOptions &options)
{
    return !config.taxName.isEmpty() && options.includeTax;
}

// Lays the data out as a header row, the data rows and one totals row, all as ordinary grid rows.
// The header sets the number of columns. The table is made as large as its content, because
// scrolling sideways is done by the scroller around it and scrolling down by the page.
CashbookTable::CashbookTable(CashbookTableData data, QWidget *parent)
    : QWidget(parent), m_data(std::move(data))
{
    setObjectName(QStringLiteral("cashbookTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The height set after this call reads m_table, so it relies on the scroller running the
    // callback while it is being constructed.
    auto *scroller = new shell::ScrollableTable([this](QWidget *context, QScrollBar *) {
        const int columns = int(m_data.header.size());
        const int rows = int(m_data.rows.size()) + 1;
        m_table = new QTableWidget(rows, columns, context);
        m_table->setObjectName(QStringLiteral("cashbookTableGrid"));
        m_table->setFont(cellFonts().plain);
        m_table->verticalHeader()->hide();
        m_table->horizontalHeader()->hide();
        m_table->setShowGrid(false);
        m_table->setSelectionMode(QAbstractItemView::NoSelection);
        m_table->setFocusPolicy(Qt::NoFocus);
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The header row is added on top of the counted rows, which makes rows the index of the
        // last one. Three data rows give rows = 4 and a grid of 5, with the header at 0, data at 1
        // to 3 and the totals at 4.
        m_table->insertRow(0);
        for (int c = 0; c < columns; ++c)
            m_table->setItem(0, c, cell(m_data.header[c], kHeaderBlue, true, false));
        // cell() gives bold cells the dark text colour, so the header is turned white afterwards.
        for (int c = 0; c < columns; ++c)
            m_table->item(0, c)->setForeground(Qt::white);
        for (int r = 0; r < m_data.rows.size(); ++r) {
            const QColor background = r % 2 == 0 ? QColor(Qt::white) : kStripeBlue;
            for (int c = 0; c < columns; ++c) {
                // A cell looks like a link only if there is also a handler to call, so a table
                // without one shows plain text.
                const bool link = m_data.linkColumn == c && m_data.onLink;
                // A row shorter than the header yields empty text for the cells it lacks; the
                // totals below are read the same way.
                m_table->setItem(r + 1, c,
                                 cell(m_data.rows[r].value(c), background, false, link));
            }
        }
        const int totalsRow = rows;
        for (int c = 0; c < columns; ++c)
            m_table->setItem(totalsRow, c, cell(m_data.totals.value(c), kTotalsBlue, true, false));
        // Sizes are measured after all cells are in place, since the fixed size further down is
        // the sum of them.
        m_table->resizeColumnsToContents();
        m_table->resizeRowsToContents();
        // Each column gets 8 extra pixels and the frame 2: columns of 60 and 90 make 68 + 98 + 2 =
        // 168. The sum is taken before the columns are widened, so the extra is not counted twice.
        int width = 2;
        for (int c = 0; c < columns; ++c)
            width += m_table->columnWidth(c) + 8;
        for (int c = 0; c < columns; ++c)
            m_table->setColumnWidth(c, m_table->columnWidth(c) + 8);
        int height = 2;
        for (int r = 0; r < m_table->rowCount(); ++r)
            height += m_table->rowHeight(r);
        // The scroll bars are off, so a smaller size would cut off cells without a way to reach
        // them.
        m_table->setFixedSize(width, height);
        // Grid rows are one ahead of data rows. With three data rows, clicks on grid rows 1 to 3
        // become 0 to 2, and clicks on the header or the totals are ignored.
        QObject::connect(m_table, &QTableWidget::cellClicked, m_table, [this](int row, int column) {
            if (m_data.linkColumn == column && row >= 1 && row <= m_data.rows.size())
                activateLink(row - 1);
        });
        return m_table;
    });
    // The table never scrolls up and down inside itself: the page does.
    scroller->setFixedHeight(m_table->height() + scroller->controller()->sizeHint().height() + 4);
    layout->addWidget(scroller);
}

// Takes a data row counted from 0, without the header. A row out of range, or a table without
// links, does nothing.
void CashbookTable::activateLink(int row) const
{
    if (m_data.onLink && m_data.linkColumn && row >= 0 && row < m_data.rows.size())
        m_data.onLink(row);
}

// The sign is taken from the rounded amount, so that colour and text agree: -0.004 is shown as
// zero and in green. Exactly zero counts as profit too.
NetProfitRow::NetProfitRow(const QString &currencySymbol, double amount, QWidget *parent)
    : QWidget(parent), m_nonNegative(toCents(amount) >= 0.0)
{
    setObjectName(QStringLiteral("netProfitRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->addWidget(boldTitle(QStringLiteral("Net profit: "), this));
    m_amount = boldTitle(dashboardMoneyText(currencySymbol, amount), this);
    m_amount->setObjectName(QStringLiteral("netProfitAmount"));
    m_amount->setStyleSheet(QStringLiteral("color: %1;").arg(m_nonNegative ? kProfitGreen
                                                                             : kLossRed));
    row->addWidget(m_amount);
    row->addStretch(1);
}

ScrollHintArrow::ScrollHintArrow(Direction direction, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("scrollHintArrow"));
    // Clicks pass through the arrow to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(34, 34);
    setAlignment(Qt::AlignCenter);
    setText(direction == Direction::up ? QStringLiteral("▲") : QStringLiteral("▼"));
    setStyleSheet(QStringLiteral("color: #F44336; font-size: 20px; border-radius: 8px;"
                                 "background: rgba(255,255,255,217);"));
}

// Builds the year page from top to bottom: income, expenses, business use, the totals and the tax
// quarters. It relies on year.months having an entry for each month period and on the category
// totals being in the order of columnCategories, because both are read by index.
QWidget *buildSummaryView(const workspace::CashbookSummary &summary,
                          const shell::RegionConfig &config,
                          const workspace::CashbookExportOptions &options, QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("summaryView"));
    auto *column = new QVBoxLayout(view);
    const QString &money = config.currencySymbol;
    const bool tax = taxShown(config, options);
    const QString &taxName = config.taxName;
    const workspace::CashbookYearFigures year = workspace::yearFigures(summary);
    const QStringList &categories = summary.columnCategories;

    // Income by month.
    column->addWidget(boldTitle(QStringLiteral("Income"), view));
    CashbookTableData income;
    income.header = {QStringLiteral("Month"), QStringLiteral("Income"), QStringLiteral("Quantity")};
    if (tax)
        income.header.append(taxName);
    for (qsizetype m = 0; m < summary.monthPeriods.size(); ++m) {
        const workspace::CashbookMonthFigures &f = year.months[m];
        // A month without income shows the empty cell, which keeps a sparse year readable, while
        // the totals row below shows money even for zero.
        QStringList row = {summary.monthPeriods[m].name, moneyOrDash(money, f.incomeTotal),
                           quantityOrDash(f.incomeQuantities)};
        if (tax)
            row.append(moneyOrDash(money, f.incomeTax));
        income.rows.append(row);
    }
    income.totals = {QStringLiteral("Total"), dashboardMoneyText(money, year.totalIncome),
                     kEmptyCell};
    if (tax)
        income.totals.append(dashboardMoneyText(money, year.totalIncomeTax));
    auto *incomeTable = new CashbookTable(income, view);
    incomeTable->setObjectName(QStringLiteral("summaryIncomeTable"));
    column->addWidget(incomeTable);

    // Expenses by month and category.
    column->addWidget(boldTitle(QStringLiteral("Expenses"), view));
    CashbookTableData expenses;
    // The column order is month, categories, quantity and then tax. The rows and the totals below
    // append in the same order, and quantity has no total.
    expenses.header = QStringList{QStringLiteral("Month")} + categories +
                      QStringList{QStringLiteral("Quantity")};
    if (tax)
        expenses.header.append(taxName);
    for (qsizetype m = 0; m < summary.monthPeriods.size(); ++m) {
        const workspace::CashbookMonthFigures &f = year.months[m];
        QStringList row = {summary.monthPeriods[m].name};
        for (double total : f.categoryTotals)
            row.append(moneyOrDash(money, total));
        row.append(quantityOrDash(f.expenseQuantities));
        if (tax)
            row.append(moneyOrDash(money, f.expenseTax));
        expenses.rows.append(row);
    }
    expenses.totals = {QStringLiteral("Total")};
    for (double total : year.categoryTotals)
        expenses.totals.append(dashboardMoneyText(money, total));
    expenses.totals.append(kEmptyCell);
    if (tax)
        expenses.totals.append(dashboardMoneyText(money, year.totalExpenseTax));
    auto *expenseTable = new CashbookTable(expenses, view);
    expenseTable->setObjectName(QStringLiteral("summaryExpenseTable"));
    column->addWidget(expenseTable);

    // Business use.
    if (!categories.isEmpty()) {
        column->addWidget(mutedNote(
            QStringLiteral("Business % — set once per category under Settings"), view));
        CashbookTableData business;
        // The first header cell stays empty because it stands above the row labels. The
        // percentages are the only data row, and the adjusted amounts use the totals row.
        business.header = QStringList{QString()} + categories;
        QStringList percents = {QStringLiteral("Business %")};
        business.totals = {QStringLiteral("Business-Adjusted Total")};
        for (qsizetype c = 0; c < categories.size(); ++c) {
            // A category without a percentage shows the empty cell and counts as 0 in the adjusted
            // total. The percentage is rounded for display only: 33.4 % of 200 is shown as 33% but
            // gives 66.80.
            const std::optional<double> percent =
                workspace::businessPercentOf(summary.businessUsePercent, categories[c]);
            percents.append(percent ? QString::number(std::round(*percent), 'f', 0) +
                                          QStringLiteral("%")
                                    : kEmptyCell);
            business.totals.append(
                dashboardMoneyText(money, year.categoryTotals[c] * percent.value_or(0) / 100.0));
        }
        business.rows.append(percents);
        auto *table = new CashbookTable(business, view);
        table->setObjectName(QStringLiteral("businessUseTable"));
        column->addWidget(table);
    }

    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(boldTitle(QStringLiteral("Total expenses: "), view));
    QLabel *totalExpenses = boldTitle(dashboardMoneyText(money, year.totalExpenses), view);
    totalExpenses->setObjectName(QStringLiteral("totalExpenses"));
    totalExpenses->setStyleSheet(QStringLiteral("color: %1;").arg(kExpenseRed));
    totalRow->addWidget(totalExpenses);
    totalRow->addStretch(1);
    column->addLayout(totalRow);
    column->addWidget(new NetProfitRow(money, year.netProfit(), view));

    // Tax by quarter.
    if (tax && summary.monthPeriods.size() == 12) {
        // The quarters are read by fixed positions 0 to 11, which is why the table is built for
        // exactly twelve month periods.
        column->addWidget(boldTitle(taxName + QStringLiteral(" Summary"), view));
        // Takes the order from allTaxSummaryColumns and not from the options, whose list is in the
        // order of ticking.
        QList<shell::TaxSummaryColumn> shown;
        for (shell::TaxSummaryColumn c : workspace::CashbookExportOptions::allTaxSummaryColumns())
            if (options.taxSummaryColumns.contains(c))
                shown.append(c);
        CashbookTableData quarters;
        quarters.header = {QStringLiteral("Quarter")};
        for (shell::TaxSummaryColumn c : shown)
            quarters.header.append(taxColumnTitle(c, taxName));
        // Adds up the months from first to last, both included, and rounds after summing. The full
        // year can therefore differ from the sum of the quarters on screen: four quarters of 0.004
        // each show zero, but the year, at 0.016, shows 0.02. Net goes negative when more tax was
        // paid than collected: 50 collected and 80 paid give -30.
        const auto values = [&](int first, int last) {
            double sales = 0, collected = 0, paid = 0;
            for (int m = first; m <= last; ++m) {
                sales += year.months[m].incomeTotal;
                collected += year.months[m].incomeTax;
                paid += year.months[m].expenseTax;
            }
            QStringList out;
            for (shell::TaxSummaryColumn c : shown) {
                switch (c) {
                case shell::TaxSummaryColumn::totalSales:
                    out.append(dashboardMoneyText(money, sales));
                    break;
                case shell::TaxSummaryColumn::collected:
                    out.append(dashboardMoneyText(money, collected));
                    break;
                case shell::TaxSummaryColumn::paid:
                    out.append(dashboardMoneyText(money, paid));
                    break;
                case shell::TaxSummaryColumn::net:
                    out.append(dashboardMoneyText(money, collected - paid));
                    break;
                }
            }
            return out;
        };
        // Quarter q covers months 3q to 3q + 2, so q = 1 sums the months at 3 to 5 and is named
        // after the first and last of them.
        for (int q = 0; q < 4; ++q)
            quarters.rows.append(QStringList{summary.monthPeriods[3 * q].name +
                                             QStringLiteral(" – ") +
                                             summary.monthPeriods[3 * q + 2].name} +
                                 values(3 * q, 3 * q + 2));
        quarters.totals = QStringList{QStringLiteral("Full Year")} + values(0, 11);
        auto *table = new CashbookTable(quarters, view);
        table->setObjectName(QStringLiteral("taxSummaryTable"));
        column->addWidget(table);
    }
    column->addStretch(1);
    return view;
}

// Builds the page of one month with an income table, an expense table and the net profit. A side
// without receipts gets a note in place of its table, and a month without any receipts gets a
// single note and nothing else.
QWidget *buildMonthView(const QList<workspace::ReceiptEntry> &incomes,
                        const QList<workspace::ReceiptEntry> &expenses,
                        const QStringList &columnCategories, const shell::RegionConfig &config,
                        const workspace::CashbookExportOptions &options, OpenEntry openEntry,
                        QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("monthView"));
    auto *column = new QVBoxLayout(view);
    if (incomes.isEmpty() && expenses.isEmpty()) {
        QLabel *empty = mutedNote(kNoMonthReceipts, view);
        empty->setObjectName(QStringLiteral("monthEmpty"));
        column->addWidget(empty);
        column->addStretch(1);
        return view;
    }
    const QString &money = config.currencySymbol;
    const bool tax = taxShown(config, options);
    const bool separate = options.shape == shell::MerchantItemsShape::separate;
    const QStringList merchantHeaders = separate ? QStringList{QStringLiteral("Merchant"),
                                                               QStringLiteral("Items")}
                                                 : QStringList{QStringLiteral("Merchant")};
    // Fills the totals row up to the first money column, with the word Total in the last of these
    // cells. Its length has to be one for the date plus the number of merchant headers: three
    // cells when separate, two when combined.
    const QStringList lead = separate ? QStringList{QString(), QString(), QStringLiteral("Total")}
                                      : QStringList{QString(), QStringLiteral("Total")};
    // Has to return as many cells as merchantHeaders has entries, or the columns after it would
    // shift.
    const auto merchantCells = [separate](const workspace::ReceiptEntry &e) {
        if (separate)
            return QStringList{e.merchant, e.items.join(QStringLiteral(", "))};
        return QStringList{workspace::labelWithItems(e)};
    };
    const workspace::CashbookMonthFigures figures =
        workspace::monthFigures(incomes, expenses, columnCategories);
    // Links need both the option and a handler; without either, the merchant names are plain text.
    const bool links = options.hyperlink && openEntry;

    column->addWidget(mutedNote(QStringLiteral("Tap a merchant name below to edit that receipt."),
                                view));
    column->addWidget(boldTitle(QStringLiteral("Income"), view));
    if (incomes.isEmpty()) {
        column->addWidget(mutedNote(QStringLiteral("No income receipts this month."), view));
    } else {
        // The sorted list fills the table and is also captured by the link handler, so a row
        // number leads to the entry shown in that row. Indexing the unsorted incomes there would
        // open the wrong receipt.
        const QList<workspace::ReceiptEntry> rows = byDate(incomes);
        CashbookTableData data;
        data.header = QStringList{QStringLiteral("Date")} + merchantHeaders +
                      QStringList{QStringLiteral("Income"), QStringLiteral("Quantity")};
        if (tax)
            data.header.append(config.taxName);
        data.header.append(QStringLiteral("Notes"));
        for (const workspace::ReceiptEntry &e : rows) {
            QStringList row = QStringList{dateCell(e.date, config)} + merchantCells(e) +
                              QStringList{dashboardMoneyText(money, e.amount),
                                          quantityOrDash(e.quantity.value_or(QString()))};
            if (tax)
                row.append(dashboardMoneyText(money, e.taxAmount));
            row.append(e.notes.value_or(QString()));
            data.rows.append(row);
        }
        data.totals = lead + QStringList{dashboardMoneyText(money, figures.incomeTotal), kEmptyCell};
        if (tax)
            data.totals.append(dashboardMoneyText(money, figures.incomeTax));
        data.totals.append(QString());
        if (links) {
            // Column 1 is the merchant column in both shapes, right after the date.
            data.linkColumn = 1;
            data.onLink = [rows, openEntry](int row) { openEntry(rows[row]); };
        }
        auto *table = new CashbookTable(data, view);
        table->setObjectName(QStringLiteral("monthIncomeTable"));
        column->addWidget(table);
    }
    column->addWidget(boldTitle(QStringLiteral("Expenses"), view));
    if (expenses.isEmpty()) {
        column->addWidget(mutedNote(QStringLiteral("No expense receipts this month."), view));
    } else {
        // The expense table has no single amount column. Each entry is spread over the category
        // columns instead, with the empty cell where a category has no amount.
        const QList<workspace::ReceiptEntry> rows = byDate(expenses);
        CashbookTableData data;
        data.header = QStringList{QStringLiteral("Date")} + merchantHeaders + columnCategories +
                      QStringList{QStringLiteral("Quantity")};
        if (tax)
            data.header.append(config.taxName);
        data.header.append(QStringLiteral("Notes"));
        for (const workspace::ReceiptEntry &e : rows) {
            QStringList row = QStringList{dateCell(e.date, config)} + merchantCells(e);
            for (const QString &category : columnCategories)
                row.append(moneyOrDash(money, workspace::categoryAmount(e, category)));
            row.append(quantityOrDash(e.quantity.value_or(QString())));
            if (tax)
                row.append(dashboardMoneyText(money, e.taxAmount));
            row.append(e.notes.value_or(QString()));
            data.rows.append(row);
        }
        data.totals = lead;
        // These totals come from monthFigures, which was given the same columnCategories as the
        // header, so they fall under their own categories.
        for (double total : figures.categoryTotals)
            data.totals.append(dashboardMoneyText(money, total));
        data.totals.append(kEmptyCell);
        if (tax)
            data.totals.append(dashboardMoneyText(money, figures.expenseTax));
        data.totals.append(QString());
        if (links) {
            data.linkColumn = 1;
            // As with income, the row number refers to the sorted copy, here the one of the
            // expenses.
            data.onLink = [rows, openEntry](int row) { openEntry(rows[row]); };
        }
        auto *table = new CashbookTable(data, view);
        table->setObjectName(QStringLiteral("monthExpenseTable"));
        column->addWidget(table);
    }
    // Subtracts the unrounded figures and lets NetProfitRow round the result once.
    column->addWidget(new NetProfitRow(money, figures.incomeTotal - figures.expenseTotal(), view));
    column->addStretch(1);
    return view;
}

} // namespace home
