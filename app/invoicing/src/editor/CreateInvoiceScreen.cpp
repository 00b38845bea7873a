/*
 * Builds the form on which a quote or invoice is edited and keeps it tied to one editor object,
 * m_editor. The constructor seeds that object, creates the widgets once through build(),
 * subscribes to the shared providers and then calls refresh(). After that, what the user types
 * goes from a widget signal into m_editor, and refresh() redraws the screen from there, so the
 * widgets are a view of the state and not its home. Line items differ from the fixed fields: their
 * cards are thrown away and made again by buildRows(), with rowCard() wiring a card to its row.
 * openInvoiceEditor() creates the screen, puts it on a page stack and pops it when it asks to
 * close.
 */
#include "invoicing/editor/CreateInvoiceScreen.h"

#include "CreateInvoiceParts.h"

#include "invoicing/settings/AppearanceScreen.h"
#include "invoicing/settings/InvoicingSettingsScreen.h"

#include "invoicing/clients/ClientsScreen.h"
#include "invoicing/documents/DocumentActions.h"
#include "invoicing/documents/InvoicePdf.h"
#include "invoicing/records/InvoiceProviders.h"
#include "invoicing/settings/InvoiceSettingsProvider.h"
#include "invoicing/documents/PdfFileSaver.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/TextForms.h>
#include <shell/auth/ExternalUrl.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/FormParts.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <shell/WriteRefresh.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/WorkspaceProviders.h>

#include <state/ProviderScope.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace invoicing {

namespace {

// The object name is an identifier for finding the widget from outside, not text the user sees.
// The parent owns the returned field.
QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &hint = {})
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    return edit;
}

// Stacks label, field and optional help text in one box. Adding them to the layout makes them
// children of that box, whatever parent they were created with. Callers that keep the returned box
// can therefore show or hide field and label as one.
QWidget *labelled(QWidget *parent, QLabel *label, QWidget *field, QLabel *help = nullptr)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label);
    column->addWidget(field);
    if (help) {
        help->setWordWrap(true);
        column->addWidget(help);
    }
    return box;
}

// Shortcut for a plain caption. An asterisk as in "Description *" is simply part of the text
// passed in; nothing is validated here.
QWidget *labelled(QWidget *parent, const QString &label, QWidget *field)
{
    return labelled(parent, shell::requiredFieldLabel(label, std::nullopt, parent), field);
}

QLabel *heading(QWidget *parent, const QString &text)
{
    // Scales from the label's own font, so headings follow the application font: 10 pt becomes
    // 11.5 pt. This needs a font sized in points, since Qt reports a point size of -1 for one
    // sized in pixels.
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

} // namespace

// ---- building ----

CreateInvoiceScreen::CreateInvoiceScreen(state::ProviderContainer &container, PageStack pages,
                                         std::optional<InvoiceRecord> record,
                                         InvoiceKind initialKind, InvoiceEditorDialogs dialogs,
                                         QWidget *parent)
    : QWidget(parent), m_container(container), m_pages(std::move(pages)),
      m_record(std::move(record)), m_dialogs(std::move(dialogs)),
      m_memory(std::make_shared<SaveMemory>())
{
    setObjectName(QStringLiteral("createInvoiceScreen"));
    // A plain child widget paints no background of its own, so without this whatever lies beneath
    // the page would show through.
    setAutoFillBackground(true);
    // A dialog hook passed in by the caller wins; an empty one gets its real implementation here.
    // This happens before build() connects the signals, so these four hooks are callable by the
    // time the user can click something.
    if (!m_dialogs.confirmMissingBusinessNumber)
        m_dialogs.confirmMissingBusinessNumber = &CreateInvoiceScreen::confirmMissingBusinessNumber;
    if (!m_dialogs.preview)
        m_dialogs.preview = &PdfPreviewScreen::open;
    if (!m_dialogs.showFailure)
        m_dialogs.showFailure = [](QWidget *context, QString text) {
            shell::showSnackMessage(context, text);
        };
    if (!m_dialogs.openUrl)
        m_dialogs.openUrl = [](QString url) { shell::auth::openLinkExternally(url); };

    m_editor.kind = initialKind;
    // With a record, initialKind is overridden and the save memory starts out with the record's
    // id. Without one, initialKind stands and documentId is left as SaveMemory creates it.
    if (m_record) {
        m_editor.kind = InvoiceKind::invoice; // the record's own kind comes with the first fill
        m_memory->documentId = m_record->id;
    }
    // The form starts with one line item. It is added before the redraw hook is set, so the editor
    // cannot reach refresh() while the widgets do not exist yet.
    m_editor.addLineItem();
    m_editor.redraw = [this] { refresh(); };

    // Has to come before the listeners and the first refresh(), which work on the widgets created
    // here.
    build();

    // The parameters are generic because the five providers carry different value types. The
    // values are ignored: a change is only a cue to redraw.
    auto redrawOnChange = [this](const auto &, const auto &) { refresh(); };
    state::listenWhileAlive(this, m_container, shell::regionConfigProvider, redrawOnChange);
    state::listenWhileAlive(this, m_container, invoiceSettingsProvider, redrawOnChange);
    state::listenWhileAlive(this, m_container, workspace::unitNamesProvider, redrawOnChange);
    state::listenWhileAlive(this, m_container, clientListProvider, redrawOnChange);
    state::listenWhileAlive(this, m_container, workspace::workspaceProvider, redrawOnChange);
    // Draws the initial state, without waiting for a provider to change.
    refresh();
}

CreateInvoiceScreen::~CreateInvoiceScreen()
{
    // The hooks are cleared first because redraw captures this screen. Left in place, it could
    // call refresh() on an object already being torn down.
    for (auto &row : m_editor.rows)
        row->showTax = nullptr;
    m_editor.redraw = nullptr;
}

// Runs once, from the constructor. Texts that are not fixed, such as the title, the tax captions
// and the save button's label, are created empty and kept in members so they can be set later.
// Line edits are connected through textEdited, which fires for typing but not for setText(), so
// filling a field from code does not loop back into the editor.
void CreateInvoiceScreen::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Title bar: back, title, the three related screens.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    QToolButton *back = shell::textButton(QString(), shell::IconShape::ArrowLeft, this);
    back->setObjectName(QStringLiteral("editorBack"));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] { Q_EMIT closeRequested(); });
    bar->addWidget(back);
    m_title = heading(this, QString());
    m_title->setObjectName(QStringLiteral("editorTitle"));
    bar->addWidget(m_title, 1);
    // Appends to the bar in call order. The title before it has stretch 1 and takes the spare
    // width, which pushes these buttons to the right edge.
    auto action = [this, bar](const QString &name, const QString &text) {
        QToolButton *b = shell::textButton(text, std::nullopt, this);
        b->setObjectName(name);
        b->setToolTip(text);
        bar->addWidget(b);
        return b;
    };
    // A click handler cannot await a coroutine, so the task is handed to launchDetached along with
    // a label that names the action.
    connect(action(QStringLiteral("customizeAppearance"), QStringLiteral("Customize appearance")),
            &QToolButton::clicked, this, [this] {
                shell::launchDetached(openAppearanceScreen(m_container, m_pages),
                                      QStringLiteral("Editor: appearance"));
            });
    connect(action(QStringLiteral("manageClients"), QStringLiteral("Manage clients")),
            &QToolButton::clicked, this, [this] {
                auto *page = new ClientsScreen(m_container);
                // The handler captures its own copy of the page stack and uses the page as its
                // context object, so it depends on the clients page and not on this editor.
                PageStack pages = m_pages;
                connect(page, &ClientsScreen::backRequested, page, [pages] { pages.pop({}); });
                // The lambda captures nothing and takes the stack and page as parameters on
                // purpose. Parameters are copied into the coroutine frame, while captures would
                // stay in the temporary lambda object, which is gone once this statement ends,
                // even if the push is still suspended.
                shell::launchDetached(
                    [](PageStack p, QWidget *w) -> QCoro::Task<void> {
                        co_await p.push(w);
                    }(m_pages, page),
                    QStringLiteral("Editor: clients"));
            });
    connect(action(QStringLiteral("invoicingSettings"), QStringLiteral("Invoicing settings")),
            &QToolButton::clicked, this, [this] {
                shell::launchDetached(openInvoicingSettings(m_container, m_pages),
                                      QStringLiteral("Editor: settings"));
            });
    outer->addLayout(bar);

    // Only the content below the title bar scrolls, so Back and the related screens stay in reach.
    // The resizable setting makes the content follow the width of the viewport.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // Hands back the inner widget, not the panel wrapped around it. A caller that wants the panel
    // has to go through parentWidget(), as the tax section does.
    auto panel = [content, column](QWidget *inner) {
        column->addWidget(shell::sectionPanel(inner, content));
        return inner;
    };

    // 2. Kind
    m_kindToggle = new shell::TwoOptionToggle(
        {QStringLiteral("Quote"), QVariant(int(InvoiceKind::quote)), {}},
        {QStringLiteral("Invoice"), QVariant(int(InvoiceKind::invoice)), {}},
        QVariant(int(m_editor.kind)), {}, content);
    m_kindToggle->setObjectName(QStringLiteral("kindToggle"));
    // Only a new document gets a handler, so for an existing record the toggle never leads to
    // switchKind(). The toggle carries the enum as an int inside a QVariant, hence the cast back.
    if (!m_record)
        m_kindToggle->setOnChanged(
            [this](const QVariant &v) { switchKind(static_cast<InvoiceKind>(v.toInt())); });
    {
        auto *box = new QWidget(content);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(12, 12, 12, 12);
        l->addWidget(m_kindToggle);
        panel(box);
    }

    // 3. Client
    {
        auto *box = new QWidget(content);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(12, 12, 12, 12);
        m_clientName = lineEdit(box, QStringLiteral("clientName"));
        auto *help = new QLabel(QStringLiteral("Pick a saved client, or type a new name"), box);
        l->addWidget(labelled(
            box, shell::requiredFieldLabel(QStringLiteral("Customer *"), std::nullopt, box),
            m_clientName, help));
        // Starts hidden and is capped in height, so a long client list scrolls inside the box
        // instead of pushing the address fields down.
        m_suggestions = new QListWidget(box);
        m_suggestions->setObjectName(QStringLiteral("clientSuggestions"));
        m_suggestions->setMaximumHeight(200);
        m_suggestions->hide();
        l->addWidget(m_suggestions);
        // The name triggers a redraw on each keystroke, unlike the address fields below, which
        // only store their text.
        connect(m_clientName, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_editor.clientName = text;
            refresh();
        });
        // The item's text is all that is passed on, so the list entries have to be the exact names
        // that selectClient() looks up.
        connect(m_suggestions, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { selectClient(item->text()); });

        m_line1 = lineEdit(box, QStringLiteral("clientLine1"));
        m_line2 = lineEdit(box, QStringLiteral("clientLine2"), QStringLiteral("Optional"));
        m_city = lineEdit(box, QStringLiteral("clientCity"));
        m_state = lineEdit(box, QStringLiteral("clientState"));
        m_postcode = lineEdit(box, QStringLiteral("clientPostcode"));
        m_email = lineEdit(box, QStringLiteral("clientEmail"));
        m_businessNumber = lineEdit(box, QStringLiteral("clientBusinessNumber"));
        l->addWidget(labelled(box, QStringLiteral("Client address line 1"), m_line1));
        l->addWidget(labelled(box, QStringLiteral("Client address line 2"), m_line2));
        l->addWidget(labelled(box, QStringLiteral("Client city"), m_city));
        auto *pair = new QHBoxLayout;
        pair->addWidget(labelled(box, QStringLiteral("Client state"), m_state));
        pair->addWidget(labelled(box, QStringLiteral("Client postcode"), m_postcode));
        l->addLayout(pair);
        auto *pair2 = new QHBoxLayout;
        pair2->addWidget(labelled(box, QStringLiteral("Client email"), m_email));
        m_businessNumberLabel = shell::requiredFieldLabel(QString(), std::nullopt, box);
        pair2->addWidget(labelled(box, m_businessNumberLabel, m_businessNumber));
        l->addLayout(pair2);
        // Ties a field to a string member of the editor through a member pointer. Typing in
        // m_city, for example, writes m_editor.clientCity and does nothing else. A new plain text
        // field needs just one more call.
        auto bind = [this](QLineEdit *edit, QString InvoiceEditor::*field) {
            connect(edit, &QLineEdit::textEdited, this,
                    [this, field](const QString &text) { m_editor.*field = text; });
        };
        bind(m_line1, &InvoiceEditor::clientAddressLine1);
        bind(m_line2, &InvoiceEditor::clientAddressLine2);
        bind(m_city, &InvoiceEditor::clientCity);
        bind(m_state, &InvoiceEditor::clientState);
        bind(m_postcode, &InvoiceEditor::clientPostcode);
        bind(m_email, &InvoiceEditor::clientEmail);
        bind(m_businessNumber, &InvoiceEditor::clientBusinessNumber);
        panel(box);
    }

    // 4. Header
    {
        auto *box = new QWidget(content);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(12, 12, 12, 12);
        auto *pair = new QHBoxLayout;
        m_number = lineEdit(box, QStringLiteral("documentNumber"));
        connect(m_number, &QLineEdit::textEdited, this,
                [this](const QString &text) { m_editor.number = text; });
        pair->addWidget(labelled(box, QStringLiteral("Invoice #"), m_number));
        // Dates are buttons rather than text fields, so there is no typed date to parse: a click
        // starts the picker coroutine.
        m_issueDate = new QPushButton(box);
        m_issueDate->setObjectName(QStringLiteral("issueDate"));
        connect(m_issueDate, &QPushButton::clicked, this, [this] {
            shell::launchDetached(pickIssueDate(), QStringLiteral("Editor: issue date"));
        });
        pair->addWidget(labelled(box, QStringLiteral("Date"), m_issueDate));
        l->addLayout(pair);
        m_dueDate = new QPushButton(box);
        m_dueDate->setObjectName(QStringLiteral("dueDate"));
        connect(m_dueDate, &QPushButton::clicked, this, [this] {
            shell::launchDetached(pickDueDate(), QStringLiteral("Editor: due date"));
        });
        // The box is kept, and not just the button, so the caption can be shown or hidden together
        // with it.
        m_dueDateBox = labelled(box, QStringLiteral("Due date"), m_dueDate);
        l->addWidget(m_dueDateBox);
        panel(box);
    }

    // 5–6. Items
    column->addWidget(heading(content, QStringLiteral("Items")));
    // The rows get a container of their own so buildRows() can empty and refill the layout without
    // touching the sections around it. It stays empty here.
    auto *rowsBox = new QWidget(content);
    m_rows = new QVBoxLayout(rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(12);
    column->addWidget(rowsBox);
    QToolButton *add = shell::textButton(QStringLiteral("+ Add line item"), std::nullopt, content);
    add->setObjectName(QStringLiteral("addLineItem"));
    connect(add, &QToolButton::clicked, this, [this] { addLineItem(); });
    column->addWidget(add, 0, Qt::AlignLeft);

    // 7. Template
    column->addWidget(heading(content, QStringLiteral("Template")));
    {
        auto *chips = new QHBoxLayout;
        const std::pair<InvoiceTemplate, QString> names[] = {
            {InvoiceTemplate::classic, QStringLiteral("Classic")},
            {InvoiceTemplate::modern, QStringLiteral("Modern")},
            {InvoiceTemplate::minimal, QStringLiteral("Minimal")},
            {InvoiceTemplate::bold, QStringLiteral("Bold")}};
        // The order of the table is both the order on screen and the order in m_chips, so code
        // that pairs chips with templates by index depends on it. Object names are composed, for
        // example "template" and "Classic" give "templateClassic".
        for (const auto &[layout, name] : names) {
            auto *chip = new shell::SelectableChip(name, false, {}, content);
            chip->setObjectName(QStringLiteral("template") + name);
            // A plain copy for the handler to hold by value: the table is local to build() and no
            // longer exists when a chip is clicked.
            const InvoiceTemplate t = layout;
            // The new selected state is ignored, so clicking the chosen chip again chooses the
            // same template once more instead of clearing it.
            chip->setOnChanged([this, t](bool) { chooseTemplate(t); });
            m_chips.append(chip);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        column->addLayout(chips);
    }

    // 8. Tax
    {
        auto *box = new QWidget(content);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(12, 12, 12, 12);
        m_taxHeading = heading(box, QString());
        l->addWidget(m_taxHeading);
        m_rate = lineEdit(box, QStringLiteral("taxRate"));
        m_rateLabel = new QLabel(box);
        m_rateHelp = new QLabel(box);
        l->addWidget(labelled(box, m_rateLabel, m_rate, m_rateHelp));
        // Rate and tax-inclusive flag go through editor methods instead of being written to
        // members directly. No refresh() is called here; the editor has its redraw hook for that.
        connect(m_rate, &QLineEdit::textEdited, this,
                [this](const QString &text) { m_editor.setTaxRate(text); });
        m_inclusive = new QCheckBox(box);
        m_inclusive->setObjectName(QStringLiteral("pricesIncludeTax"));
        // clicked, unlike toggled, is not emitted by setChecked(), so setting the box from code
        // does not come back as a user choice.
        connect(m_inclusive, &QCheckBox::clicked, this,
                [this](bool on) { m_editor.setPricesIncludeTax(on); });
        l->addWidget(m_inclusive);
        // Relies on sectionPanel() making the box a direct child of the panel. With another widget
        // between them, m_taxPanel would point at that one and hiding it would leave the frame
        // behind.
        m_taxPanel = panel(box)->parentWidget();
    }

    // 9. Totals
    {
        auto *box = new QWidget(content);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(12, 12, 12, 12);
        m_discount = lineEdit(box, QStringLiteral("discount"),
                              QStringLiteral("Optional \u2014 a flat amount off the total"));
        m_discountLabel = new QLabel(box);
        l->addWidget(labelled(box, m_discountLabel, m_discount));
        // The discount is kept as typed text. The redraw is needed because the totals below depend
        // on it.
        connect(m_discount, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_editor.discount = text;
            refresh();
        });
        // The label and value arrive as references to pointers, so the call fills the members
        // directly. The row is returned so that it can be hidden as a whole; the Total row's
        // result is dropped, so that row has no handle of its own.
        auto amountRow = [box, l](const QString &name, QLabel *&label, QLabel *&value, bool bold) {
            auto *row = new QWidget(box);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            label = new QLabel(name, row);
            value = new QLabel(row);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont f = label->font();
                f.setBold(true);
                label->setFont(f);
                value->setFont(f);
            }
            h->addWidget(label);
            h->addWidget(value, 1);
            l->addWidget(row);
            return row;
        };
        // Takes the labels whose text never changes. Overwriting it loses nothing, as the rows own
        // their labels; only the tax label is kept, because its text is set later.
        QLabel *ignored = nullptr;
        m_subtotalRow = amountRow(QStringLiteral("Subtotal"), ignored, m_subtotalValue, false);
        m_subtotalValue->setObjectName(QStringLiteral("subtotalValue"));
        m_taxRow = amountRow(QString(), m_taxRowLabel, m_taxValue, false);
        m_taxValue->setObjectName(QStringLiteral("taxValue"));
        m_discountRow = amountRow(QStringLiteral("Discount"), ignored, m_discountValue, false);
        m_discountValue->setObjectName(QStringLiteral("discountValue"));
        amountRow(QStringLiteral("Total"), ignored, m_totalValue, true);
        m_totalValue->setObjectName(QStringLiteral("totalValue"));
        panel(box);
    }

    // 10. Notes
    m_notes = new QPlainTextEdit(content);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setMinimumHeight(80);
    // QPlainTextEdit has no signal for user edits alone: textChanged also fires when code sets the
    // text. The m_refreshing flag keeps such a fill from being written back to the editor as if it
    // had been typed.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_editor.notes = m_notes->toPlainText();
    });
    column->addWidget(labelled(content, QStringLiteral("Notes"), m_notes));

    // 11. Save
    m_save = new shell::BusyButton(QString(), shell::IconShape::Check, true, content);
    m_save->setObjectName(QStringLiteral("saveDocument"));
    connect(m_save, &QPushButton::clicked, this,
            [this] { shell::launchDetached(save(), QStringLiteral("Editor: save")); });
    column->addWidget(m_save);

    // 12. Error panel
    auto *errors = new QWidget(content);
    // An empty layout with no margins, so the error area takes up no height of its own until
    // something is put in.
    m_errorBox = new QVBoxLayout(errors);
    m_errorBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(errors);
    // Takes the spare height when the form is shorter than the window; otherwise the sections
    // would be spread apart.
    column->addStretch(1);
}

// Replaces all cards with new ones made from m_editor.rows, in that order. Text survives because
// rowCard() fills the fields from the row, but focus and cursor position do not, so this belongs
// to changes in the set of rows and not to ordinary typing.
void CreateInvoiceScreen::buildRows()
{
    for (auto &view : m_rowViews)
        if (view->card) {
            // Out of the tree at once, deleted later: the Remove button that started this may
            // still be delivering its click.
            view->card->hide();
            view->card->setParent(nullptr);
            view->card->deleteLater();
        }
    // The views go now while their widgets wait for deferred deletion. That works because the
    // signal handlers capture the row or a widget, never the RowView.
    m_rowViews.clear();
    // Deletes layout items only; a QWidgetItem does not own its widget.
    while (QLayoutItem *item = m_rows->takeAt(0))
        delete item;
    for (auto &row : m_editor.rows) {
        QWidget *card = rowCard(*row);
        m_rows->addWidget(card);
    }
    m_rowsDirty = false;
}

// Creates the card for one row, connects it and appends its RowView to m_rowViews, which thus
// keeps the order of the rows. The handlers hold a bare pointer to the row, so a row must not be
// freed while its card can still take input.
QWidget *CreateInvoiceScreen::rowCard(LineItemRow &row)
{
    auto view = std::make_unique<RowView>();
    view->row = &row;
    QWidget *parent = m_rows->parentWidget();
    // Has no parent until sectionPanel() receives it at the end.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("lineItemCard"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(12, 12, 12, 12);

    auto *description =
        lineEdit(box, QStringLiteral("lineDescription"), QStringLiteral("e.g. 20 round hay bales"));
    description->setText(row.description);
    l->addWidget(labelled(box, QStringLiteral("Description *"), description));

    auto *pair = new QHBoxLayout;
    auto *quantity = lineEdit(box, QStringLiteral("lineQuantity"));
    quantity->setText(row.quantity);
    pair->addWidget(labelled(box, QStringLiteral("Quantity"), quantity), 1);
    // Left without entries here. The combo box and the custom field both describe the same
    // row.unit, the first through chooseUnit() and the second through editUnit().
    view->unit = new QComboBox(box);
    view->unit->setObjectName(QStringLiteral("lineUnit"));
    auto *unitColumn = new QVBoxLayout;
    unitColumn->addWidget(labelled(box, QStringLiteral("Unit"), view->unit));
    view->customUnit =
        lineEdit(box, QStringLiteral("lineCustomUnit"), QStringLiteral("e.g. Bales"));
    view->customUnit->setText(row.unit);
    view->customBox = labelled(box, QStringLiteral("Custom unit"), view->customUnit);
    unitColumn->addWidget(view->customBox);
    // Against the quantity's stretch of 1, this gives the unit column about two thirds of the
    // width: of 300 pixels, roughly 100 and 200, less spacing and as far as minimum sizes allow.
    pair->addLayout(unitColumn, 2);
    l->addLayout(pair);

    auto *price = lineEdit(box, QStringLiteral("lineUnitPrice"));
    price->setText(row.unitPrice);
    l->addWidget(labelled(box, QStringLiteral("Unit price *"), price));

    view->tax = lineEdit(box, QStringLiteral("lineTax"));
    view->tax->setText(row.tax);
    view->taxLabel = new QLabel(box);
    view->taxHelp = new QLabel(box);
    view->taxBox = labelled(box, view->taxLabel, view->tax, view->taxHelp);
    l->addWidget(view->taxBox);

    auto *bottom = new QHBoxLayout;
    view->remove = new QPushButton(QStringLiteral("\u2715 Remove"), box);
    view->remove->setObjectName(QStringLiteral("lineRemove"));
    view->remove->setFlat(true);
    bottom->addWidget(view->remove);
    bottom->addStretch(1);
    view->amount = new QLabel(box);
    view->amount->setObjectName(QStringLiteral("lineAmount"));
    bottom->addWidget(view->amount);
    l->addLayout(bottom);

    LineItemRow *r = &row;
    connect(description, &QLineEdit::textEdited, this,
            [this, r](const QString &t) { m_editor.editDescription(*r, t); });
    connect(quantity, &QLineEdit::textEdited, this,
            [this, r](const QString &t) { m_editor.editQuantity(*r, t); });
    connect(price, &QLineEdit::textEdited, this,
            [this, r](const QString &t) { m_editor.editUnitPrice(*r, t); });
    connect(view->tax, &QLineEdit::textEdited, this,
            [this, r](const QString &t) { m_editor.editTax(*r, t); });
    connect(view->customUnit, &QLineEdit::textEdited, this,
            [this, r](const QString &t) { m_editor.editUnit(*r, t); });
    QComboBox *unit = view->unit;
    // activated fires only when the user picks an entry, so filling or preselecting the list from
    // code does not change the row. The editor receives the unit's text, since an index would lose
    // its meaning when the list changes.
    connect(unit, &QComboBox::activated, this,
            [this, r, unit](int index) { m_editor.chooseUnit(*r, unit->itemText(index)); });
    connect(view->remove, &QPushButton::clicked, this, [this, r] { removeLineItem(r); });
    // The row outlives its card, so the hook must cope with a deleted field: QPointer turns null
    // by itself and the call then does nothing. The next rowCard() for this row installs a new
    // hook. Since setText() does not emit textEdited, a tax value shown this way is not taken for
    // one typed by the user.
    QPointer<QLineEdit> taxEdit = view->tax;
    row.showTax = [taxEdit](const QString &text) {
        if (taxEdit)
            taxEdit->setText(text);
    };

    view->card = shell::sectionPanel(box, parent);
    // Read before the move, because view is null afterwards.
    QWidget *card = view->card;
    m_rowViews.push_back(std::move(view));
    return card;
}

// ---- opening ----

QCoro::Task<void> openInvoiceEditor(state::ProviderContainer &container, PageStack pages,
                                    std::optional<InvoiceRecord> record, InvoiceKind kind)
{
    // Passes no dialogs, so the constructor fills in the real ones. The screen has no parent here
    // and is handed to the page stack below.
    auto *screen = new CreateInvoiceScreen(container, pages, std::move(record), kind);
    PageStack stack = pages;
    // The screen is also the context object, so the connection ends with it. The handler pops its
    // own copy of the stack, with an empty result.
    QObject::connect(screen, &CreateInvoiceScreen::closeRequested, screen,
                     [stack] { stack.pop({}); });
    co_await stack.push(screen);
}

} // namespace invoicing
