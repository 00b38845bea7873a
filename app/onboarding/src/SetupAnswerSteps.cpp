/*
 * Builds three setup pages: choosing columns, setting the business share of each category, and
 * choosing a tax. Each page keeps its working answer in its own widgets or state and passes the
 * complete answer to a callback after a change, so the owner never has to merge partial edits. The
 * columns page sends edits through a small state object, which then triggers a redraw of both the
 * list and the example card. The other two read their fields back whenever they report. Signals
 * are connected after the fields are filled, so loading stored answers is not mistaken for typing.
 */
#include "onboarding/SetupAnswerSteps.h"

#include "onboarding/RegionDefaults.h"

#include <shell/Async.h>
#include <shell/RegionOptions.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/cashbook/CashbookLayout.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace onboarding {

namespace {

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.3));
    return label;
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Changes just the text colour in a copy of the widget's palette, so its other colours stay as
// they were.
void mute(QWidget *widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    widget->setPalette(p);
}

// Constructing the layout with the page installs it there, so the page must not have a layout
// already.
QVBoxLayout *pageColumn(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    return column;
}

// Text for one example row. The pointers refer to literals, and the amount is kept as text because
// it is shown as it stands.
struct ExampleLine
{
    const char *merchant;
    const char *items;
    const char *amount;
};
constexpr ExampleLine kExampleLines[] = {
    {"General Store", "Supplies", "86.40"},
    {"City Hardware", "Materials", "214.00"},
    {"Rural Traders", "Parts", "52.90"},
};

// Shown under locked columns by itemsFor(), which leaves the note unset for categories.
const QString kNoteBuiltIn = QStringLiteral("Always included");

// A padlock: the built-in columns cannot be removed.
QPixmap lockPixmap(const QColor &colour, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape is laid out on an 18 by 18 grid and u scales it, so the same coordinates work at
    // any size; at 18 pixels u is 1.
    const qreal u = size / 18.0;
    painter.setPen(QPen(colour, 1.8 * u));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so 180 *
    // 16 draws the upper half. The arc's box spans y 2 to 11, so it ends at 6.5, where the two
    // straight legs take over and run down to the body at 8.
    painter.drawArc(QRectF(5 * u, 2 * u, 8 * u, 9 * u), 0, 180 * 16);
    painter.drawLine(QPointF(5 * u, 6.5 * u), QPointF(5 * u, 8 * u));
    painter.drawLine(QPointF(13 * u, 6.5 * u), QPointF(13 * u, 8 * u));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(3 * u, 8 * u, 12 * u, 8.5 * u), 1.5 * u, 1.5 * u);
    return pixmap;
}

// Its arguments are copied into the coroutine: the row may be gone when the answer comes.
QCoro::Task<void> confirmRemoval(QPointer<QWidget> row, QString label, ColumnRowAction action)
{
    // The coroutine pauses here until the user answers. The action runs on a yes alone, and an
    // empty action is skipped.
    const bool yes = co_await shell::confirmDelete(
        row, QStringLiteral("You can always add it again later."),
        QStringLiteral("Remove \"") + label + QStringLiteral("\"?"));
    if (yes && action)
        action(label);
}

} // namespace

// Makes three example rows and spreads their amounts over the categories, so the preview shows a
// changed column order at once.
QList<ExampleRow> exampleCategoryRows(const QStringList &categories)
{
    QList<ExampleRow> rows;
    for (int r = 0; r < int(std::size(kExampleLines)); ++r) {
        const ExampleLine &line = kExampleLines[r];
        ExampleRow row;
        row.insert(QStringLiteral("Merchant"), QString::fromUtf8(line.merchant));
        row.insert(QStringLiteral("Items"), QString::fromUtf8(line.items));
        // With two categories the three amounts go under the first, the second and the first
        // again; with more than three, the rest stay empty. The emptiness check must come first,
        // since a remainder by zero is undefined.
        if (!categories.isEmpty())
            row.insert(categories.at(r % categories.size()), QString::fromUtf8(line.amount));
        rows.append(row);
    }
    return rows;
}

// Builds one line of the column list: a drag handle, the name with an optional note, then a
// padlock or a remove button. The row has no parent yet, so the caller must take ownership. The
// unnamed index keeps the signature that ColumnList is given this function under.
QWidget *columnListRow(const ColumnListItem &item, int, const ColumnRowAction &onRemove)
{
    const shell::AppTheme &theme = shell::appTheme();
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("columnListRow"));
    // Stores the plain column name on the row, so it can be found without reading the label
    // inside.
    row->setProperty("label", item.name);
    // Without this a plain widget would not paint the palette's window colour set below.
    row->setAutoFillBackground(true);
    QPalette fill = row->palette();
    QColor muted = theme.onSurfaceVariant;
    muted.setAlphaF(0.08);
    // A locked row gets a faint tint, the muted text colour at 8 percent opacity, which sets it
    // apart from rows that can be removed.
    fill.setColor(QPalette::Window, item.locked ? muted : theme.surfaceContainer);
    row->setPalette(fill);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 8, 4);
    auto *handle = new QLabel(QStringLiteral("⠿"), row);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setCursor(Qt::OpenHandCursor);
    handle->setContentsMargins(4, 0, 4, 0);
    handle->setAccessibleName(QStringLiteral("Drag to reorder"));
    line->addWidget(handle);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    auto *name = new QLabel(item.name, row);
    name->setObjectName(QStringLiteral("columnName"));
    if (item.locked) {
        name->setFont(shell::fontWithWeight(name->font(), 600));
        mute(name);
    }
    text->addWidget(name);
    if (item.note) {
        auto *note = new QLabel(*item.note, row);
        note->setObjectName(QStringLiteral("columnNote"));
        note->setFont(shell::fontWithWeight(note->font(), 400, 0.85));
        mute(note);
        text->addWidget(note);
    }
    line->addLayout(text, 1);
    if (item.locked) {
        auto *lock = new QLabel(row);
        lock->setPixmap(lockPixmap(theme.onSurfaceVariant, 18));
        lock->setObjectName(QStringLiteral("columnLock"));
        lock->setAccessibleName(QStringLiteral("Locked"));
        mute(lock);
        line->addWidget(lock);
        // Locked rows end here, so they never get a remove button. That is what keeps built-in
        // columns in the list, because removeColumn() itself makes no such check.
        return row;
    }
    auto *remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("columnRemove"));
    remove->setIcon(shell::makeIcon(shell::IconShape::Close, theme.onSurfaceVariant, 20));
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAccessibleName(QStringLiteral("Remove"));
    remove->setAutoRaise(true);
    line->addWidget(remove);
    // The click comes long after this function has returned, and item and onRemove are references,
    // so copies are kept for the handler.
    const QString label = item.name;
    const ColumnRowAction action = onRemove;
    // With row as the context object, the connection ends when the row is destroyed. The removal
    // waits for an answer to a question, so it is launched as a detached task and the click
    // returns at once.
    QObject::connect(remove, &QToolButton::clicked, row, [row, label, action] {
        shell::launchDetached(confirmRemoval(row, label, action),
                              QStringLiteral("Columns: remove"));
    });
    return row;
}

// ---- the columns page ----

ColumnListEditorState::ColumnListEditorState(QStringList columns, OnChanged onChanged)
    : m_columns(std::move(columns)), m_onChanged(std::move(onChanged))
{
}

// Adds a category and says what happened. Surrounding spaces are dropped first, so " Fuel " is the
// same as "Fuel". Blank text and names already in the list are ignored without a report; the
// duplicate test disregards case, so "fuel" is refused while "Fuel" exists. That test comes before
// the reserved one, so a built-in name already in the list gives ignored, not reserved.
AddColumnResult ColumnListEditorState::addColumn(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return AddColumnResult::ignored;
    for (const QString &existing : m_columns)
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return AddColumnResult::ignored;
    // The cashbook keeps these header names for itself: a category of that name would make a
    // year's header row no save can read.
    if (workspace::CashbookLayout::isReservedColumnName(name))
        return AddColumnResult::reserved;
    // Finds the last category so that the new one joins the block instead of following Notes. In
    // the default list Other is at index 11, so the name goes in at 12, just before Income. If
    // there are no categories, -1 + 1 = 0 puts it at the front.
    int lastCategory = -1;
    for (int i = 0; i < m_columns.size(); ++i)
        if (isCategoryColumn(m_columns.at(i)))
            lastCategory = i;
    m_columns.insert(lastCategory + 1, name);
    report();
    return AddColumnResult::added;
}

// Indexes outside the list are ignored without a report. The target is the position after the
// move: moving 0 to 2 in A, B, C gives B, C, A.
void ColumnListEditorState::moveColumn(int from, int to)
{
    if (from < 0 || from >= m_columns.size() || to < 0 || to >= m_columns.size())
        return;
    m_columns.move(from, to);
    report();
}

// Matches the name exactly and removes the first occurrence. Listeners are told even when nothing
// matched.
void ColumnListEditorState::removeColumn(const QString &name)
{
    m_columns.removeOne(name);
    report();
}

// Called after the list has been changed, so the listener receives the complete new order and can
// also read it back through columns().
void ColumnListEditorState::report()
{
    if (m_onChanged)
        m_onChanged(m_columns);
}

namespace {

// Turns names into list items. Locked and noted go together: both follow from the name being built
// in.
QList<ColumnListItem> itemsFor(const QStringList &columns)
{
    QList<ColumnListItem> items;
    for (const QString &c : columns) {
        const bool builtIn = !isCategoryColumn(c);
        items.append({c, builtIn, builtIn ? std::optional<QString>(kNoteBuiltIn) : std::nullopt});
    }
    return items;
}

} // namespace

ColumnListEditor::ColumnListEditor(QStringList columns,
                                   ColumnListEditorState::OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_state(std::move(columns),
                               [this, onChanged](const QStringList &list) {
                                   // The page is redrawn before the owner is told, so the owner's
                                   // handler finds it matching the new list. The state's
                                   // constructor does not report, so this cannot run before m_list
                                   // and m_cardHolder exist.
                                   refresh();
                                   if (onChanged)
                                       onChanged(list);
                               })
{
    setObjectName(QStringLiteral("columnsStep"));
    QVBoxLayout *column = pageColumn(this);
    column->addWidget(heading(QStringLiteral("What categories do you want to track?"), this));
    column->addWidget(wrapped(
        QStringLiteral("These are what you'll list each price under in your spreadsheet. Edit "
                       "the suggestions below or add your own — if your accountant gave you a "
                       "category list, it's worth matching theirs."),
        this));
    auto *addLine = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("addCategoryField"));
    m_field->setPlaceholderText(QStringLiteral("Add a category"));
    m_field->setAccessibleName(QStringLiteral("Add a category"));
    addLine->addWidget(m_field, 1);
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("addCategory"));
    shell::setButtonKind(add, shell::ButtonKind::Gradient);
    addLine->addWidget(add);
    column->addLayout(addLine);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("addCategoryError"));
    m_error->setWordWrap(true);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, shell::appTheme().error);
    m_error->setPalette(red);
    m_error->hide();
    column->addWidget(m_error);
    // Enter and the Add button share one path, so both follow the same rules and show the same
    // error.
    connect(m_field, &QLineEdit::returnPressed, this, &ColumnListEditor::submit);
    connect(add, &QPushButton::clicked, this, &ColumnListEditor::submit);
    // The signal fires on typing but not on changes made by code, so the error goes as soon as the
    // user starts to correct the name.
    connect(m_field, &QLineEdit::textEdited, m_error, &QWidget::hide);

    // The list does not own the order. A drag or a removal is passed to m_state, which reports
    // back, and refresh() then hands the list its new items.
    m_list = new ColumnList(
        itemsFor(m_state.columns()), [this](int from, int to) { m_state.moveColumn(from, to); },
        [this](const QString &label) { m_state.removeColumn(label); }, &columnListRow, this);
    column->addWidget(m_list);
    m_cardHolder = new QVBoxLayout;
    column->addLayout(m_cardHolder);
    column->addStretch(1);
    // Also creates the first example card, since m_card is still null here.
    refresh();
}

// Passes the typed text to the state and shows the outcome. A refused reserved name stays in the
// field so it can be edited, while an added one is cleared to make room for the next.
void ColumnListEditor::submit()
{
    const QString text = m_field->text();
    switch (m_state.addColumn(text)) {
    case AddColumnResult::added:
        m_field->clear();
        m_error->hide();
        break;
    case AddColumnResult::reserved:
        m_error->setText(QStringLiteral("\"") + text.trimmed() +
                         QStringLiteral("\" couldn't be added — it may already exist or use a "
                                        "reserved name."));
        m_error->show();
        break;
    case AddColumnResult::ignored:
        break;
    }
}

// Redraws everything that depends on the column order. The list and the card are both filled from
// m_state, so the two cannot show different orders.
void ColumnListEditor::refresh()
{
    const QStringList &columns = m_state.columns();
    m_list->setItems(itemsFor(columns));
    ExampleSpreadsheetCardOptions options;
    // The second value is true for built-in columns and false for categories.
    for (const QString &c : columns)
        options.columns.append({c, !isCategoryColumn(c)});
    // Categories are passed in column order, so the example amounts move along with them when
    // columns are dragged.
    options.rows = exampleCategoryRows(categoryColumns(columns));
    options.title = QStringLiteral("This financial year");
    options.caption = QStringLiteral("Reordering here — even before your first receipt — sets the "
                                     "real column order your spreadsheet opens with.");
    auto *card = new ExampleSpreadsheetCard(std::move(options), this);
    card->setObjectName(QStringLiteral("columnsExample"));
    if (m_card) {
        delete m_cardHolder->replaceWidget(m_card, card); // the old item is ours to delete
        m_card->deleteLater();
        m_card->hide();
    } else {
        m_cardHolder->addWidget(card);
    }
    m_card = card;
}

// ---- the business-use page ----

BusinessUseStep::BusinessUseStep(QStringList categories, const BusinessUseMap &stored,
                                 OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_categories(std::move(categories)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("businessUseStep"));
    // Looks up a stored percentage by exact name, with 100 for a category that has none. It refers
    // to stored, which belongs to the caller, so it must not be used after the constructor.
    auto valueOf = [&stored](const QString &category) {
        for (const auto &entry : stored)
            if (entry.first == category)
                return entry.second;
        return 100.0;
    };
    QVBoxLayout *column = pageColumn(this);
    column->addWidget(heading(QStringLiteral("How much of each category is for business?"), this));
    column->addWidget(wrapped(
        QStringLiteral("Every category starts at 100% (fully business) — change any that are "
                       "part-business, part-personal, like fuel or your phone bill. It'll be "
                       "filled in automatically on your yearly accountant summary, saving you "
                       "retyping it — you can still change it per year, or clear a field if "
                       "you're not sure yet."),
        this));
    // With no categories the loop below adds nothing, so this text keeps the page from looking
    // blank.
    if (m_categories.isEmpty()) {
        m_empty = wrapped(QStringLiteral("No categories yet — go back a step to add some."), this);
        m_empty->setObjectName(QStringLiteral("noCategories"));
        mute(m_empty);
        column->addWidget(m_empty);
    }
    // Collects the starting values while the fields are made. Reporting them from here at the end
    // passes on the stored numbers themselves, not what would be read back from the displayed
    // text.
    BusinessUseMap entry;
    for (const QString &category : m_categories) {
        const double value = valueOf(category);
        entry.append({category, value});
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(category, this), 1);
        auto *field = new QLineEdit(shell::formatNumberCompact(value), this);
        field->setObjectName(QStringLiteral("businessPercent"));
        field->setProperty("category", category);
        field->setAccessibleName(category + QStringLiteral(" business %"));
        field->setFixedWidth(90);
        field->setAlignment(Qt::AlignRight);
        line->addWidget(field);
        line->addWidget(new QLabel(QStringLiteral("%"), this));
        column->addLayout(line);
        m_fields.insert(category, field);
        // Connected after the field has its text, so filling the page does not report. An edit to
        // any field sends the whole map again.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (m_onChanged)
                m_onChanged(currentMap());
        });
    }
    column->addStretch(1);
    // A category added since the last visit starts at 100; one that is gone is dropped.
    if (!entry.isEmpty() && m_onChanged)
        m_onChanged(entry);
}

// Reads the fields in category order, not in the order of m_fields. A category whose field does
// not hold a usable number is missing from the map, which is different from being 0.
BusinessUseMap BusinessUseStep::currentMap() const
{
    BusinessUseMap map;
    for (const QString &category : m_categories) {
        QLineEdit *field = m_fields.value(category);
        if (!field)
            continue;
        // "50%" is 50, as the settings read it; anything that is not a number is left out.
        const shell::PercentText read = shell::parsePercentText(field->text());
        // Both parts are checked before the value is dereferenced: text can be acceptable and
        // still carry no number.
        if (read.valid && read.value)
            map.append({category, *read.value});
    }
    return map;
}

// ---- the tax page ----

TaxStep::TaxStep(const TaxAnswer &stored, OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_selected(shell::taxChoiceFor(stored.taxName))
{
    setObjectName(QStringLiteral("taxStep"));
    QVBoxLayout *column = pageColumn(this);
    column->addWidget(heading(QStringLiteral("Do you need to track a tax like GST?"), this));
    column->addWidget(wrapped(
        QStringLiteral("If you need to record a tax — like GST or VAT — on your receipts, choose "
                       "its name below and set the rate. Leave it set to \"None\" if you don't "
                       "need to track a tax at all — you can turn this on later from Settings if "
                       "you change your mind."),
        this));
    column->addWidget(new QLabel(QStringLiteral("Tax name"), this));
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("taxChoice"));
    m_choice->setAccessibleName(QStringLiteral("Tax name"));
    m_choice->addItems(shell::taxNameChoices());
    // Set before the connections below, so restoring the stored choice does not count as picking
    // one.
    m_choice->setCurrentText(m_selected);
    column->addWidget(m_choice);

    m_customBox = new QWidget(this);
    auto *customColumn = new QVBoxLayout(m_customBox);
    customColumn->setContentsMargins(0, 0, 0, 0);
    customColumn->addWidget(new QLabel(QStringLiteral("Custom tax name"), m_customBox));
    // This field holds the tax name for each choice, not just the custom one. While a listed name
    // is selected the field is hidden but still filled, and currentAnswer() and redraw() read the
    // name from here.
    m_custom = new QLineEdit(stored.taxName, m_customBox);
    m_custom->setObjectName(QStringLiteral("customTaxName"));
    m_custom->setAccessibleName(QStringLiteral("Custom tax name"));
    m_custom->setPlaceholderText(QStringLiteral("e.g. Levy, Duty"));
    customColumn->addWidget(m_custom);
    column->addWidget(m_customBox);

    m_taxBox = new QWidget(this);
    auto *taxColumn = new QVBoxLayout(m_taxBox);
    taxColumn->setContentsMargins(0, 0, 0, 0);
    m_inclusive = new QCheckBox(m_taxBox);
    m_inclusive->setObjectName(QStringLiteral("taxInclusive"));
    m_inclusive->setChecked(stored.taxInclusive);
    taxColumn->addWidget(m_inclusive);
    m_explanation = wrapped(QString(), m_taxBox);
    mute(m_explanation);
    taxColumn->addWidget(m_explanation);
    m_rateCaption = new QLabel(m_taxBox);
    taxColumn->addWidget(m_rateCaption);
    // A rate of 0 is shown as an empty field so the placeholder can be seen. Nothing is lost, as
    // currentAnswer() reads an empty field as 0 again.
    m_rate = new QLineEdit(stored.taxRatePercent == 0
                               ? QString()
                               : shell::formatNumberCompact(stored.taxRatePercent),
                           m_taxBox);
    m_rate->setObjectName(QStringLiteral("taxRate"));
    m_rate->setPlaceholderText(QStringLiteral("e.g. 10"));
    taxColumn->addWidget(m_rate);
    auto *help = wrapped(QStringLiteral("Used to auto-fill new receipts — always overridable on "
                                        "an individual receipt"),
                         m_taxBox);
    mute(help);
    taxColumn->addWidget(help);
    column->addWidget(m_taxBox);
    column->addStretch(1);

    // This signal comes from the user picking an entry and not from setCurrentText(), so the call
    // to that in choose() does not lead back here.
    connect(m_choice, &QComboBox::activated, this,
            [this](int index) { choose(m_choice->itemText(index)); });
    // The name appears in several captions and decides whether the tax box is shown, so typing it
    // needs a redraw as well as a report. The rate and the checkbox affect no other widget and
    // just report.
    connect(m_custom, &QLineEdit::textEdited, this, [this] {
        redraw();
        report();
    });
    connect(m_inclusive, &QCheckBox::toggled, this, [this] { report(); });
    connect(m_rate, &QLineEdit::textEdited, this, [this] { report(); });
    // Sets the captions and hides the parts that do not apply. The stored answer is not reported
    // back from here; the owner hears from this page after the first change.
    redraw();
}

// Applies a choice by writing it into the name field: None empties it and a listed tax replaces
// it. Custom leaves the text as it was, so going from GST to the custom entry starts with GST
// ready to edit. An empty choice is ignored.
void TaxStep::choose(const QString &choice)
{
    if (choice.isEmpty())
        return;
    m_selected = choice;
    if (choice == shell::kTaxChoiceNone)
        m_custom->setText(QString());
    else if (choice != shell::kTaxChoiceCustom)
        m_custom->setText(choice);
    m_choice->setCurrentText(choice);
    // Has to follow the changes to m_selected and the name field, since both decide what is
    // visible.
    redraw();
    report();
}

// Reads the answer from the widgets. With None the name is empty, which means no tax, but the rate
// and the flag keep what their hidden fields hold, so choosing a tax again brings them back.
TaxAnswer TaxStep::currentAnswer() const
{
    TaxAnswer answer;
    answer.taxInclusive = m_inclusive->isChecked();
    // Trimmed so that a name of nothing but spaces counts as no tax, the same rule redraw() uses
    // to hide the tax box.
    answer.taxName = m_custom->text().trimmed();
    // "10%" is 10, as the settings read it; empty or not a number is no rate.
    const shell::PercentText rate = shell::parsePercentText(m_rate->text());
    answer.taxRatePercent = rate.valid && rate.value ? *rate.value : 0;
    return answer;
}

// Two separate conditions apply: the name field is shown for the custom choice, the tax box for a
// name that is not empty. A custom choice with no name yet therefore shows the name field alone,
// and the rate appears with the first letter typed.
void TaxStep::redraw()
{
    const QString name = m_custom->text().trimmed();
    m_customBox->setVisible(m_selected == shell::kTaxChoiceCustom);
    m_taxBox->setVisible(!name.isEmpty());
    m_inclusive->setText(QStringLiteral("Inclusive of ") + name);
    m_explanation->setText(QStringLiteral("On: the amounts you enter already include ") + name +
                           QStringLiteral(". Off: ") + name +
                           QStringLiteral(" gets added on top."));
    m_rateCaption->setText(QStringLiteral("Default ") + name + QStringLiteral(" rate (%)"));
}

// Sends the whole answer after a choice or an edit. It is built afresh from the widgets, so they
// must be up to date before this is called.
void TaxStep::report()
{
    if (m_onChanged)
        m_onChanged(currentAnswer());
}

} // namespace onboarding
