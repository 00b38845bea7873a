/*
 * Builds the last setup page, which repeats the answers as text rows, offers two on/off choices
 * and previews the spreadsheet and cashbook those answers lead to. The page keeps one copy of its
 * inputs; setInputs() replaces it, rewrites the existing rows and toggles in place, and passes the
 * new values on to the previews. The previews are swapped for new widgets when their own inputs or
 * the selected tab change, and are left alone otherwise. Old widgets are hidden and deleted later,
 * because a swap can start from a click inside the widget being replaced.
 */
#include "onboarding/ReviewStep.h"

#include "onboarding/ExampleCashbook.h"
#include "onboarding/RegionDefaults.h"

#include <shell/EnumText.h>
#include <shell/RegionOptions.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/TwoOptionToggle.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace onboarding {

namespace {

// Compared with m_selected to choose between the summary and the month tables, so this text works
// as a key: the tab strip has to report exactly this label for its summary tab.
const QString kSummary = QStringLiteral("Summary");

// Scales the label's own font instead of setting a fixed size, so the heading follows the
// application font. The label belongs to parent.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.3));
    return label;
}

QLabel *subheading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.1));
    return label;
}

// Word wrap lets long texts take more lines rather than force the page wider.
QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A short glyph drawn in the accent colour, for rows without a line icon of their own.
QPixmap glyphPixmap(const QString &glyph, int size)
{
    // A new pixmap has undefined contents, so it must be filled before anything is drawn on it.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = shell::fontWithWeight(QFont(), 700);
    // Two characters need a smaller font to fit the same square. At size 20, "%" is drawn at 20 *
    // 3 / 4 = 15 pixels and "31" at 20 / 2 = 10.
    font.setPixelSize(glyph.size() > 1 ? size / 2 : size * 3 / 4);
    painter.setFont(font);
    painter.setPen(shell::appTheme().primary);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

// The row numbers follow the order in which reviewSummaryTexts() appends its texts: business name,
// folder, currency, date order, categories, business use, tax. Reordering one without the other
// puts icons beside the wrong text. The tax row, number 6, takes the default branch.
QPixmap rowIcon(int row, const QStyle *style)
{
    const QColor accent = shell::appTheme().primary;
    constexpr int size = 20;
    switch (row) {
    case 0:
        return shell::makeIcon(shell::IconShape::Storefront, accent, size).pixmap(size, size);
    case 1:
        return style->standardIcon(QStyle::SP_DirIcon).pixmap(size, size);
    case 2:
        return glyphPixmap(QStringLiteral("¤"), size);
    case 3:
        return glyphPixmap(QStringLiteral("31"), size);
    case 4:
        return shell::makeIcon(shell::IconShape::Table, accent, size).pixmap(size, size);
    case 5:
        return glyphPixmap(QStringLiteral("%"), size);
    default:
        return glyphPixmap(QStringLiteral("Tx"), size);
    }
}

// Puts fresh where old was, or adds it at the end on the first call, when old is null. The layout
// gives fresh its parent, so widgets created without one are owned from here on. The caller must
// then store fresh as the new current widget, since old is about to go.
void replaceIn(QVBoxLayout *holder, QWidget *old, QWidget *fresh)
{
    if (old) {
        delete holder->replaceWidget(old, fresh); // the old item is ours to delete
        // The old widget has left the layout but stays a child of its parent until the event loop
        // deletes it. Hiding it keeps it from showing over the new one in the meantime.
        old->hide();
        // A direct delete could destroy the tab strip while its own click callback is still
        // running.
        old->deleteLater();
    } else {
        holder->addWidget(fresh);
    }
}

} // namespace

// One row per category, with an amount under that category alone, followed by one income row. With
// no categories the income row is all that remains. Cells are keyed by column name, so the
// category text has to match the column header exactly.
QList<ExampleRow> exampleReviewRows(const QStringList &categories)
{
    QList<ExampleRow> rows;
    for (int k = 0; k < categories.size(); ++k) {
        ExampleRow row;
        row.insert(QStringLiteral("Merchant"), QStringLiteral("Example Merchant for ") + categories.at(k));
        row.insert(QStringLiteral("Items"), QStringLiteral("Example Item"));
        // Amounts rise by 45 so that rows can be told apart: 60.00, 105.00, 150.00 and so on, with
        // two decimals.
        row.insert(categories.at(k), QString::number(60.0 + 45.0 * k, 'f', 2));
        rows.append(row);
    }
    ExampleRow income;
    income.insert(QStringLiteral("Merchant"), QStringLiteral("Example Merchant"));
    income.insert(QStringLiteral("Items"), QStringLiteral("Example Item"));
    income.insert(QStringLiteral("Income"), QStringLiteral("640.00"));
    income.insert(QStringLiteral("Quantity"), QStringLiteral("8 boxes"));
    rows.append(income);
    return rows;
}

// Gives twelve short month names beginning at the financial year's first month.
QStringList exampleCashbookMonthLabels(int startMonth)
{
    const QStringList &names = shortMonthNames();
    // Keeps the index in range whatever is passed in: 0 becomes January and 13 becomes December.
    const int start = qBound(1, startMonth, 12);
    QStringList labels;
    // The remainder wraps past December. For a start of 7, j = 0 gives index 6 (Jul), j = 6 gives
    // 12 % 12 = 0 (Jan) and j = 11 gives 17 % 12 = 5 (Jun).
    for (int j = 0; j < 12; ++j)
        labels.append(names.at((start - 1 + j) % 12));
    return labels;
}

// ---- the example cashbook ----

ExampleCashbookCard::ExampleCashbookCard(int startMonth, QStringList categories, QWidget *parent)
    : QWidget(parent), m_startMonth(startMonth), m_categories(std::move(categories))
{
    setObjectName(QStringLiteral("exampleCashbookCard"));
    const shell::AppTheme &theme = shell::appTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setPixmap(shell::makeIcon(shell::IconShape::Table, theme.onSurfaceVariant, 16).pixmap(16, 16));
    head->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("Example cashbook"), this);
    title->setObjectName(QStringLiteral("exampleCashbookHeading"));
    QFont small = title->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    title->setFont(shell::fontWithWeight(small, 500));
    head->addWidget(title, 1);
    column->addLayout(head);
    column->addSpacing(8);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("exampleCashbookBox"));
    // The selector names this one object, so the border and background do not spread to the frames
    // and labels inside it.
    box->setStyleSheet(QStringLiteral("#exampleCashbookBox { border: 1px solid %1; border-radius: "
                                      "10px; background: %2; }")
                           .arg(theme.outlineVariant.name(), theme.cardSurface.name()));
    auto *inside = new QVBoxLayout(box);
    // One pixel on each side keeps the contents from covering the border.
    inside->setContentsMargins(1, 1, 1, 1);
    inside->setSpacing(0);
    // The strip and the tables each get a holder layout of their own, so rebuild() can swap one
    // widget without disturbing the divider between them.
    m_stripHolder = new QVBoxLayout;
    m_stripHolder->setContentsMargins(0, 0, 0, 0);
    inside->addLayout(m_stripHolder);
    auto *divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                               .arg(theme.outlineVariant.name()));
    inside->addWidget(divider);
    m_tablesHolder = new QVBoxLayout;
    m_tablesHolder->setContentsMargins(12, 12, 12, 12);
    inside->addLayout(m_tablesHolder);
    column->addWidget(box);
    // Must come after both holders exist, since rebuild() places its widgets in them.
    rebuild();
}

// Does nothing when neither value changed, so the page can call it on each update without
// rebuilding the tables.
void ExampleCashbookCard::setInputs(int startMonth, const QStringList &categories)
{
    if (startMonth == m_startMonth && categories == m_categories)
        return;
    m_startMonth = startMonth;
    m_categories = categories;
    // A month of the old year that the new one also has stays selected; all twelve always are.
    rebuild();
}

// Reached from the tab strip's callback. Picking the tab that is already selected is ignored,
// which avoids a needless rebuild.
void ExampleCashbookCard::select(const QString &label)
{
    if (label == m_selected)
        return;
    m_selected = label;
    rebuild();
}

// Replaces both the strip and the tables from the current month, categories and selection. The
// strip is rebuilt as well because it takes the selected label when it is constructed.
void ExampleCashbookCard::rebuild()
{
    const QStringList months = monthLabels();
    // The callback is held by the strip, which outlives this call and is deleted late, so it
    // checks that the card still exists before using it.
    QPointer<ExampleCashbookCard> self(this);
    auto *strip = new ExampleCashbookTabStrip(months, m_selected, [self](QString label) {
        if (self)
            self->select(label);
    });
    replaceIn(m_stripHolder, m_strip, strip);
    m_strip = strip;

    // The summary covers the first three months of the financial year, for example Jul, Aug and
    // Sep for a July start. Any selection other than the summary key is taken as a month label.
    const ExampleCashbookTables tables = m_selected == kSummary
                                             ? exampleSummaryTables(months.mid(0, 3), m_categories)
                                             : exampleMonthTables(m_selected, m_categories);
    QWidget *shown = buildExampleCashbookTables(tables);
    shown->setObjectName(QStringLiteral("exampleCashbookTables"));
    replaceIn(m_tablesHolder, m_tables, shown);
    m_tables = shown;
}

// ---- the page ----

QStringList reviewSummaryTexts(const ReviewStepInputs &in)
{
    // Each branch below appends exactly one text, so the result has seven entries whatever the
    // answers are. The page depends on that: it creates its rows once and later changes nothing
    // but their text.
    QStringList texts;
    texts.append(in.businessName);
    texts.append(in.folderName);
    // The inputs carry a symbol, so the full option is looked up again to get a label for display.
    const shell::CurrencyOption currency = shell::CurrencyOption::forSymbol(in.currencySymbol);
    texts.append(currency.displayLabel());
    texts.append(shell::enumName(in.dateOrder));
    texts.append(shell::categoryCountText(int(in.categories.size())));
    // The count is the number of categories that have an entry, whatever the percentage; one left
    // at 100 counts too.
    if (in.businessUsePercent.isEmpty())
        texts.append(QStringLiteral("No business % set yet"));
    else
        texts.append(shell::categoryCountText(int(in.businessUsePercent.size())) +
                     QStringLiteral(" with a business % set"));
    // An empty name is what marks tax as off. The rate and the inclusive flag are then ignored,
    // even if they hold values.
    if (in.taxName.isEmpty())
        texts.append(QStringLiteral("No tax tracking"));
    else
        texts.append(in.taxName + QStringLiteral(" • ") +
                     shell::formatNumberCompact(in.taxRatePercent) + QStringLiteral("% • ") +
                     (in.taxInclusive ? QStringLiteral("inclusive") : QStringLiteral("exclusive")));
    return texts;
}

ReviewStepPage::ReviewStepPage(ReviewStepInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("reviewStep"));
    const shell::AppTheme &theme = shell::appTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    column->addWidget(heading(QStringLiteral("Ready to go"), this));

    auto *note = new QFrame(this);
    note->setObjectName(QStringLiteral("reviewNote"));
    note->setStyleSheet(QStringLiteral("#reviewNote { border-radius: 8px; background: %1; }")
                            .arg(theme.surfaceContainer.name()));
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 12, 12, 12);
    noteRow->setSpacing(10);
    auto *info = new QLabel(note);
    info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(18, 18));
    noteRow->addWidget(info, 0, Qt::AlignTop);
    noteRow->addWidget(wrapped(QStringLiteral("Nothing is final — you can go back to any step and "
                                              "change your answers without losing anything "
                                              "you've entered on the others."),
                               note),
                       1);
    column->addWidget(note);

    // Rows are made once, here. The labels go into m_summary in the same order as the texts, so
    // setInputs() can pair them by index.
    const QStringList texts = reviewSummaryTexts(m_inputs);
    for (int i = 0; i < int(texts.size()); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *icon = new QLabel(this);
        icon->setPixmap(rowIcon(i, style()));
        icon->setFixedSize(20, 20);
        row->addWidget(icon);
        QLabel *text = wrapped(texts.at(i), this);
        text->setObjectName(QStringLiteral("reviewRow%1").arg(i));
        row->addWidget(text, 1);
        column->addLayout(row);
        m_summary.append(text);
    }

    column->addSpacing(8);
    column->addWidget(subheading(QStringLiteral("Help improve this app"), this));
    column->addWidget(wrapped(
        QStringLiteral("If the app crashes, automatically send this log to Sentry so issues can "
                       "get fixed faster — this can include real receipt detail (merchant names, "
                       "dates, dollar amounts), not just technical info, and is attributed to "
                       "your signed-in account's email so a specific report can be matched back "
                       "to you. Off by default; change it anytime later from Settings' "
                       "Diagnostics screen, which also has a button to send one manually "
                       "whenever you like."),
        this));
    // Both toggle callbacks hold this guarded pointer instead of this, so a late call after the
    // page is gone does nothing.
    QPointer<ReviewStepPage> guard(this);
    m_report = shell::TwoOptionToggle::boolean(
        QStringLiteral("Off"), QStringLiteral("On"), m_inputs.reportCrashes,
        [guard](bool value) {
            if (!guard)
                return;
            // The toggle is moved before the handler runs, so a handler that looks at the page
            // sees the new value.
            guard->m_report->setValue(value);
            // The handler is read from m_inputs at the time of the click, so handlers passed to a
            // later setInputs() take effect without reconnecting anything.
            if (guard->m_inputs.onReportCrashesChanged)
                guard->m_inputs.onReportCrashesChanged(value);
        },
        this);
    m_report->setObjectName(QStringLiteral("reportCrashesToggle"));
    column->addWidget(m_report);

    column->addSpacing(8);
    column->addWidget(subheading(QStringLiteral("Share with your accountant"), this));
    column->addWidget(wrapped(
        QStringLiteral("Anyone with the link can view (not edit) every receipt in your Processed "
                       "Receipts folder, across all financial years, including future ones. Off "
                       "by default — turn it on now to get a link for your accountant or "
                       "bookkeeper. Turn it off anytime to revoke access."),
        this));
    m_share = shell::TwoOptionToggle::boolean(
        QStringLiteral("Off"), QStringLiteral("On"), m_inputs.shareWithAccountant,
        [guard](bool value) {
            if (!guard)
                return;
            guard->m_share->setValue(value);
            if (guard->m_inputs.onShareWithAccountantChanged)
                guard->m_inputs.onShareWithAccountantChanged(value);
        },
        this);
    m_share->setObjectName(QStringLiteral("shareToggle"));
    column->addWidget(m_share);

    column->addSpacing(8);
    // An empty holder fixes the sheet's place on the page, so later replacements land in the same
    // spot.
    m_sheetHolder = new QVBoxLayout;
    m_sheetHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_sheetHolder);
    showSheet();

    column->addSpacing(8);
    m_cashbook = new ExampleCashbookCard(m_inputs.financialYearStartMonth, m_inputs.categories,
                                         this);
    column->addWidget(m_cashbook);
    column->addStretch(1);
}

// Builds the example sheet, or keeps the present one if the categories are the same. They are the
// one input the sheet depends on, so a change of name, currency or tax leaves it alone. The first
// call always builds, as m_sheet is still null.
void ReviewStepPage::showSheet()
{
    if (m_sheet && m_sheetCategories == m_inputs.categories)
        return;
    m_sheetCategories = m_inputs.categories;
    ExampleSpreadsheetCardOptions options;
    options.columns = exampleSpreadsheetColumns(m_inputs.categories);
    options.rows = exampleReviewRows(m_inputs.categories);
    options.title = QStringLiteral("This financial year");
    options.caption = QStringLiteral("The real column order your spreadsheet will start with.");
    auto *sheet = new ExampleSpreadsheetCard(std::move(options), this);
    sheet->setObjectName(QStringLiteral("reviewExampleSheet"));
    replaceIn(m_sheetHolder, m_sheet, sheet);
    m_sheet = sheet;
}

// Brings an existing page up to date. m_inputs has to be replaced first, because the texts, the
// toggles and showSheet() all read from it.
void ReviewStepPage::setInputs(ReviewStepInputs inputs)
{
    m_inputs = std::move(inputs);
    const QStringList texts = reviewSummaryTexts(m_inputs);
    for (int i = 0; i < int(texts.size()) && i < int(m_summary.size()); ++i)
        m_summary.at(i)->setText(texts.at(i));
    m_report->setValue(m_inputs.reportCrashes);
    m_share->setValue(m_inputs.shareWithAccountant);
    showSheet();
    m_cashbook->setInputs(m_inputs.financialYearStartMonth, m_inputs.categories);
}

} // namespace onboarding
