/*
 * Builds the invoicing settings form, fills it once from the region and the stored settings, and
 * writes it back on Save. Widgets are created a single time in build(); after that, handlers
 * change members and call refresh(), which derives captions, visibility and enabled states from
 * them. Text fields are found by string key, so building, filling, reading back and previewing
 * must agree on the keys. The business number label belongs to the region config, and the rest of
 * the form to the invoice settings. Slow work runs in detached coroutines that check the screen
 * still exists before using it.
 */
#include "invoicing/settings/InvoicingSettingsScreen.h"

#include "ScreenBits.h"
#include "InvoicingSettingsParts.h"

#include "invoicing/settings/AppearanceScreen.h"
#include "invoicing/documents/DocumentActions.h"
#include "invoicing/documents/InvoicePdf.h"
#include "invoicing/settings/InvoiceSettingsProvider.h"
#include "invoicing/documents/PdfPreviewScreen.h"
#include "invoicing/documents/SampleDocument.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/platform/FilePicker.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/WriteRefresh.h>
#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/settings/DriveSettings.h>

#include <QComboBox>
#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace invoicing {

using settingsparts::currentRegion;
using settingsparts::currentWorkspace;
using settingsparts::kBusinessNumber;
using settingsparts::kCustomLabel;
using settingsparts::kPaymentLink;
using settingsparts::log;

namespace {

// These two list entries double as values of m_labelChoice and are compared as text, so the list
// and the comparisons must share the same strings.
const QString kNone = QStringLiteral("None");
const QString kCustom = QStringLiteral("Custom...");

// Fits the picture into a transparent square without distorting it and centres it. A 200 by 100
// image with side 64 is scaled to 64 by 32 and drawn at (0, 16).
QPixmap roundedLogo(const QImage &image, int side)
{
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The rounding belongs to the square, not to the picture, so a wide or tall logo with margins
    // may show no rounded corners.
    clip.addRoundedRect(QRectF(0, 0, side, side), 8, 8);
    p.setClipPath(clip);
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPointF((side - scaled.width()) / 2.0, (side - scaled.height()) / 2.0), scaled);
    return out;
}

} // namespace

const QStringList &businessNumberLabelPresets()
{
    static const QStringList presets = {QStringLiteral("ABN"), QStringLiteral("VAT number"),
                                        QStringLiteral("GST number"),
                                        QStringLiteral("Business number")};
    return presets;
}

// Derives the list entry from a stored label: "" gives None, "VAT number" gives itself, and "Tax
// ID" gives Custom... The comparison is case-sensitive, so "abn" counts as custom.
QString businessNumberLabelChoice(const QString &label)
{
    if (label.isEmpty())
        return kNone;
    if (businessNumberLabelPresets().contains(label))
        return label;
    return kCustom;
}

// Returns nothing rather than zero for text that is not a whole number, so callers can keep the
// stored value. " 12 " gives 12 and "-3" gives -3, while "" and "12.5" give nothing.
std::optional<qint64> wholeNumberField(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    // The pattern sets no limit on length, so twenty nines would match it; the conversion then
    // overflows and reports failure through ok.
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Pads to at least four digits and never cuts: 12 becomes "0012" after the prefix, and 12345 stays
// whole.
QString sampleDocumentNumber(const QString &prefix, qint64 number)
{
    return prefix + QString::number(number).rightJustified(4, QLatin1Char('0'));
}

// ---- the screen ----

InvoicingSettingsScreen::InvoicingSettingsScreen(state::ProviderContainer &container,
                                                 PageStack pages, QWidget *parent)
    : InvoicingSettingsScreen(container, std::move(pages), Dialogs{}, parent)
{
}

// The order matters: missing dialogs get their real versions, build() creates the widgets, and
// only then may listeners, tryFill() and refresh() run, because they use those widgets without
// null checks.
InvoicingSettingsScreen::InvoicingSettingsScreen(state::ProviderContainer &container,
                                                 PageStack pages, Dialogs dialogs, QWidget *parent)
    : QWidget(parent), m_container(container), m_pages(std::move(pages)),
      m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("invoicingSettingsScreen"));
    setAutoFillBackground(true);
    // Callers can supply their own dialogs; an empty one falls back to the real picker or
    // question, so later code calls them without testing.
    if (!m_dialogs.pickLogo)
        m_dialogs.pickLogo = &pickLogoImage;
    if (!m_dialogs.confirmRemoveLogo)
        m_dialogs.confirmRemoveLogo = &InvoicingSettingsScreen::askRemoveLogo;
    build();
    auto changed = [this](const auto &, const auto &) {
        tryFill();
        refresh();
    };
    // Either value can arrive last, so both run the same handler, and tryFill() itself decides
    // whether enough is there.
    state::listenWhileAlive(this, m_container, shell::regionConfigProvider, changed);
    state::listenWhileAlive(this, m_container, invoiceSettingsProvider, changed);
    (void)m_container.read(workspace::workspaceProvider);
    // Covers values that were already loaded before the screen opened.
    tryFill();
    refresh();
}

InvoicingSettingsScreen::~InvoicingSettingsScreen() = default;

// The region must have a real value and not be reloading. The settings only have to be done
// loading, so a load that found nothing also counts as ready. hasValue() is tested first because
// value() is used right after it.
bool InvoicingSettingsScreen::isReady() const
{
    const auto region = m_container.read(shell::regionConfigProvider);
    const auto settings = m_container.read(invoiceSettingsProvider);
    return region.hasValue() && region.value().has_value() && !region.isLoading() &&
           !settings.isLoading();
}

// Gives null for an unknown key; keys must match those passed to makeField exactly.
QLineEdit *InvoicingSettingsScreen::field(const QString &name) const
{
    return m_fields.value(name, nullptr);
}

// Reads a field without surrounding spaces. An unknown key gives an empty string, the same as a
// blank field, so a mistyped key goes unnoticed.
QString InvoicingSettingsScreen::text(const QString &name) const
{
    QLineEdit *f = field(name);
    return f ? f->text().trimmed() : QString();
}

// Creates the whole form once and stores the widgets that refresh() later changes. It sets no
// visibility and puts no text into the fields, so the screen is not presentable until refresh()
// has run.
void InvoicingSettingsScreen::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    bits::titleBar(this, outer, QStringLiteral("Invoicing"), [this] { Q_EMIT backRequested(); });

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // Builds a caption, a line edit and optional help text in one box, and registers the edit
    // under its key. The box is returned so that caption and field can be shown or hidden
    // together.
    auto makeField = [this, content](const QString &key, const QString &label,
                                     const QString &hint = {}, const QString &help = {}) {
        auto *box = new QWidget(content);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        auto *caption = new QLabel(label, box);
        caption->setObjectName(QStringLiteral("caption"));
        v->addWidget(caption);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(key);
        edit->setPlaceholderText(hint);
        caption->setBuddy(edit);
        v->addWidget(edit);
        if (!help.isEmpty())
            v->addWidget(bits::helpText(help, box));
        m_fields.insert(key, edit);
        return box;
    };
    auto add = [column](QWidget *w) { column->addWidget(w); };
    auto pair = [column](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(a, 1);
        row->addWidget(b, 1);
        column->addLayout(row);
    };

    add(bits::helpText(QStringLiteral("These details appear on every invoice you create, and "
                                      "don't need to be re-entered each time."),
                       content));
    add(makeField(QStringLiteral("Business name"), QStringLiteral("Business name")));
    add(makeField(QStringLiteral("Address line 1"), QStringLiteral("Address line 1")));
    add(makeField(QStringLiteral("Address line 2"), QStringLiteral("Address line 2"),
                  QStringLiteral("Optional")));
    add(makeField(QStringLiteral("City"), QStringLiteral("City")));
    pair(makeField(QStringLiteral("State"), QStringLiteral("State")),
         makeField(QStringLiteral("Postcode"), QStringLiteral("Postcode")));
    add(makeField(QStringLiteral("Email"), QStringLiteral("Email")));

    add(bits::helpText(QStringLiteral("Every country calls a business's own tax/registration "
                                      "number something different \u2014 pick yours, or None if "
                                      "it doesn't apply."),
                       content));
    add(new QLabel(QStringLiteral("Business number"), content));
    m_labelList = new QComboBox(content);
    m_labelList->setObjectName(QStringLiteral("businessNumberLabelList"));
    m_labelList->addItem(kNone);
    m_labelList->addItems(businessNumberLabelPresets());
    m_labelList->addItem(kCustom);
    // This signal fires only for a choice made by the user. When refresh() sets the index from
    // code, chooseLabel() is not called again.
    connect(m_labelList, &QComboBox::activated, this,
            [this](int index) { chooseLabel(m_labelList->itemText(index)); });
    add(m_labelList);
    m_customLabelBox = makeField(kCustomLabel, kCustomLabel, QStringLiteral("e.g. Tax ID"));
    add(m_customLabelBox);
    // Must follow makeField, which registers the field. It also fires for text set from code, so
    // filling the form or choosing a preset runs refresh() through here as well.
    connect(field(kCustomLabel), &QLineEdit::textChanged, this, [this] { refresh(); });
    // The caption starts empty because refresh() replaces it with the label typed or chosen above.
    m_businessNumberBox = makeField(kBusinessNumber, QString());
    // Each makeField box has a caption under this same object name, so the search starts at this
    // box and not at the page.
    m_businessNumberLabel = m_businessNumberBox->findChild<QLabel *>(QStringLiteral("caption"));
    add(m_businessNumberBox);

    add(bits::sectionHeading(QStringLiteral("Document headings"), content));
    add(bits::helpText(
        QStringLiteral("What each generated document says at the top \u2014 wording varies by "
                       "country (e.g. \"Tax Invoice\" vs plain \"Invoice\"), so this is yours to "
                       "set."),
        content));
    add(makeField(QStringLiteral("Invoice heading"), QStringLiteral("Invoice heading")));
    add(makeField(QStringLiteral("Quote heading"), QStringLiteral("Quote heading")));
    add(makeField(QStringLiteral("Receipt heading"), QStringLiteral("Receipt heading")));
    add(makeField(QStringLiteral("Default invoice notes"), QStringLiteral("Default invoice notes"),
                  QStringLiteral("e.g. Payment due within 14 days."),
                  QStringLiteral("Prefills a fresh invoice's Notes \u2014 always editable per "
                                 "invoice")));
    pair(makeField(QStringLiteral("Next invoice #"), QStringLiteral("Next invoice #")),
         makeField(QStringLiteral("Next quote #"), QStringLiteral("Next quote #")));
    add(bits::helpText(QStringLiteral("Suggested on a fresh one \u2014 always editable per "
                                      "invoice/quote."),
                       content));
    add(makeField(QStringLiteral("Default payment terms (days)"),
                  QStringLiteral("Default payment terms (days)"), QString(),
                  QStringLiteral("How long after the issue date a fresh invoice's due date "
                                 "defaults to")));
    add(makeField(QStringLiteral("Payment details"), QStringLiteral("Payment details"),
                  QStringLiteral("e.g. bank account/BSB details"),
                  QStringLiteral("Shown on every generated invoice's footer so a customer knows "
                                 "how to pay")));
    add(makeField(kPaymentLink, QStringLiteral("Payment link username (optional)"),
                  QStringLiteral("e.g. yourname"),
                  QStringLiteral("Adds a \"Pay Now\" link and QR code to every generated "
                                 "invoice, pre-filled with that invoice's own total \u2014 never "
                                 "shown on a quote or a paid receipt")));

    // Logo
    add(bits::sectionHeading(QStringLiteral("Logo"), content));
    add(bits::helpText(QStringLiteral("Optional \u2014 shown on generated invoices if you add "
                                      "one."),
                       content));
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        m_logoBox = new QLabel(content);
        m_logoBox->setObjectName(QStringLiteral("logoBox"));
        m_logoBox->setFixedSize(64, 64);
        m_logoBox->setAlignment(Qt::AlignCenter);
        m_logoBox->setAutoFillBackground(true);
        QPalette p = m_logoBox->palette();
        p.setColor(QPalette::Window, shell::appTheme().surfaceContainer);
        m_logoBox->setPalette(p);
        auto *inBox = new QVBoxLayout(m_logoBox);
        inBox->setContentsMargins(0, 0, 0, 0);
        m_logoSpinner = new shell::ProgressSpinner(20, 2, m_logoBox);
        m_logoSpinner->setObjectName(QStringLiteral("logoSpinner"));
        inBox->addWidget(m_logoSpinner, 0, Qt::AlignCenter);
        row->addWidget(m_logoBox, 0, Qt::AlignTop);
        auto *buttons = new QVBoxLayout;
        buttons->setSpacing(8);
        m_logoButton = new QPushButton(content);
        m_logoButton->setObjectName(QStringLiteral("logoButton"));
        shell::setButtonKind(m_logoButton, shell::ButtonKind::Tinted);
        // A slot cannot wait for a coroutine, so the task is handed to launchDetached with a name.
        // The other buttons with slow work do the same.
        connect(m_logoButton, &QPushButton::clicked, this, [this] {
            shell::launchDetached(uploadInvoiceLogo(), QStringLiteral("Invoicing: logo upload"));
        });
        buttons->addWidget(m_logoButton, 0, Qt::AlignLeft);
        m_removeLogo = new QPushButton(QStringLiteral("Remove logo"), content);
        m_removeLogo->setObjectName(QStringLiteral("removeLogo"));
        m_removeLogo->setFlat(true);
        connect(m_removeLogo, &QPushButton::clicked, this, [this] {
            shell::launchDetached(removeInvoiceLogo(), QStringLiteral("Invoicing: logo removal"));
        });
        buttons->addWidget(m_removeLogo, 0, Qt::AlignLeft);
        buttons->addStretch(1);
        row->addLayout(buttons, 1);
        column->addLayout(row);
        // Kept in the layout permanently; showLogo() shows it only in the failed state.
        m_logoBroken = bits::helpText(
            QStringLiteral("Couldn't load this logo \u2014 try removing and re-adding it"),
            content);
        m_logoBroken->setObjectName(QStringLiteral("logoBroken"));
        add(m_logoBroken);
    }

    // Default template
    add(bits::sectionHeading(QStringLiteral("Default template"), content));
    add(bits::helpText(QStringLiteral("Always changeable per invoice \u2014 this just sets what a "
                                      "new one starts as."),
                       content));
    {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(8);
        // This order must match the numeric values of InvoiceTemplate, because refresh() marks a
        // chip as selected by comparing its position with the enum value.
        for (InvoiceTemplate t : {InvoiceTemplate::classic, InvoiceTemplate::modern,
                                  InvoiceTemplate::minimal, InvoiceTemplate::bold}) {
            QString name = storedName(t);
            // Needs a non-empty stored name. Only the caption and the object name get the capital
            // letter; what is saved comes from storedName() again.
            name[0] = name[0].toUpper();
            auto *chip = new shell::SelectableChip(name, false, {}, content);
            chip->setObjectName(QStringLiteral("template") + name);
            // The chip's new state is ignored on purpose of the design: pressing the selected chip
            // again picks the same template, and refresh() keeps it selected.
            chip->setOnChanged([this, t](bool) { chooseTemplate(t); });
            m_chips.append(chip);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        column->addLayout(chips);
    }

    auto *appearance = new QPushButton(QStringLiteral("Customize appearance"), content);
    appearance->setObjectName(QStringLiteral("customizeAppearance"));
    shell::setButtonKind(appearance, shell::ButtonKind::Tinted);
    connect(appearance, &QPushButton::clicked, this, [this] {
        shell::launchDetached(openAppearance(), QStringLiteral("Invoicing: appearance"));
    });
    add(appearance);

    const QList<QPair<QString, QString>> previews = {
        {QStringLiteral("invoice"), QStringLiteral("Preview a sample invoice")},
        {QStringLiteral("quote"), QStringLiteral("Preview a sample quote")},
        {QStringLiteral("receipt"), QStringLiteral("Preview a sample receipt")}};
    for (const auto &[kind, label] : previews) {
        auto *b = new QPushButton(label, content);
        b->setObjectName(QStringLiteral("preview_") + kind);
        // The caption is kept as a property because refresh() overwrites the button text with
        // "Rendering…" and needs the original to put back.
        b->setProperty("label", label);
        shell::setButtonKind(b, shell::ButtonKind::Tinted);
        // The handler holds its own copy, since the list is local to build() and gone by the time
        // of a click.
        const QString k = kind;
        connect(b, &QPushButton::clicked, this, [this, k] {
            shell::launchDetached(previewSampleDocument(k), QStringLiteral("Invoicing: sample"));
        });
        m_previewButtons.append(b);
        add(b);
    }

    m_save = new QPushButton(QStringLiteral("Save"), content);
    m_save->setObjectName(QStringLiteral("save"));
    shell::setButtonKind(m_save, shell::ButtonKind::Gradient);
    connect(m_save, &QPushButton::clicked, this, [this] {
        shell::launchDetached(saveInvoicingSettings(), QStringLiteral("Invoicing: save"));
    });
    add(m_save);
    m_saveSpinner = new shell::ProgressSpinner(24, 2, content);
    m_saveSpinner->setObjectName(QStringLiteral("saveSpinner"));
    column->addSpacing(16);
    column->addWidget(m_saveSpinner, 0, Qt::AlignHCenter);
    // Stays empty until there is an error; showError() clears and refills this layout.
    m_errorBox = new QVBoxLayout;
    column->addLayout(m_errorBox);
    column->addStretch(1);
}

// Fills the form at most once. Providers change again after a save or a logo upload, and filling
// again then would overwrite what the user is typing.
void InvoicingSettingsScreen::tryFill()
{
    if (m_filled || !isReady())
        return;
    const std::optional<shell::RegionConfig> region = currentRegion(m_container);
    const std::optional<InvoiceSettings> stored =
        m_container.read(invoiceSettingsProvider).valueOrNone().value_or(std::nullopt);
    // A workspace that has no stored settings yet starts from the defaults.
    fillFrom(stored.value_or(InvoiceSettings{}), region.value_or(shell::RegionConfig{}));
}

void InvoicingSettingsScreen::fillFrom(const InvoiceSettings &s, const shell::RegionConfig &region)
{
    m_filled = true;
    // All values come from the invoice settings except the last, the label, which comes from the
    // region config. A value added here needs its counterpart in fromFields(), or edits to it are
    // not saved.
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("Business name"), s.businessName},
        {kBusinessNumber, s.businessNumber},
        {QStringLiteral("Address line 1"), s.addressLine1},
        {QStringLiteral("Address line 2"), s.addressLine2},
        {QStringLiteral("City"), s.city},
        {QStringLiteral("State"), s.state},
        {QStringLiteral("Postcode"), s.postcode},
        {QStringLiteral("Email"), s.email},
        {QStringLiteral("Default invoice notes"), s.defaultNotes},
        {QStringLiteral("Next invoice #"), QString::number(s.nextInvoiceNumber)},
        {QStringLiteral("Next quote #"), QString::number(s.nextQuoteNumber)},
        {QStringLiteral("Default payment terms (days)"), QString::number(s.defaultPaymentTermDays)},
        {QStringLiteral("Payment details"), s.paymentInstructions},
        {kPaymentLink, s.paypalMeUsername},
        {QStringLiteral("Invoice heading"), s.invoiceHeading},
        {QStringLiteral("Quote heading"), s.quoteHeading},
        {QStringLiteral("Receipt heading"), s.receiptHeading},
        {kCustomLabel, region.businessNumberLabel},
    };
    for (const auto &[key, value] : values)
        if (QLineEdit *f = field(key))
            f->setText(value);
    m_template = templateFromId(s.templateId);
    // The list choice is not stored but worked out from the label, so a saved label that is no
    // preset reopens as Custom... with its text in the field.
    m_labelChoice = businessNumberLabelChoice(region.businessNumberLabel);
    // An empty id means no logo, and then no download starts.
    m_logoFileId = s.logoFileId;
    if (!m_logoFileId.isEmpty())
        startLogoDownload(m_logoFileId);
}

// Fetches the stored logo in the background and moves the box from loading to loaded or failed.
void InvoicingSettingsScreen::startLogoDownload(QString fileId)
{
    m_logoState = LogoBoxState::loading;
    // Each download remembers its number. If this one is 1 and an upload meanwhile raises the
    // counter to 2, its result no longer matches and is dropped.
    const int load = ++m_logoLoad;
    std::shared_ptr<workspace::DriveGateway> drive =
        m_container.read(workspace::driveGatewayProvider);
    QPointer<InvoicingSettingsScreen> self(this);
    // The lambda captures nothing on purpose: parameters are copied into the coroutine frame,
    // while captures would live in the temporary closure, which is gone before the download
    // finishes.
    shell::launchDetached(
        [](std::shared_ptr<workspace::DriveGateway> d, QString id,
           QPointer<InvoicingSettingsScreen> screen, int which) -> QCoro::Task<void> {
            std::optional<QByteArray> bytes;
            try {
                bytes = co_await d->downloadFile(id);
            } catch (...) {
                // The error is logged and goes no further; bytes stays empty and leads to the
                // failed state below.
                log(QStringLiteral("the logo could not be downloaded: ") +
                    shell::errorText(std::current_exception()));
            }
            // The screen may have been closed during the wait, so the pointer is tested before the
            // counter is read through it.
            if (!screen || screen->m_logoLoad != which)
                co_return;
            // Bytes that arrive but cannot be decoded count as failed too, just like a download
            // error.
            if (bytes && decodeLogoImage(*bytes)) {
                screen->m_logoBytes = *bytes;
                screen->m_logoState = LogoBoxState::loaded;
            } else {
                screen->m_logoBytes.clear();
                screen->m_logoState = LogoBoxState::failed;
            }
            screen->refresh();
            // Sent after the state is final, because a sample preview may be waiting for it and
            // reads the state and bytes next.
            Q_EMIT screen->logoLoadSettled();
        }(drive, std::move(fileId), self, load),
        QStringLiteral("Invoicing: logo download"));
}

void InvoicingSettingsScreen::chooseLabel(const QString &choice)
{
    // Set before the text changes below, since those run refresh() at once, and with the old
    // choice it would move the list back.
    m_labelChoice = choice;
    if (choice == kNone)
        field(kCustomLabel)->clear();
    else if (choice != kCustom)
        field(kCustomLabel)->setText(choice);
    refresh();
}

// Changes only the form; the template is stored when Save is pressed, though previews use it right
// away.
void InvoicingSettingsScreen::chooseTemplate(InvoiceTemplate layout)
{
    m_template = layout;
    refresh();
}

void InvoicingSettingsScreen::showLogo()
{
    const shell::AppTheme &theme = shell::appTheme();
    m_logoSpinner->setVisible(m_logoState == LogoBoxState::loading);
    m_logoBroken->setVisible(m_logoState == LogoBoxState::failed);
    switch (m_logoState) {
    case LogoBoxState::none:
        m_logoBox->setPixmap(shell::makeIcon(shell::IconShape::CircleOutline,
                                             theme.onSurfaceVariant, 28)
                                 .pixmap(28, 28));
        break;
    case LogoBoxState::loading:
        // An empty pixmap clears the old picture so that the spinner stands alone in the box.
        m_logoBox->setPixmap(QPixmap());
        break;
    case LogoBoxState::loaded:
        // Upload and download both test the bytes before setting this state, so decoding is
        // expected to work; if it did not, the previous pixmap would stay. The 64 matches the
        // fixed size of the box.
        if (const std::optional<QImage> image = decodeLogoImage(m_logoBytes))
            m_logoBox->setPixmap(roundedLogo(*image, 64));
        break;
    case LogoBoxState::failed:
        m_logoBox->setPixmap(
            shell::makeIcon(shell::IconShape::Close, theme.error, 28).pixmap(28, 28));
        break;
    }
}

// Rebuilds the error area from m_error on every refresh, so a cleared error disappears and a new
// one replaces the old.
void InvoicingSettingsScreen::showError()
{
    // takeAt() hands over ownership of the layout item but not of its widget, so the two are
    // disposed of separately. The spacing has no widget, only an item.
    while (QLayoutItem *item = m_errorBox->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion waits for the event loop, so the old panel is hidden now; otherwise it
            // could show beside the new one for a moment.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_error) {
        auto *panel = new shell::ErrorPanel(QStringLiteral("Invoicing"), m_error, m_stack);
        panel->setObjectName(QStringLiteral("errorPanel"));
        m_errorBox->addSpacing(16);
        // Adding it to the layout also gives the panel its parent, which then owns it.
        m_errorBox->addWidget(panel);
    }
}

// Brings every changing widget in line with the members. It can be called at any time after
// build() and as often as needed; handlers that change state call it last.
void InvoicingSettingsScreen::refresh()
{
    const bool ready = isReady();
    const QString custom = text(kCustomLabel);
    // A choice missing from the list gives -1 from findText, which is raised to 0, the None entry.
    if (m_labelList->currentText() != m_labelChoice)
        m_labelList->setCurrentIndex(std::max(0, m_labelList->findText(m_labelChoice)));
    m_customLabelBox->setVisible(m_labelChoice == kCustom);
    // Depends on the label text, not on the list: with Custom... chosen and nothing typed, the
    // number field stays hidden until the first letter.
    m_businessNumberBox->setVisible(!custom.isEmpty());
    m_businessNumberLabel->setText(custom);

    const bool hasLogo = !m_logoFileId.isEmpty();
    m_logoButton->setText(m_uploading ? QStringLiteral("Uploading\u2026")
                          : hasLogo   ? QStringLiteral("Change logo")
                                      : QStringLiteral("Add logo"));
    m_logoButton->setEnabled(!m_uploading);
    m_removeLogo->setVisible(hasLogo);
    m_removeLogo->setEnabled(!m_uploading);
    showLogo();

    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(i == static_cast<int>(m_template));
    for (QPushButton *b : m_previewButtons) {
        // One flag covers all three previews, so rendering one relabels and disables the others as
        // well.
        b->setText(m_rendering ? QStringLiteral("Rendering\u2026") : b->property("label").toString());
        b->setEnabled(ready && !m_rendering);
    }
    m_save->setEnabled(ready && !m_saving);
    m_saveSpinner->setVisible(m_saving);
    showError();
}

// Takes the stored settings as its base and overwrites what the form shows, so values without a
// field here, such as the logo id and the style, are carried over unchanged.
InvoiceSettings InvoicingSettingsScreen::fromFields(InvoiceSettings s) const
{
    s.businessName = text(QStringLiteral("Business name"));
    s.businessNumber = text(kBusinessNumber);
    s.addressLine1 = text(QStringLiteral("Address line 1"));
    s.addressLine2 = text(QStringLiteral("Address line 2"));
    s.city = text(QStringLiteral("City"));
    s.state = text(QStringLiteral("State"));
    s.postcode = text(QStringLiteral("Postcode"));
    s.email = text(QStringLiteral("Email"));
    s.defaultNotes = text(QStringLiteral("Default invoice notes"));
    s.paymentInstructions = text(QStringLiteral("Payment details"));
    s.paypalMeUsername = text(kPaymentLink);
    s.invoiceHeading = text(QStringLiteral("Invoice heading"));
    s.quoteHeading = text(QStringLiteral("Quote heading"));
    s.receiptHeading = text(QStringLiteral("Receipt heading"));
    // Text that is not a whole number keeps the stored value. With 12 stored, "abc" saves 12 and
    // "15" saves 15.
    s.nextInvoiceNumber =
        wholeNumberField(text(QStringLiteral("Next invoice #"))).value_or(s.nextInvoiceNumber);
    s.nextQuoteNumber =
        wholeNumberField(text(QStringLiteral("Next quote #"))).value_or(s.nextQuoteNumber);
    s.defaultPaymentTermDays =
        wholeNumberField(text(QStringLiteral("Default payment terms (days)")))
            .value_or(s.defaultPaymentTermDays);
    s.templateId = storedName(m_template);
    return s;
}

// Writes the form to two places, the region config for the label and the invoice settings for the
// rest, then tells readers to reload. Without a workspace or region, or while a save is running,
// it does nothing.
QCoro::Task<void> InvoicingSettingsScreen::saveInvoicingSettings()
{
    const std::optional<workspace::AppWorkspace> ws = currentWorkspace(m_container);
    const auto regionValue = m_container.read(shell::regionConfigProvider);
    const std::optional<shell::RegionConfig> region =
        regionValue.settledValue().value_or(std::nullopt);
    if (!ws || !region || m_saving)
        co_return;
    shell::ScreenGuard guard(this);
    state::ProviderContainer &container = m_container;
    m_saving = true;
    m_error = nullptr;
    m_stack.clear();
    refresh();
    try {
        // A copy with one field changed, so the rest of the region config is written back as it
        // was read.
        shell::RegionConfig newRegion = *region;
        newRegion.businessNumberLabel = text(kCustomLabel);
        // The stored settings as they are now, never defaults standing in for a value still
        // loading; a failed load refuses the save with its error.
        const std::optional<InvoiceSettings> stored =
            co_await state::future(container, invoiceSettingsProvider);
        // fromFields() below reads the widgets, which are gone if the screen closed during the
        // wait. In that case nothing is written.
        if (!guard)
            co_return;
        const InvoiceSettings settings = fromFields(stored.value_or(InvoiceSettings{}));
        std::shared_ptr<workspace::FilePropertyStore> store =
            container.read(workspace::filePropertyStoreProvider);
        workspace::DriveSettings driveSettings(store,
                                               container.read(workspace::driveGatewayProvider));
        // The region goes first; if that write fails, the settings are not written and the error
        // is shown.
        co_await driveSettings.writeRegionConfig(ws->referenceListsSpreadsheetId, newRegion);
        co_await saveInvoiceSettings(*store, ws->referenceListsSpreadsheetId, settings);
        // Both notices come after both writes, so that a reload triggered by them finds the new
        // values. They do not depend on the screen still being open.
        shell::wrote(container, shell::Write::regionSettingsSaved);
        container.invalidate(invoiceSettingsProvider);
        log(QStringLiteral("saved"));
        if (guard)
            shell::showSnackMessage(this, QStringLiteral("Done \u2014 invoicing details saved."));
    } catch (...) {
        log(QStringLiteral("save failed: ") + shell::errorText(std::current_exception()));
        if (guard) {
            m_error = std::current_exception();
            m_stack = shell::currentStackText();
        }
    }
    // Runs after success and failure, so Save becomes usable again for another try.
    if (guard) {
        m_saving = false;
        refresh();
    }
}

QCoro::Task<void> InvoicingSettingsScreen::openAppearance()
{
    co_await openAppearanceScreen(m_container, m_pages);
}

QCoro::Task<void> openInvoicingSettings(state::ProviderContainer &container, PageStack pages)
{
    // Created without a parent and handed to the page stack below. It keeps a reference to the
    // container, which must therefore outlive it.
    auto *screen = new InvoicingSettingsScreen(container, pages);
    PageStack stack = pages;
    // The handler holds its own copy of the stack and is tied to the screen, so the connection
    // ends when the screen is destroyed.
    QObject::connect(screen, &InvoicingSettingsScreen::backRequested, screen,
                     [stack] { stack.pop({}); });
    (void)co_await stack.push(screen);
}

} // namespace invoicing
