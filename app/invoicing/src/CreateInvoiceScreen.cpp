/*
 * Shows the editor for a quote or an invoice and carries out its save: render a PDF, let the user
 * confirm a preview, upload the file, write the row, then update the merchant and client lists.
 * Typed text goes from the fields into one editor object, and refresh() draws the screen from that
 * object and from the providers' current values. The save runs as nested coroutines, save() around
 * saveOnce() around runSave(), which check after a wait whether the screen still exists. What a
 * retry has to know is kept in a shared memory object that survives a failed attempt.
 */
#include "invoicing/CreateInvoiceScreen.h"

#include "invoicing/AppearanceScreen.h"
#include "invoicing/InvoicingSettingsScreen.h"

#include "invoicing/ClientsScreen.h"
#include "invoicing/DocumentActions.h"
#include "invoicing/InvoicePdf.h"
#include "invoicing/InvoiceProviders.h"
#include "invoicing/InvoiceSettingsProvider.h"
#include "invoicing/PdfFileSaver.h"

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

using shell::textforms::fixedText;

} // namespace

// What one attempt to save leaves for the next. It is made once per screen and held by a shared
// pointer, so a save that is still running can go on using it after the screen has been closed.
struct CreateInvoiceScreen::SaveMemory
{
    QString documentId;
    QDateTime createdAt;
    std::optional<QStringList> storedRow; // the row as this editor last wrote it
    std::optional<QStringList> triedRow;  // a row write whose outcome is not known
    // The counter this document uses up: the kind, the stored value it was read as and the
    // value sent. A retry sends that same value, also when the settings were read again after
    // a write whose answer was lost.
    std::optional<InvoiceKind> counterKind;
    // Both values are set together, on the first attempt for a kind, and counterTo is counterFrom
    // + 1. They are not worked out again on a retry, as the stored value may by then already be
    // the raised one.
    int counterFrom = 0;
    int counterTo = 0;
    // Means that the counter step is done with, also when nothing had to be sent. A change of kind
    // sets it back, since the other kind has a counter of its own.
    bool counterAdvanced = false;
    // Once a row is written the list also holds the file that this row names, so that a further
    // attempt which uploads a new one finds it here and trashes it.
    QStringList earlierFiles; // PDFs uploaded by attempts whose row does not name them
    // The last PDF uploaded: a retry that renders the same document uses that file again.
    struct Upload
    {
        QString fileId, name, folderId;
        // The bytes as uploaded, kept so that a new rendering can be compared with them without a
        // download.
        QByteArray pdf;
    };
    std::optional<Upload> lastUpload;
};

namespace {

void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(line);
}

QString kindWord(InvoiceKind kind)
{
    return kind == InvoiceKind::quote ? QStringLiteral("Quote") : QStringLiteral("Invoice");
}

QString money(const QString &symbol, double amount)
{
    return symbol + fixedText(amount, 2);
}

// A folder that is listed with an empty id counts as missing, so the caller stops with its "folder
// not found" error and does not upload to an empty id.
std::optional<QString> folderOf(const workspace::AppWorkspace &ws, const QString &name)
{
    const auto it = ws.subfolderIds.constFind(name);
    if (it == ws.subfolderIds.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

// True when the file is in the trash now.
QCoro::Task<bool> trashQuietly(std::shared_ptr<workspace::DriveGateway> drive, QString fileId)
{
    // A failure is logged and reported as false, not thrown. By the time this is called the row is
    // already saved, and a leftover file must not turn that into a failed save.
    try {
        co_await drive->trashFile(fileId);
        co_return true;
    } catch (...) {
        log(QStringLiteral("CreateInvoiceScreen: could not trash ") + fileId +
            QStringLiteral(": ") + shell::errorText(std::current_exception()));
    }
    co_return false;
}

// The client as the editor has it, with a stored field kept where the editor's is empty (a
// typed name that matches a saved client must not blank that client's details).
ClientRecord mergedClient(ClientRecord typed, const QList<ClientRecord> &saved)
{
    // The first saved client whose name matches without regard to case is used, and the loop ends
    // there. Typed "acme" with an empty city against a stored "Acme" in "Perth" gives "acme" with
    // "Perth"; a typed city would win over the stored one. It follows that emptying a field in the
    // editor does not clear it in the client list.
    for (const ClientRecord &c : saved) {
        if (c.name.toLower() != typed.name.toLower())
            continue;
        auto keep = [](QString &mine, const QString &stored) {
            if (mine.isEmpty())
                mine = stored;
        };
        keep(typed.addressLine1, c.addressLine1);
        keep(typed.addressLine2, c.addressLine2);
        keep(typed.city, c.city);
        keep(typed.state, c.state);
        keep(typed.postcode, c.postcode);
        keep(typed.email, c.email);
        keep(typed.businessNumber, c.businessNumber);
        break;
    }
    return typed;
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &hint = {})
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    return edit;
}

// Adding the widgets to the layout makes them children of the returned box. Hiding that box
// therefore hides label, field and help text together, which refresh() uses for the due date, the
// custom unit and the line tax.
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

QWidget *labelled(QWidget *parent, const QString &label, QWidget *field)
{
    return labelled(parent, shell::requiredFieldLabel(label, std::nullopt, parent), field);
}

QLabel *heading(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // Relative to the label's own font, so a heading follows the application's font size: 10 pt
    // becomes 11.5 pt.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

} // namespace

// The widgets of one line card.
struct CreateInvoiceScreen::RowView
{
    // Points into the editor's rows and does not own the row. removeLineItem() sets it to null
    // when the row goes; the next rebuild of the cards then drops this view.
    LineItemRow *row = nullptr;
    // The outer panel with everything in it. This is the widget that is placed in the list, hidden
    // and deleted; the other pointers are to widgets inside it.
    QWidget *card = nullptr;
    QComboBox *unit = nullptr;
    // Shown only while the unit box stands on the custom choice.
    QWidget *customBox = nullptr;
    QLineEdit *customUnit = nullptr;
    QWidget *taxBox = nullptr;
    QLabel *taxLabel = nullptr;
    QLabel *taxHelp = nullptr;
    QLineEdit *tax = nullptr;
    QPushButton *remove = nullptr;
    QLabel *amount = nullptr;
};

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
    setAutoFillBackground(true);
    // The dialogs can be supplied from outside. Each one left empty gets its real implementation
    // here, so the code further down calls them without testing.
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
    if (m_record) {
        m_editor.kind = InvoiceKind::invoice; // the record's own kind comes with the first fill
        // An existing document keeps its id, so the save finds this one filled in and makes no new
        // one.
        m_memory->documentId = m_record->id;
    }
    m_editor.addLineItem();
    // Assigned after the first line has been added, because a redraw at that point would reach for
    // widgets that build() has not created yet.
    m_editor.redraw = [this] { refresh(); };

    build();

    // The listeners ignore the values they are given: refresh() reads what it needs from the
    // container itself. They also drive the first fill and a waiting switch of kind, both of which
    // simply return while something is still loading and are tried again at the next change.
    auto redrawOnChange = [this](const auto &, const auto &) { refresh(); };
    state::listenWhileAlive(this, m_container, shell::regionConfigProvider, redrawOnChange);
    state::listenWhileAlive(this, m_container, invoiceSettingsProvider, redrawOnChange);
    state::listenWhileAlive(this, m_container, workspace::unitNamesProvider, redrawOnChange);
    state::listenWhileAlive(this, m_container, clientListProvider, redrawOnChange);
    state::listenWhileAlive(this, m_container, workspace::workspaceProvider, redrawOnChange);
    refresh();
}

CreateInvoiceScreen::~CreateInvoiceScreen()
{
    // These callbacks reach into the screen and its fields. They are cut while the screen is still
    // whole, so that nothing in the editor can call them while the members are being destroyed.
    for (auto &row : m_editor.rows)
        row->showTax = nullptr;
    m_editor.redraw = nullptr;
}

// Creates the widgets once, mostly without content; texts, visibility and amounts come from
// refresh(). The single-line fields report through textEdited, which setText() does not emit, so
// filling a field from the editor is not taken for typing and does not write back.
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
    // The screen does not remove itself. It only asks to be closed, and whoever opened it takes it
    // off the page stack.
    connect(back, &QToolButton::clicked, this, [this] { Q_EMIT closeRequested(); });
    bar->addWidget(back);
    m_title = heading(this, QString());
    m_title->setObjectName(QStringLiteral("editorTitle"));
    bar->addWidget(m_title, 1);
    auto action = [this, bar](const QString &name, const QString &text) {
        QToolButton *b = shell::textButton(text, std::nullopt, this);
        b->setObjectName(name);
        b->setToolTip(text);
        bar->addWidget(b);
        return b;
    };
    connect(action(QStringLiteral("customizeAppearance"), QStringLiteral("Customize appearance")),
            &QToolButton::clicked, this, [this] {
                shell::launchDetached(openAppearanceScreen(m_container, m_pages),
                                      QStringLiteral("Editor: appearance"));
            });
    connect(action(QStringLiteral("manageClients"), QStringLiteral("Manage clients")),
            &QToolButton::clicked, this, [this] {
                auto *page = new ClientsScreen(m_container);
                PageStack pages = m_pages;
                // The lambda holds its own copy of the page stack and has the new page as its
                // context, so going back from there does not depend on this editor.
                connect(page, &ClientsScreen::backRequested, page, [pages] { pages.pop({}); });
                // The stack and the page are passed as arguments, not captured. Captures live in
                // the lambda object, which is gone at the end of this statement, while arguments
                // are copied into the coroutine's own frame and last as long as it runs.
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

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // Returns the inner widget it was given and not the panel around it; whoever needs the panel
    // has to go through parentWidget().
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
    // A stored document keeps its kind, so its toggle gets no handler. refresh() disables it as
    // well, and switchKind() returns at once when there is a record.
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
        m_suggestions = new QListWidget(box);
        m_suggestions->setObjectName(QStringLiteral("clientSuggestions"));
        m_suggestions->setMaximumHeight(200);
        m_suggestions->hide();
        l->addWidget(m_suggestions);
        // Typing a name redraws the screen because the suggestions depend on it. The address
        // fields further down only store their text, as nothing else on the screen is worked out
        // from them.
        connect(m_clientName, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_editor.clientName = text;
            refresh();
        });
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
        // Connects a field to the editor member that is named by a member pointer. The text is
        // stored as typed, spaces included; it is trimmed only when the save reads it.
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
        // The box with label and button is kept, since refresh() hides it as a whole for a quote.
        m_dueDateBox = labelled(box, QStringLiteral("Due date"), m_dueDate);
        l->addWidget(m_dueDateBox);
        panel(box);
    }

    // 5–6. Items
    column->addWidget(heading(content, QStringLiteral("Items")));
    auto *rowsBox = new QWidget(content);
    // Left empty here. buildRows() puts one card per line item into this layout and clears it
    // again before each rebuild.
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
        // The order has to match the numeric values of the enum: refresh() marks the chip whose
        // position equals the number of the chosen layout. A template added in the middle of one
        // list needs the same place in the other.
        const std::pair<InvoiceTemplate, QString> names[] = {
            {InvoiceTemplate::classic, QStringLiteral("Classic")},
            {InvoiceTemplate::modern, QStringLiteral("Modern")},
            {InvoiceTemplate::minimal, QStringLiteral("Minimal")},
            {InvoiceTemplate::bold, QStringLiteral("Bold")}};
        for (const auto &[layout, name] : names) {
            auto *chip = new shell::SelectableChip(name, false, {}, content);
            chip->setObjectName(QStringLiteral("template") + name);
            const InvoiceTemplate t = layout;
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
        // Goes through a method of the editor and not straight into its field, because the rate
        // also fills the tax values of the lines.
        connect(m_rate, &QLineEdit::textEdited, this,
                [this](const QString &text) { m_editor.setTaxRate(text); });
        m_inclusive = new QCheckBox(box);
        m_inclusive->setObjectName(QStringLiteral("pricesIncludeTax"));
        // clicked is emitted for the user's own action and not for setChecked(), so refresh() can
        // set the box without that coming back as a change.
        connect(m_inclusive, &QCheckBox::clicked, this,
                [this](bool on) { m_editor.setPricesIncludeTax(on); });
        l->addWidget(m_inclusive);
        // panel() gives back the inner box, so its parent, the section around it, is what is
        // remembered. Hiding only the box would leave an empty section when tax is off.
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
        connect(m_discount, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_editor.discount = text;
            refresh();
        });
        // Hands the two labels back through the reference parameters and the row as the result, so
        // that a caller can change the texts and hide the whole line.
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
        // Takes the labels whose text stays fixed. Only the tax line's label is kept in a member,
        // as its name depends on the region.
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
    // QPlainTextEdit has no signal for typing alone: textChanged also comes when the program sets
    // the text. The flag tells the two apart, so that filling the field is not stored as an edit.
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
    // Holds one error panel at most; refresh() empties it and fills it again each time.
    m_errorBox = new QVBoxLayout(errors);
    m_errorBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(errors);
    column->addStretch(1);
}

// Replaces all the cards with new ones made from the editor's rows. It runs only when m_rowsDirty
// is set, because a rebuild on every redraw would take the field that is being typed in away from
// the user.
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
    m_rowViews.clear();
    // takeAt() hands the layout item over to the caller, so it has to be deleted here. That does
    // not delete the widget, which is taken care of above.
    while (QLayoutItem *item = m_rows->takeAt(0))
        delete item;
    for (auto &row : m_editor.rows) {
        QWidget *card = rowCard(*row);
        m_rows->addWidget(card);
    }
    m_rowsDirty = false;
}

// Builds the card for one row and ties its fields to that row by address. This works because the
// editor holds its rows through pointers, so adding or removing another row does not move this
// one. The card has to be gone or cut off before its own row is released.
QWidget *CreateInvoiceScreen::rowCard(LineItemRow &row)
{
    auto view = std::make_unique<RowView>();
    view->row = &row;
    QWidget *parent = m_rows->parentWidget();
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
    view->unit = new QComboBox(box);
    view->unit->setObjectName(QStringLiteral("lineUnit"));
    auto *unitColumn = new QVBoxLayout;
    unitColumn->addWidget(labelled(box, QStringLiteral("Unit"), view->unit));
    view->customUnit =
        lineEdit(box, QStringLiteral("lineCustomUnit"), QStringLiteral("e.g. Bales"));
    view->customUnit->setText(row.unit);
    view->customBox = labelled(box, QStringLiteral("Custom unit"), view->customUnit);
    unitColumn->addWidget(view->customBox);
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
    // activated comes only from a choice by the user, not when refresh() fills the list again and
    // sets the current entry.
    connect(unit, &QComboBox::activated, this,
            [this, r, unit](int index) { m_editor.chooseUnit(*r, unit->itemText(index)); });
    connect(view->remove, &QPushButton::clicked, this, [this, r] { removeLineItem(r); });
    // A row outlives its card, since the cards are made anew on each rebuild. The guarded pointer
    // turns null once the field is deleted, so an old callback does nothing until the new card
    // replaces it. The setText() inside does not emit textEdited, so an automatic tax value is not
    // mistaken for one typed by the user.
    QPointer<QLineEdit> taxEdit = view->tax;
    row.showTax = [taxEdit](const QString &text) {
        if (taxEdit)
            taxEdit->setText(text);
    };

    view->card = shell::sectionPanel(box, parent);
    // Copied out first, because view is empty after the move in the next line.
    QWidget *card = view->card;
    m_rowViews.push_back(std::move(view));
    return card;
}

// ---- drawing ----

QString CreateInvoiceScreen::currencySymbol() const
{
    // The dollar sign only fills in until the regional settings are there; saving is not possible
    // before that.
    return m_editor.region ? m_editor.region->currencySymbol : QStringLiteral("$");
}

QString CreateInvoiceScreen::taxName() const
{
    return m_editor.region ? m_editor.region->taxName : QString();
}

QString CreateInvoiceScreen::titleText() const
{
    const QString kind = kindWord(m_editor.kind);
    return (m_record ? QStringLiteral("Edit ") : QStringLiteral("New ")) + kind;
}

QString CreateInvoiceScreen::saveButtonText() const
{
    // Tested first, so a running save shows here whatever the document is. After that an existing
    // record decides, and the kind matters only for a new document.
    if (m_generating)
        return QStringLiteral("Generating\u2026");
    if (m_record)
        return QStringLiteral("Preview & save changes");
    return m_editor.kind == InvoiceKind::quote ? QStringLiteral("Preview & save quote")
                                               : QStringLiteral("Preview & save invoice");
}

void CreateInvoiceScreen::tryFirstFill()
{
    // The fill happens once and needs the region. A number that is already there means that the
    // user has begun to type, and the fill must not write over it. Returning is enough to wait:
    // refresh() calls this again at each redraw.
    if (m_editor.filled || !m_editor.region || !m_editor.number.isEmpty())
        return;
    if (m_record) {
        m_editor.fillEdit(*m_record);
    } else {
        // The counters and defaults come from what is stored: while they load the fill waits,
        // and a failed load fills nothing (the error panel shows it) rather than proposing
        // INV-0001 over a stored counter.
        const auto settings = m_container.read(invoiceSettingsProvider);
        if (settings.isLoading() || settings.hasError())
            return;
        m_editor.fillNew(settings.value());
    }
    // The fill has changed the editor's rows, so the cards still point to the old ones. refresh()
    // builds them anew right after this call, before it reads any row through a card.
    m_rowsDirty = true;
    showFieldsFromEditor();
}

void CreateInvoiceScreen::showFieldsFromEditor()
{
    // While this is set, refresh() returns at once and the notes handler stores nothing. Without
    // it, setting the notes would be taken for an edit.
    m_refreshing = true;
    m_clientName->setText(m_editor.clientName);
    m_line1->setText(m_editor.clientAddressLine1);
    m_line2->setText(m_editor.clientAddressLine2);
    m_city->setText(m_editor.clientCity);
    m_state->setText(m_editor.clientState);
    m_postcode->setText(m_editor.clientPostcode);
    m_email->setText(m_editor.clientEmail);
    m_businessNumber->setText(m_editor.clientBusinessNumber);
    m_number->setText(m_editor.number);
    m_rate->setText(m_editor.taxRate);
    m_discount->setText(m_editor.discount);
    // Set only when it differs, because setPlainText() moves the cursor to the start and clears
    // the undo history.
    if (m_notes->toPlainText() != m_editor.notes)
        m_notes->setPlainText(m_editor.notes);
    m_refreshing = false;
}

void CreateInvoiceScreen::showSuggestions()
{
    // While the clients are loading, or after a failed load, the list counts as empty: there are
    // no suggestions, but a name can still be typed.
    const auto clients =
        m_container.read(clientListProvider).valueOrNone().value_or(QList<ClientRecord>{});
    const QStringList names = InvoiceEditor::clientOptions(m_editor.clientName, clients);
    // A single suggestion that equals the typed text leaves nothing to choose, so the list is
    // hidden. The comparison is exact: with "acme" typed and "Acme" offered the list stays open,
    // and a click takes over the saved spelling.
    const bool picked = names.size() == 1 && names.first() == m_editor.clientName;
    m_suggestions->clear();
    m_suggestions->addItems(names);
    m_suggestions->setVisible(!names.isEmpty() && !picked);
}

void CreateInvoiceScreen::refresh()
{
    // The order below matters. The region is set first, as the first fill needs it; the fill and a
    // waiting switch of kind can change the editor; then the cards are rebuilt if the rows
    // changed; and only after that are values drawn into them.
    if (m_refreshing)
        return;
    // Taken anew each time and left empty while the regional settings are not settled. The save
    // button below is then disabled.
    m_editor.region = std::nullopt;
    if (const auto region = m_container.read(shell::regionConfigProvider).settledValue())
        m_editor.region = *region;
    tryFirstFill();
    applyPendingKind();
    if (m_rowsDirty)
        buildRows();

    const bool taxOn = taxIsOn(m_editor.region);
    const QString tax = taxName();
    const QString symbol = currencySymbol();

    m_title->setText(titleText());
    // Shows the kind that was asked for as soon as it is pressed, although the editor stays on the
    // old one until the stored counters are there.
    m_kindToggle->setValue(QVariant(int(m_pendingKind.value_or(m_editor.kind))));
    m_kindToggle->setEnabled(!m_record);
    showSuggestions();
    const QString bnLabel = m_editor.region ? m_editor.region->businessNumberLabel : QString();
    m_businessNumberLabel->setText(bnLabel.isEmpty() ? QStringLiteral("Client business number")
                                                     : QStringLiteral("Client ") + bnLabel);
    m_issueDate->setText(formatDateDmy(m_editor.issueDate.date()));
    m_dueDate->setText(m_editor.dueDate ? formatDateDmy(m_editor.dueDate->date())
                                        : QStringLiteral("Not set"));
    m_dueDateBox->setVisible(m_editor.kind == InvoiceKind::invoice);

    const QStringList units =
        m_container.read(workspace::unitNamesProvider).valueOrNone().value_or(QStringList{});
    for (auto &view : m_rowViews) {
        // Not null at this point: removeLineItem() clears the pointer only after setting
        // m_rowsDirty, and the rebuild above has then already replaced that view.
        const LineItemRow &row = *view->row;
        const QString shown = InvoiceEditor::shownUnitChoice(row, units);
        QStringList choices = units;
        choices.append(kCustomUnitChoice);
        // clear() and addItems() change the current entry. Blocked signals keep these steps from
        // being reported before the right entry is set.
        QSignalBlocker block(view->unit);
        view->unit->clear();
        view->unit->addItems(choices);
        // A row without a choice gets -1, which shows an empty box. Otherwise clear() and
        // addItems() would leave the first unit selected, as if it had been chosen.
        view->unit->setCurrentIndex(shown.isEmpty() ? -1 : int(choices.indexOf(shown)));
        view->customBox->setVisible(shown == kCustomUnitChoice);
        // Left alone while the user is typing in it, since setText() would move the cursor to the
        // end.
        if (view->customUnit->text() != row.unit && !view->customUnit->hasFocus())
            view->customUnit->setText(row.unit);
        view->taxBox->setVisible(taxOn);
        view->taxLabel->setText(tax);
        view->taxHelp->setText(QStringLiteral("Auto-filled from the ") + tax +
                               QStringLiteral(" rate above \u2014 type 0 for a ") + tax +
                               QStringLiteral("-free line"));
        view->remove->setEnabled(m_editor.canRemoveRows());
        view->amount->setText(money(symbol, InvoiceEditor::lineAmount(row)));
    }

    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(static_cast<int>(m_editor.layout) == i);

    m_taxPanel->setVisible(taxOn);
    m_taxHeading->setText(tax);
    m_rateLabel->setText(tax + QStringLiteral(" rate (%)"));
    m_rateHelp->setText(QStringLiteral("Auto-fills each line item's own ") + tax +
                        QStringLiteral(" value below \u2014 always overridable per line"));
    m_inclusive->setText(QStringLiteral("Prices include ") + tax);
    m_inclusive->setChecked(m_editor.pricesIncludeTax);

    // Without a region nothing is calculated, and the amounts drawn are those of a
    // default-constructed InvoiceTotals.
    const InvoiceTotals totals = m_editor.region ? m_editor.computeTotals() : InvoiceTotals{};
    m_discountLabel->setText(QStringLiteral("Discount (") + symbol + QStringLiteral(")"));
    m_subtotalRow->setVisible(taxOn);
    m_taxRow->setVisible(taxOn);
    m_taxRowLabel->setText(tax);
    m_subtotalValue->setText(money(symbol, totals.subtotal));
    m_taxValue->setText(money(symbol, totals.tax));
    m_discountRow->setVisible(totals.discount > 0);
    // The discount is held as a positive amount, so the minus sign is added to the text only.
    m_discountValue->setText(QStringLiteral("-") + money(symbol, totals.discount));
    m_totalValue->setText(money(symbol, totals.total));

    // "&" would mark a shortcut letter on a button; doubled it shows as itself.
    m_save->setText(QString(saveButtonText()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_save->setBusy(m_generating);
    // The same conditions are tested again in saveOnce(). m_saveRunning covers the time from the
    // press until m_generating is set, when the checks and questions are still being awaited.
    m_save->setEnabled(m_editor.region.has_value() && !m_generating && !m_saveRunning &&
                       !m_pendingKind);

    while (QLayoutItem *item = m_errorBox->takeAt(0)) {
        // deleteLater() and not delete, so that the old panel stays valid until control is back in
        // the event loop, should one of its own events have led here.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    std::exception_ptr shownError = m_error;
    QString shownStack = m_stack;
    // An error of the save itself comes first. A failed load of the settings is shown only while
    // something waits for them, which is the first fill of a new document or a switch of kind. An
    // existing record is filled without the settings.
    if (!shownError && !m_record && (!m_editor.filled || m_pendingKind)) {
        const auto settings = m_container.read(invoiceSettingsProvider);
        if (settings.hasError()) {
            shownError = settings.error();
            shownStack = settings.stackTrace();
        }
    }
    if (shownError) {
        auto *panel = new shell::ErrorPanel(QStringLiteral("Invoice"), shownError, shownStack,
                                            nullptr, m_errorBox->parentWidget());
        panel->setObjectName(QStringLiteral("invoiceErrorPanel"));
        m_errorBox->addWidget(panel);
    }
}

// ---- actions ----

void CreateInvoiceScreen::switchKind(InvoiceKind kind)
{
    if (m_record)
        return;
    // Only noted here. If the settings are loaded the next call carries it out at once; if not, it
    // waits, and a further press before then simply replaces it.
    m_pendingKind = kind;
    applyPendingKind();
    refresh();
}

void CreateInvoiceScreen::applyPendingKind()
{
    // The proposal comes from the stored counters: while they load again (after a save on the
    // Invoicing or Appearance screen) the switch waits for them, as the first fill does, rather
    // than proposing the first number of the defaults.
    if (!m_pendingKind)
        return;
    const auto settings = m_container.read(invoiceSettingsProvider);
    if (settings.isLoading() || settings.hasError())
        return;
    // Taken out of the member before the editor is told. A redraw started from there would come
    // back to this method through refresh() and must find nothing pending, or it would switch a
    // second time.
    const InvoiceKind kind = *m_pendingKind;
    m_pendingKind.reset();
    m_editor.switchKind(kind, settings.value());
    // refresh() does not write to the number field, so the newly proposed number has to be put
    // there explicitly.
    m_number->setText(m_editor.number);
}

void CreateInvoiceScreen::selectClient(const QString &name)
{
    const auto clients =
        m_container.read(clientListProvider).valueOrNone().value_or(QList<ClientRecord>{});
    m_editor.selectClient(name, clients);
    // refresh() leaves the text fields alone, so the details taken over from the saved client are
    // written into them here.
    showFieldsFromEditor();
    refresh();
}

QCoro::Task<void> CreateInvoiceScreen::pickIssueDate()
{
    // The screen can be closed while the date picker is open. The guarded pointer is then null,
    // and no member may be touched after the wait.
    QPointer<CreateInvoiceScreen> self(this);
    const QDate initial = m_editor.issueDate.date();
    const std::optional<QDate> picked =
        co_await shell::showDatePickerDialog(this, QDate(2000, 1, 1), initial, QDate(2100, 1, 1));
    if (!self || !picked)
        co_return;
    // Only the day changes and the time of day stays: 3 May 14:20 with 10 May picked becomes 10
    // May 14:20.
    m_editor.issueDate = QDateTime(*picked, m_editor.issueDate.time());
    refresh();
}

QCoro::Task<void> CreateInvoiceScreen::pickDueDate()
{
    QPointer<CreateInvoiceScreen> self(this);
    // Without a due date yet, the calendar opens on the issue date.
    const QDate initial = (m_editor.dueDate ? *m_editor.dueDate : m_editor.issueDate).date();
    const std::optional<QDate> picked =
        co_await shell::showDatePickerDialog(this, QDate(2000, 1, 1), initial, QDate(2100, 1, 1));
    if (!self || !picked)
        co_return;
    // startOfDay() gives the first moment that exists on that day, also where a clock change skips
    // midnight.
    m_editor.dueDate = picked->startOfDay();
    refresh();
}

void CreateInvoiceScreen::addLineItem()
{
    // Set before the editor is called, because its redraw callback runs refresh(), which has to
    // see the flag already to make a card for the new line.
    m_rowsDirty = true;
    m_editor.addLineItem();
}

void CreateInvoiceScreen::removeLineItem(const LineItemRow *row)
{
    if (!m_editor.canRemoveRows())
        return;
    m_rowsDirty = true;
    // The card goes first: its fields must not reach the row once it is released.
    for (auto &view : m_rowViews)
        if (view->row == row) {
            view->card->hide();
            view->row = nullptr;
        }
    // If the editor has removed nothing, the redraw is done here. The card is already hidden and
    // cut off from its row, and the rebuild brings it back.
    if (!m_editor.removeLineItem(row))
        refresh();
}

void CreateInvoiceScreen::chooseTemplate(InvoiceTemplate layout)
{
    m_editor.layout = layout;
    refresh();
}

PrintContext CreateInvoiceScreen::printContext()
{
    PrintContext context;
    context.screen = this;
    context.pages = m_pages;
    return context;
}

// ---- progress ----

void CreateInvoiceScreen::setStep(std::optional<DocumentGenerationStep> step)
{
    // Remembered as well as shown, so that a progress dialog opened later starts at the current
    // step. Without an open dialog only the value changes.
    m_step = step;
    if (m_progress)
        m_progress->setCurrentStep(step);
}

void CreateInvoiceScreen::showProgressDialog()
{
    // At most one progress dialog at a time. runSave() closes it for the preview and opens it
    // again for the upload.
    if (m_progress)
        return;
    m_progress = new DocumentGenerationDialog(this, m_editor.kind == InvoiceKind::quote, m_step);
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->open();
}

void CreateInvoiceScreen::dismissProgressDialog()
{
    if (!m_progress)
        return;
    // The member is cleared before the dialog closes, so code that runs during the closing finds
    // no dialog to update. The local guarded pointer is used for the remaining calls.
    QPointer<DocumentGenerationDialog> dialog = m_progress;
    m_progress = nullptr;
    dialog->setDismissible(true);
    dialog->close();
}

// ---- the save ----

QCoro::Task<void> CreateInvoiceScreen::save()
{
    // One save at a time, from the press on: the checks and the settings are awaited before
    // the save shows itself as generating, and a second press meanwhile must not start another.
    if (m_saveRunning)
        co_return;
    QPointer<CreateInvoiceScreen> self(this);
    m_saveRunning = true;
    refresh();
    // The exception is held back until the running flag is off again, since the button would
    // otherwise stay disabled. After that it goes on to the caller.
    std::exception_ptr failure;
    try {
        co_await saveOnce();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_saveRunning = false;
        refresh();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> CreateInvoiceScreen::saveOnce()
{
    QPointer<CreateInvoiceScreen> self(this);
    // 1. Nothing without a workspace or regional settings, while a save runs, or while a switch
    // of kind waits for the stored counters.
    const auto workspaceValue = m_container.read(workspace::workspaceProvider).settledValue();
    // The value is empty in two ways: the outer one means that the workspace is not settled, the
    // inner one that there is none. Both have to be ruled out before it is dereferenced twice
    // below.
    if (m_generating || m_pendingKind || !m_editor.region || !workspaceValue || !*workspaceValue)
        co_return;
    // Copies, so that a change of the workspace or the region while the save is waiting does not
    // give one document two sets of values.
    const workspace::AppWorkspace ws = **workspaceValue;
    const shell::RegionConfig region = *m_editor.region;

    // 2–3. A customer and one line at least.
    if (m_editor.clientName.trimmed().isEmpty() || m_editor.collectLineItems().empty()) {
        co_await shell::showMessageDialog(
            this, QStringLiteral("Missing details"),
            QStringLiteral("Add a customer and at least one line item first."));
        co_return;
    }

    // The stored settings, settled: a failed load must not stand in for them.
    std::optional<InvoiceSettings> stored;
    // Only stored in the handler. It is dealt with after the check that the screen still exists,
    // because showing it writes to members.
    std::exception_ptr settingsFailure;
    try {
        stored = co_await state::future(m_container, invoiceSettingsProvider);
    } catch (...) {
        settingsFailure = std::current_exception();
    }
    if (!self)
        co_return;
    if (settingsFailure) {
        m_error = settingsFailure;
        m_stack = shell::currentStackText();
        refresh();
        co_return;
    }
    const InvoiceSettings settings = stored.value_or(InvoiceSettings{});

    // 4. A tax invoice without the business's number.
    const QString label = region.businessNumberLabel;
    // Asked only for an invoice, with tax on, in a region that has a name for such a number, and
    // when the settings hold none. A quote goes on without the question. Declining ends the save
    // before anything has been rendered or written.
    if (m_editor.kind == InvoiceKind::invoice && taxIsOn(region) && !label.isEmpty() &&
        settings.businessNumber.trimmed().isEmpty()) {
        // A local copy, so that the function object lasts through the wait even if the screen that
        // holds the original is closed meanwhile.
        auto ask = m_dialogs.confirmMissingBusinessNumber;
        const bool goOn = co_await ask(this, label);
        if (!self || !goOn)
            co_return;
    }

    // 5–6.
    m_generating = true;
    // Up to here a plain return was enough. From now on the generating state and the progress
    // dialog have to be taken back, so the rest runs inside one handler and ends in the same
    // clean-up on success and on failure.
    m_error = nullptr;
    m_stack.clear();
    refresh();
    setStep(DocumentGenerationStep::rendering);
    showProgressDialog();

    // 7. One failure handler around the rest.
    std::exception_ptr failure;
    QString stack;
    try {
        co_await runSave(ws, region, settings);
    } catch (...) {
        failure = std::current_exception();
        stack = shell::currentStackText();
    }
    if (failure)
        log(QStringLiteral("CreateInvoiceScreen: save failed: ") + shell::errorText(failure));
    // 23.
    if (!self)
        co_return;
    dismissProgressDialog();
    // Null after a success, which leaves the error panel empty. Closing the preview without
    // confirming also returns normally, so it is not shown as an error.
    m_error = failure;
    m_stack = stack;
    m_generating = false;
    setStep(std::nullopt);
    refresh();
}

// Does the work on copies: the arguments come by value, and the editor is read before the first
// wait. Until the preview is confirmed, a closed screen ends the save. Once the upload has started
// the steps run on to the end without the screen, so that no uploaded file is left without its
// row; self then guards only what is drawn.
QCoro::Task<void> CreateInvoiceScreen::runSave(workspace::AppWorkspace ws,
                                               shell::RegionConfig region, InvoiceSettings settings)
{
    QPointer<CreateInvoiceScreen> self(this);
    // A share of its own keeps the memory alive for this run, whatever happens to the screen.
    std::shared_ptr<SaveMemory> memory = m_memory;
    // Refers to the container itself and not to the screen's member, so it can still be used after
    // the screen is gone.
    state::ProviderContainer &container = m_container;
    const std::optional<InvoiceRecord> edited = m_record;
    const bool isQuote = m_editor.kind == InvoiceKind::quote;
    const InvoiceKind kind = m_editor.kind;
    const bool taxOn = taxIsOn(region);

    // 8. Everything the document is made of, read now: the fields may change while it runs.
    const InvoiceTotals totals = m_editor.computeTotals();
    const QString number = m_editor.number.trimmed();
    const QString customer = m_editor.clientName.trimmed();
    const std::vector<InvoiceLineItem> items = m_editor.collectLineItems();
    const InvoiceTemplate layout = m_editor.layout;
    const QString notes = m_editor.notes.trimmed();
    const QDateTime issueDate = m_editor.issueDate;
    const std::optional<QDateTime> dueDate = m_editor.dueDate;
    ClientRecord client;
    client.name = customer;
    client.addressLine1 = m_editor.clientAddressLine1.trimmed();
    client.addressLine2 = m_editor.clientAddressLine2.trimmed();
    client.city = m_editor.clientCity.trimmed();
    client.state = m_editor.clientState.trimmed();
    client.postcode = m_editor.clientPostcode.trimmed();
    client.email = m_editor.clientEmail.trimmed();
    client.businessNumber = m_editor.clientBusinessNumber.trimmed();
    const QString address = m_editor.composeClientAddress();
    const bool inclusive = m_editor.pricesIncludeTax;
    const InvoiceEditorDialogs dialogs = m_dialogs;
    const PageStack pages = m_pages;
    const PrintContext print = printContext();

    const DocumentServices services = documentServicesOf(container);
    std::shared_ptr<workspace::DriveGateway> drive = services.drive;
    std::shared_ptr<workspace::ReferenceListsService> referenceLists =
        container.read(workspace::referenceListsServiceProvider);
    std::shared_ptr<ClientStore> clients = container.read(clientStoreProvider);

    // 9. The logo; a missing one is not a failure.
    std::optional<QByteArray> logo;
    // Becomes true only when a logo is set and could not be fetched. Having no logo in the
    // settings is normal and leaves it false. The dialog after the save uses it to tell the user.
    bool logoMissing = false;
    if (!settings.logoFileId.isEmpty()) {
        std::exception_ptr logoFailure;
        try {
            logo = co_await drive->downloadFile(settings.logoFileId);
        } catch (...) {
            logoFailure = std::current_exception();
        }
        if (logoFailure) {
            logoMissing = true;
            logo.reset();
            log(QStringLiteral("CreateInvoiceScreen: logo download failed for fileId=") +
                settings.logoFileId + QStringLiteral(", generating without it \u2014 ") +
                shell::errorText(logoFailure));
        }
    }

    // 10. The PDF.
    InvoicePdfRequest request;
    request.settings = settings;
    request.layout = layout;
    // Only a quote gets its heading from the settings here; for an invoice the request keeps its
    // own default title.
    if (isQuote)
        request.title = settings.quoteHeading;
    request.taxLabel = region.taxName;
    request.taxEnabled = taxOn;
    request.taxInclusive = inclusive;
    // Taken from the calculated totals and not from the text in the discount field, so the PDF is
    // given the same figure that goes into the row.
    request.requestedDiscount = totals.discount;
    request.currencySymbol = region.currencySymbol;
    request.businessNumberLabel = region.businessNumberLabel;
    const InvoiceStyle &style = settings.style;
    // A colour chosen by the user wins; without one the theme's primary colour is used.
    request.accentColour = style.accentOverride.value_or(services.themePrimaryColour);
    request.backgroundColour = style.background;
    request.headingColour = style.heading;
    request.bodyTextColour = style.bodyText;
    request.tableLineColour = style.tableLine;
    request.logoScale = style.logoScale;
    request.logoPosition = style.logoPosition;
    request.logoBytes = logo;
    // A quote is not a request for payment, so it gets no user name for a payment link.
    request.paymentLinkUserName = isQuote ? QString() : settings.paypalMeUsername;
    request.paymentInstructions = settings.paymentInstructions;
    request.notes = notes;
    request.lineItems = items;
    request.number = number;
    request.date = issueDate.date();
    request.clientName = customer;
    request.clientEmail = client.email;
    request.clientBusinessNumber = client.businessNumber;
    request.clientAddress = address;
    const QByteArray pdf = co_await buildInvoicePdf(std::move(request));

    // 11.
    if (!self)
        co_return;
    // The progress dialog has to go before the preview comes up, as it would otherwise stay open
    // over a decision that the user has to make.
    self->dismissProgressDialog();

    // 12. The preview decides.
    PdfPreviewScreen::Options preview;
    preview.pdf = pdf;
    preview.viewOnly = false;
    preview.title = QStringLiteral("Preview");
    preview.label = (isQuote ? QStringLiteral("quote") : QStringLiteral("invoice")) +
                    QStringLiteral(", template=") + storedName(layout) + QStringLiteral(", logo=") +
                    (logo ? QStringLiteral("true") : QStringLiteral("false")) +
                    QStringLiteral(", discount=") + QString::number(totals.discount);
    auto showPreview = dialogs.preview;
    const std::optional<bool> confirmed = co_await showPreview(pages, preview, print);
    // Closing the preview without an answer and answering no are treated alike. Nothing has been
    // uploaded or written yet and no number is used up, so there is nothing to undo.
    if (!confirmed || !*confirmed)
        co_return;

    // 13–14.
    if (!self)
        co_return;
    self->setStep(DocumentGenerationStep::uploading);
    self->showProgressDialog();

    // 15–16.
    const QString folderName =
        isQuote ? documentfolders::kQuotes : documentfolders::kInvoicesToBeProcessed;
    // Looked up before the upload, so a missing folder stops the save while nothing has been
    // stored yet.
    const std::optional<QString> folder = folderOf(ws, folderName);
    if (!folder)
        throw shell::StateError(folderName + QStringLiteral(" folder not found."));
    // Number INV-0001 for the customer Acme gives "Invoice INV-0001 - Acme.pdf".
    const QString fileName = kindWord(kind) + QLatin1Char(' ') + number + QStringLiteral(" - ") +
                             customer + QStringLiteral(".pdf");
    const std::optional<SaveMemory::Upload> last = memory->lastUpload;
    QString fileId;
    // The name, the folder and the rendering all have to agree. If the upload worked and the row
    // failed, pressing save again without changes uses the same file; a changed customer gives
    // another name and so a new upload.
    if (last && last->name == fileName && last->folderId == *folder && sameRendering(last->pdf, pdf)) {
        fileId = last->fileId;
    } else {
        fileId =
            co_await drive->uploadFile(pdf, fileName, QStringLiteral("application/pdf"), *folder);
        // Known from here on: whatever fails next, a later attempt trashes it once its own row
        // is in.
        memory->earlierFiles.append(fileId);
        memory->lastUpload = SaveMemory::Upload{fileId, fileName, *folder, pdf};
    }

    // 17. The record; a retry keeps the id and creation time of the first attempt.
    if (memory->documentId.isEmpty())
        memory->documentId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!memory->createdAt.isValid())
        memory->createdAt = edited ? edited->createdAt : QDateTime::currentDateTime();
    InvoiceRecord record;
    record.id = memory->documentId;
    record.kind = kind;
    record.number = number;
    // A new document starts as sent. An edit leaves the status alone, as this screen has no field
    // for it.
    record.status = edited ? edited->status : InvoiceStatus::sent;
    record.clientName = customer;
    record.clientAddressLine1 = client.addressLine1;
    record.clientAddressLine2 = client.addressLine2;
    record.clientCity = client.city;
    record.clientState = client.state;
    record.clientPostcode = client.postcode;
    record.clientEmail = client.email;
    record.clientBusinessNumber = client.businessNumber;
    record.issueDate = issueDate;
    // The editor may still hold a due date from before a switch to a quote; it is not stored for
    // one.
    if (!isQuote)
        record.dueDate = dueDate;
    record.subtotal = totals.subtotal;
    record.discountAmount = totals.discount;
    record.taxAmount = totals.tax;
    record.total = totals.total;
    record.notes = notes;
    record.lineItems = items;
    record.templateId = storedName(layout);
    record.processedFileId = fileId;
    record.createdAt = memory->createdAt;
    if (edited) {
        // These two cannot be edited here. They are copied over, because the whole record replaces
        // the row and they would otherwise be lost.
        record.paymentDate = edited->paymentDate;
        record.linkedRowId = edited->linkedRowId;
    }

    // 18. The row. A new document's number is used up first, once: a later failure leaves a
    // gap, never the same number twice.
    if (self)
        self->setStep(DocumentGenerationStep::savingRecord);
    // An optional without a value also differs from any kind, so this covers the first attempt as
    // well as a changed kind.
    if (!edited && memory->counterKind != kind) {
        // The first attempt of this kind (a switch of kind after a failure starts afresh).
        const int stored = isQuote ? settings.nextQuoteNumber : settings.nextInvoiceNumber;
        memory->counterKind = kind;
        memory->counterFrom = stored;
        memory->counterTo = stored + 1;
        memory->counterAdvanced = false;
    }
    if (!edited && !memory->counterAdvanced) {
        const int stored = isQuote ? settings.nextQuoteNumber : settings.nextInvoiceNumber;
        // Still the value this document read: send the one decided then. Anything else is
        // either that write landed (its answer lost) or the counter was set elsewhere since;
        // both are left as they are.
        if (stored == memory->counterFrom) {
            // The settings are written as a whole, so a copy with just the one counter changed is
            // sent. The counter goes up by one whatever number was typed into the field.
            InvoiceSettings advanced = settings;
            if (isQuote)
                advanced.nextQuoteNumber = memory->counterTo;
            else
                advanced.nextInvoiceNumber = memory->counterTo;
            co_await saveInvoiceSettings(*services.properties, ws.referenceListsSpreadsheetId,
                                         advanced);
            // The cached settings still hold the old counter. Dropping them makes the next reader,
            // which may be a retry of this save, load the stored ones.
            container.invalidate(invoiceSettingsProvider);
        }
        // Reached only if the write did not throw. A failed one leaves this false, and the next
        // attempt goes through the comparison above again.
        memory->counterAdvanced = true;
    }
    // The row as it is believed to be in the sheet. The last write of this editor is newer than
    // the record it was opened with, so it comes first. If both are missing the document has no
    // row yet and is appended.
    std::optional<QStringList> opened = memory->storedRow;
    if (!opened && edited)
        opened = edited->storedRow();
    // Takes three cases apart. A new document whose row is found was appended after all and must
    // be updated, not appended again. A row equal to the tried write becomes the new basis. For
    // anything else the old basis stays, so that a row changed elsewhere is not taken for one
    // written here.
    if (memory->triedRow) {
        // An earlier write may have landed although its answer never came back: the row as it
        // is now is what this one replaces when it holds that write.
        const QList<InvoiceRecord> rows = co_await services.repository->readAll(ws.spreadsheetId);
        for (const InvoiceRecord &row : rows)
            if (row.id == record.id) {
                if (!opened || row.storedRow() == *memory->triedRow)
                    opened = row.storedRow();
                break;
            }
    }
    // Noted before the write and cleared only after it. If the call throws, the value stays, and
    // the next attempt knows that it has to look at the sheet first.
    memory->triedRow = record.toRow();
    if (opened)
        co_await services.repository->updateById(ws.spreadsheetId, record, *opened);
    else
        co_await services.repository->append(ws.spreadsheetId, record);
    memory->storedRow = record.toRow();
    memory->triedRow.reset();
    // The row holds the new PDF: the ones before it go. One that could not be trashed stays
    // remembered, for the next attempt (if there is one) to try again.
    QStringList replaced = memory->earlierFiles;
    // A reused upload is in the list too, and the row has just been given that file, so it must
    // not go to the trash.
    replaced.removeAll(fileId);
    memory->earlierFiles = {fileId};
    // The PDF from before the edit is also replaced now. It is left out if it is the current file
    // or is already listed, so that no file is trashed twice in one run.
    if (edited && edited->processedFileId && *edited->processedFileId != fileId &&
        !replaced.contains(*edited->processedFileId))
        replaced.append(*edited->processedFileId);
    // Only done once the row names the new file. The other way round, a failed row write would
    // leave the row pointing to a file in the trash.
    for (const QString &old : replaced) {
        const bool trashed = co_await trashQuietly(drive, old);
        if (!trashed)
            memory->earlierFiles.append(old);
    }
    // Announced as soon as the row is in and not at the very end, so that a failure in the steps
    // below does not hold it back. Such a failure still counts as a failed save, but the next
    // attempt finds storedRow and updates the row instead of adding one.
    shell::wrote(container, shell::Write::invoiceSaved);

    // 19. The customer joins the merchant list.
    co_await referenceLists->addMerchant(ws.referenceListsSpreadsheetId, customer);

    // 20. The client, keeping what is stored where the editor has nothing.
    QList<ClientRecord> saved;
    // The loaded list is used if there is one; otherwise the sheet is read directly. An empty list
    // must not stand in for an unloaded one, since the merge would then have no stored details to
    // keep.
    if (const auto listed = container.read(clientListProvider).settledValue())
        saved = *listed;
    else
        saved = co_await clients->readAll(ws.referenceListsSpreadsheetId);
    // Called without an opened record, so upsert() goes by name alone and overwrites a client of
    // that name or adds a new row. The overwrite covers the entire row, which is why the stored
    // details have to be merged in first.
    co_await clients->upsert(ws.referenceListsSpreadsheetId, mergedClient(client, saved));
    container.invalidate(clientListProvider);

    // 21. The counter was stored with the row.
    if (self)
        self->setStep(DocumentGenerationStep::updatingSettings);

    // 22.
    if (!self)
        co_return;
    self->dismissProgressDialog();
    const QString viewUrl =
        QStringLiteral("https://drive.google.com/file/d/") + fileId + QStringLiteral("/view");
    // Waits until the dialog is closed, and only then is the editor closed. The screen is checked
    // once more afterwards, as it may have gone in the meantime.
    co_await self->savedDialog(pdf, number, viewUrl, logoMissing);
    if (self)
        Q_EMIT self->closeRequested();
}

// ---- dialogs ----

shell::AppDialog *CreateInvoiceScreen::buildSavedDialog(QWidget *context, InvoiceKind kind,
                                                        bool edit, bool logoMissing,
                                                        std::function<void(SavedDialogAction)> act)
{
    const QString title =
        kindWord(kind) + (edit ? QStringLiteral(" updated") : QStringLiteral(" saved"));
    QString message;
    if (edit)
        message = QStringLiteral("Changes saved and the PDF regenerated.");
    else if (kind == InvoiceKind::invoice)
        message = QStringLiteral("Saved to Invoices To Be Processed. It'll show up in your "
                                 "spreadsheet once you mark it as paid \u2014 track it from the "
                                 "Invoices screen until then.");
    else
        message = QStringLiteral("Saved to Quotes. Track it from the Invoices screen, where you "
                                 "can turn it into an invoice once it's accepted.");
    if (logoMissing)
        message += QStringLiteral("\n\nYour logo couldn't be found in Drive, so this one was "
                                  "generated without it \u2014 check Invoicing settings.");
    shell::AppDialog *dialog = shell::buildMessageDialog(context, title, message);
    dialog->setObjectName(QStringLiteral("invoiceSavedDialog"));
    // buildMessageDialog brings an "OK"; this dialog has its own four buttons. A hidden one would
    // come back when the button box lays itself out again, so it goes.
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("OK"))
            delete b;
    // addButton() makes a button that closes the dialog. Its connections to the dialog are removed
    // and the action is connected in their place, so the user can, for example, view the PDF first
    // and then print it.
    auto keepOpen = [dialog, act](const QString &text, SavedDialogAction a) {
        QPushButton *b = dialog->addButton(text, QDialog::Accepted);
        QObject::disconnect(b, &QPushButton::clicked, dialog, nullptr);
        QObject::connect(b, &QPushButton::clicked, b, [act, a] { act(a); });
    };
    keepOpen(QStringLiteral("View PDF"), SavedDialogAction::viewPdf);
    keepOpen(QStringLiteral("Print"), SavedDialogAction::print);
    keepOpen(QStringLiteral("Share"), SavedDialogAction::share);
    // Keeps its connection, so of the four buttons this is the one that ends the dialog.
    dialog->addButton(QStringLiteral("Done"), QDialog::Accepted, true);
    return dialog;
}

QCoro::Task<void> CreateInvoiceScreen::savedDialog(QByteArray pdf, QString number, QString viewUrl,
                                                   bool logoMissing)
{
    QPointer<CreateInvoiceScreen> self(this);
    const QString kind = kindWord(m_editor.kind);
    // Shorter than the name of the uploaded file, as the customer is left out: "Invoice
    // INV-0001.pdf".
    const QString fileName = kind + QLatin1Char(' ') + number + QStringLiteral(".pdf");
    const QString subject = kind + QLatin1Char(' ') + number;
    const InvoiceEditorDialogs dialogs = m_dialogs;
    const PrintContext print = printContext();
    shell::AppDialog *dialog = nullptr;
    // The action function is needed to build the dialog but also has to know the dialog, so it
    // captures this pointer by reference, and the pointer is filled in after the build. The
    // reference stays good because the buttons work only while runDialog() is awaited, and this
    // coroutine's frame lasts that long.
    QPointer<shell::AppDialog> guard;
    std::function<void(SavedDialogAction)> act = [&guard, dialogs, print, pdf, fileName, subject,
                                                  viewUrl](SavedDialogAction a) {
        // Null once the dialog is gone. A failure is then only logged, as there is no window to
        // show it over.
        QWidget *over = guard.data();
        if (a == SavedDialogAction::viewPdf) {
            dialogs.openUrl(viewUrl);
        } else if (a == SavedDialogAction::share) {
            // Caught here because this runs inside a click handler, and Qt does not support
            // exceptions that leave one.
            try {
                PdfFileSaver::savePdf(pdf, fileName, subject);
            } catch (...) {
                const QString text = QStringLiteral("Could not save the PDF: ") +
                                     shell::errorText(std::current_exception());
                log(QStringLiteral("CreateInvoiceScreen: ") + text);
                if (over)
                    dialogs.showFailure(over, text);
            }
        } else if (a == SavedDialogAction::print) {
            // A copy with the saved dialog as its window, so that what printing shows belongs to
            // the dialog in front and not to the editor behind it.
            PrintContext context = print;
            if (over)
                context.screen = over;
            // Started on its own, because a click handler cannot wait for it. The coroutine gets
            // copies of the context, the bytes and the dialogs as arguments, so it can go on after
            // this function has returned and the dialog has been closed.
            shell::launchDetached(
                [](PrintContext c, QByteArray bytes, QString name,
                   InvoiceEditorDialogs d) -> QCoro::Task<void> {
                    std::exception_ptr failure;
                    try {
                        co_await printGeneratedPdf(c, bytes, name);
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    if (failure) {
                        const QString text =
                            QStringLiteral("Could not print: ") + shell::errorText(failure);
                        log(QStringLiteral("CreateInvoiceScreen: ") + text);
                        if (c.screen)
                            d.showFailure(c.screen, text);
                    }
                }(context, pdf, fileName, dialogs),
                QStringLiteral("Editor: print"));
        }
    };
    dialog = buildSavedDialog(this, m_editor.kind, m_record.has_value(), logoMissing, act);
    guard = dialog;
    co_await shell::runDialog(dialog);
}

// Only puts the dialog together; confirmMissingBusinessNumber() shows it and turns the result into
// a yes or no.
shell::AppDialog *CreateInvoiceScreen::buildMissingBusinessNumberDialog(QWidget *context,
                                                                        const QString &label)
{
    shell::AppDialog *dialog =
        new shell::AppDialog(context, QStringLiteral("No ") + label + QStringLiteral(" set"));
    dialog->setObjectName(QStringLiteral("missingBusinessNumberDialog"));
    auto *text = new QLabel(QStringLiteral("Your ") + label +
                                QStringLiteral(" isn't set in Invoicing settings. A tax invoice "
                                               "without one may not meet your tax office's "
                                               "requirements. Add it now, or continue anyway?"),
                            dialog);
    text->setWordWrap(true);
    dialog->body()->addWidget(text);
    dialog->addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Continue anyway"), QDialog::Accepted, true);
    return dialog;
}

QCoro::Task<bool> CreateInvoiceScreen::confirmMissingBusinessNumber(QWidget *context, QString label)
{
    const int result = co_await shell::runDialog(buildMissingBusinessNumberDialog(context, label));
    // Only "Continue anyway" gives Accepted. Cancel gives Rejected and counts as a no, which ends
    // the save.
    co_return result == QDialog::Accepted;
}

// ---- opening ----

QCoro::Task<void> openInvoiceEditor(state::ProviderContainer &container, PageStack pages,
                                    std::optional<InvoiceRecord> record, InvoiceKind kind)
{
    auto *screen = new CreateInvoiceScreen(container, pages, std::move(record), kind);
    PageStack stack = pages;
    // Both the back button and a finished save send closeRequested, so this one connection covers
    // either way out. The lambda has its own copy of the stack, and the connection goes away
    // together with the screen.
    QObject::connect(screen, &CreateInvoiceScreen::closeRequested, screen,
                     [stack] { stack.pop({}); });
    co_await stack.push(screen);
}

} // namespace invoicing
