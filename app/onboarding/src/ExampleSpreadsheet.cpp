/*
 * Turns demo receipts into a framed, titled card that looks like a page of the cashbook. Columns
 * are an ordered list of names, rows are maps keyed by those same names, and the card joins the
 * two by name while it builds its table text. A row key that matches no column is therefore
 * dropped without notice, and a column with no key in the row shows the no-value cell. The
 * finished text and colours go to buildExampleTable, which makes the widget, while the card adds
 * the note above and the caption below.
 */
#include "onboarding/ExampleSpreadsheet.h"

#include "onboarding/ExampleTable.h"

#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/ScrollableTable.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace onboarding {

// buildExampleWorkspace sets up its workspace with this same list, and the fallback category it
// gives to uncategorised expenses, "Other", is one of these names. Renaming an entry here means
// renaming it there too.
const QStringList exampleCategories = {
    QStringLiteral("Tools"),     QStringLiteral("Fuel"),
    QStringLiteral("Electricity"), QStringLiteral("Insurance"),
    QStringLiteral("Phone / Internet"), QStringLiteral("Machine Maintenance"),
    QStringLiteral("Garden Supplies"), QStringLiteral("Other"),
};

// The order of appending is the order on screen: two fixed columns, the categories as given, then
// three fixed ones. With the eight example categories that makes 13 columns. The flag is true for
// the fixed columns, and the card uses it to colour headings.
QList<ExampleSpreadsheetColumn> exampleSpreadsheetColumns(const QStringList &categories)
{
    QList<ExampleSpreadsheetColumn> columns = {{QStringLiteral("Merchant"), true},
                                               {QStringLiteral("Items"), true}};
    for (const QString &category : categories)
        columns.append({category, false});
    columns.append({QStringLiteral("Income"), true});
    columns.append({QStringLiteral("Quantity"), true});
    columns.append({QStringLiteral("Notes"), true});
    return columns;
}

QList<ExampleRow> demoReceiptRows(const QList<DemoReceiptResult> &entries)
{
    QList<ExampleRow> rows;
    for (const DemoReceiptResult &entry : entries) {
        ExampleRow row;
        row.insert(QStringLiteral("Merchant"), entry.merchant);
        if (!entry.itemsText.isEmpty())
            row.insert(QStringLiteral("Items"), entry.itemsText);
        const QString amount = QString::number(entry.amount, 'f', 2);
        // The category name itself is the key, so it must equal a column name to be seen. An
        // expense with a missing or empty category still gets its row, with no amount in it.
        if (entry.type == DemoReceiptType::expense && entry.category && !entry.category->isEmpty())
            row.insert(*entry.category, amount);
        if (entry.type == DemoReceiptType::income)
            row.insert(QStringLiteral("Income"), amount);
        rows.append(row);
    }
    return rows;
}

namespace {

// The colour is read from the theme once, when the label is made.
QLabel *mutedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    label->setPalette(p);
    return label;
}

} // namespace

// Builds from top to bottom: the note with its icon, the bordered card holding title strip and
// table, then the caption.
ExampleSpreadsheetCard::ExampleSpreadsheetCard(ExampleSpreadsheetCardOptions options,
                                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("exampleSpreadsheetCard"));
    const shell::AppTheme &theme = shell::appTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *note = new QHBoxLayout;
    note->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setPixmap(shell::makeIcon(shell::IconShape::Table, theme.onSurfaceVariant, 16).pixmap(16, 16));
    note->addWidget(icon);
    QLabel *noteText = mutedLabel(kExampleSpreadsheetNote, this);
    noteText->setObjectName(QStringLiteral("exampleNote"));
    note->addWidget(noteText, 1);
    column->addLayout(note);
    column->addSpacing(8);

    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("exampleCard"));
    // The #exampleCard selector limits the border and background to this frame; without it the
    // rule would also apply to the child widgets.
    card->setStyleSheet(QStringLiteral("#exampleCard { border: 1px solid %1; border-radius: 10px;"
                                       " background: %2; }")
                            .arg(theme.outlineVariant.name(), theme.cardSurface.name()));
    auto *inside = new QVBoxLayout(card);
    // One pixel of margin keeps the children off the frame's border. The title strip's 9 px
    // corners then sit inside the frame's 10 px ones.
    inside->setContentsMargins(1, 1, 1, 1);
    inside->setSpacing(0);
    auto *strip = new QLabel(options.title, card);
    strip->setObjectName(QStringLiteral("titleStrip"));
    strip->setFont(shell::fontWithWeight(strip->font(), 600));
    // The strip colour may be translucent, so it is written as HexArgb below; the plain name()
    // would drop the alpha.
    const QColor stripColour = options.titleStripColour.value_or(theme.surfaceContainer);
    strip->setStyleSheet(QStringLiteral("#titleStrip { background: %1; padding: 6px 12px;"
                                        " border-top-left-radius: 9px;"
                                        " border-top-right-radius: 9px; }")
                             .arg(stripColour.name(QColor::HexArgb)));
    inside->addWidget(strip);

    QStringList heading;
    ExampleTableLook look;
    for (const ExampleSpreadsheetColumn &c : options.columns) {
        heading.append(c.name);
        // Without a heading colour the category columns stand out from the fixed ones.
        if (!options.headerColour)
            look.headingText.append(c.builtIn ? theme.onSurface : theme.primary);
    }
    // With a heading colour set, headingText stays empty and buildExampleTable falls back to
    // textColour for the headings.
    look.headingBackground = options.headerColour;
    look.rowColour = options.rowColour;
    look.alternateRowColour = options.alternateRowColour;
    look.textColour = options.textColour;
    look.cellPadding = 24;
    QList<QStringList> body;
    for (const ExampleRow &row : options.rows) {
        // Walking the columns, not the row's keys, gives every body row as many cells as the
        // heading, in the same order.
        QStringList cells;
        for (const ExampleSpreadsheetColumn &c : options.columns)
            cells.append(row.value(c.name, kNoValueCell));
        body.append(cells);
    }
    // The builder captures copies of the heading, body and look, so it does not depend on this
    // constructor's locals. It must have run by the time the ScrollableTable constructor returns,
    // because the next statement reads m_table.
    auto *scroller = new shell::ScrollableTable(
        [this, heading, body, look](QWidget *context, QScrollBar *) -> QWidget * {
            m_table = buildExampleTable(heading, body, std::nullopt, look, context);
            return m_table;
        },
        card);
    // Room for the table, the scroll controller's preferred height and 4 px to spare: a 200 px
    // table with a 16 px controller gives 220.
    scroller->setFixedHeight(m_table->height() + scroller->controller()->sizeHint().height() + 4);
    inside->addWidget(scroller);
    column->addWidget(card);
    column->addSpacing(8);
    QLabel *caption = mutedLabel(options.caption, this);
    caption->setObjectName(QStringLiteral("caption"));
    column->addWidget(caption);
}

ExampleSpreadsheetCard *buildDemoReceiptsSheet(const QList<DemoReceiptResult> &entries,
                                               QWidget *parent)
{
    ExampleSpreadsheetCardOptions options;
    options.columns = exampleSpreadsheetColumns(exampleCategories);
    options.rows = demoReceiptRows(entries);
    options.title = kDemoReceiptsTitle;
    options.caption = kDemoReceiptsCaption;
    // Row, text and heading colours are fixed instead of taken from the theme, so the sheet stays
    // light with dark text in a dark theme as well.
    options.headerColour = QColor(0x1E, 0xA7, 0xFD);
    options.rowColour = QColor(Qt::white);
    options.alternateRowColour = QColor(0xE9, 0xF6, 0xFF);
    options.textColour = QColor::fromRgba(0xDD000000);
    options.titleStripColour = shell::tintedSurfaceColour();
    auto *card = new ExampleSpreadsheetCard(std::move(options), parent);
    // Replaces the object name the card's constructor has set, so a lookup by
    // "exampleSpreadsheetCard" does not find this sheet.
    card->setObjectName(QStringLiteral("demoReceiptsSheet"));
    return card;
}

} // namespace onboarding
