/*
 * Lets the user change the look of invoices, with a live preview of a sample document, and stores
 * the result. AppearanceState holds the choices: the setters change it, refresh() writes it to the
 * widgets, and a preview is then rendered from it. Changes that come in bursts, such as typed
 * colours and the slider, wait for a debounce timer, while single choices render at once. Editing
 * begins when region and settings have loaded, and later reloads do not overwrite it. The choices
 * reach the stored settings through save() alone.
 */
#include "invoicing/settings/AppearanceScreen.h"

#include "ScreenBits.h"

#include "invoicing/settings/InvoiceSettingsProvider.h"
#include "invoicing/documents/SampleDocument.h"

#include <intake/photos/ReceiptPageImages.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SelectableChip.h>
#include <shell/widgets/SnackMessage.h>
#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace invoicing {

namespace {

// These labels are also keys: build() hands them to the rows, setColour() picks the field by them
// and colourRow() finds a row by them.
const QString kBackground = QStringLiteral("Background");
const QString kHeading = QStringLiteral("Heading");
const QString kBodyText = QStringLiteral("Body text");
const QString kTableLines = QStringLiteral("Table lines");
const QString kAccent = QStringLiteral("Accent");

// The preview box: A4 (210 x 297) at this width.
constexpr int kPreviewWidth = 300;
// Multiplies before dividing, as 297 / 210 alone would be 1 in whole numbers: 300 * 297 = 89100,
// and 89100 / 210 gives 424.
constexpr int kPreviewHeight = kPreviewWidth * 297 / 210;

// Rebuilds the colour from its three channels, which drops transparency so that none of it gets
// into a stored style.
QColor opaque(const QColor &c)
{
    return QColor(c.red(), c.green(), c.blue());
}

// Turns a name such as bold into Bold, for the chip's text as well as for the end of its object
// name. The empty check keeps name[0] from reaching past the end.
QString chipName(const QString &stored)
{
    QString name = stored;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

} // namespace

// Gives no value for text that is not a colour, which is the normal case while the user is still
// typing.
std::optional<QColor> parseHexColour(const QString &text)
{
    return colourFromText(text);
}

// Copies the stored look into the editable state. The logo's bytes are not part of the settings,
// which hold a file id, so they stay unset here until downloadLogo() brings them.
AppearanceState AppearanceState::fromSettings(const InvoiceSettings &settings)
{
    AppearanceState s;
    const InvoiceStyle &style = settings.style;
    s.background = style.background;
    s.heading = style.heading;
    s.bodyText = style.bodyText;
    s.tableLines = style.tableLine;
    s.accent = style.accentOverride;
    s.logoScale = style.logoScale;
    s.logoPosition = style.logoPosition;
    s.previewTemplate = templateFromId(settings.templateId);
    return s;
}

// The way back to the stored form. The preview template and the logo bytes are left out: the
// template is a choice for this page's preview, so trying another one does not change the one in
// the settings.
InvoiceStyle AppearanceState::style() const
{
    InvoiceStyle style;
    style.background = opaque(background);
    style.heading = opaque(heading);
    style.bodyText = opaque(bodyText);
    style.tableLine = opaque(tableLines);
    // An accent without a value means that the theme is followed, so no override is written.
    if (accent)
        style.accentOverride = opaque(*accent);
    style.logoScale = logoScale;
    style.logoPosition = logoPosition;
    return style;
}

// Fills a sample invoice from the choices being edited, the stored texts and the region. It reads
// no providers itself, so the same arguments give the same request apart from the date.
InvoicePdfRequest appearanceSampleRequest(const AppearanceState &state,
                                          const std::optional<InvoiceSettings> &stored,
                                          const std::optional<shell::RegionConfig> &region,
                                          const QColor &themePrimary)
{
    InvoiceSettings settings = stored.value_or(InvoiceSettings{});
    if (settings.businessName.isEmpty())
        settings.businessName = kSampleBusinessName;

    // Without a region the sample shows GST at 10 percent, added on top of the prices. A region
    // with an empty tax name switches tax off.
    const bool taxEnabled = !region || !region->taxName.isEmpty();
    const QString taxLabel = region ? region->taxName : QStringLiteral("GST");
    // A region rate of 0 is replaced by 10, while a rate of 20 is used as it is.
    const double rate = !region || region->defaultTaxRatePercent == 0
                            ? 10.0
                            : region->defaultTaxRatePercent;
    const bool taxInclusive = region ? region->taxInclusive : false;

    InvoicePdfRequest r;
    // The theme's primary colour stands in when no accent has been chosen, so the preview matches
    // the switch that follows the theme.
    r.accentColour = state.accent.value_or(themePrimary);
    r.backgroundColour = state.background;
    r.bodyTextColour = state.bodyText;
    r.headingColour = state.heading;
    r.tableLineColour = state.tableLines;
    r.logoScale = state.logoScale;
    r.logoPosition = state.logoPosition;
    r.logoBytes = state.logoBytes;
    r.businessNumberLabel = region ? region->businessNumberLabel : QStringLiteral("ABN");
    r.currencySymbol = region ? region->currencySymbol : QStringLiteral("$");
    r.requestedDiscount = 0;
    r.clientAddress = kSampleClientAddress;
    r.clientBusinessNumber.clear();
    r.clientEmail = kSampleClientEmail;
    r.clientName = kSampleClientName;
    r.date = QDate::currentDate();
    r.number = QStringLiteral("INV-0001");
    r.lineItems = sampleDocumentLines(taxEnabled, taxInclusive, rate);
    r.notes = settings.defaultNotes;
    r.paymentInstructions = settings.paymentInstructions;
    r.paymentLinkUserName = settings.paypalMeUsername;
    r.settings = settings;
    r.taxEnabled = taxEnabled;
    r.taxInclusive = taxInclusive;
    r.taxLabel = taxLabel;
    r.layout = state.previewTemplate;
    r.paidStamp = false;
    return r;
}

// Renders the first page to an image. No failure leaves this coroutine as an exception: the result
// is then empty, and runPreview() can rely on getting past its wait.
QCoro::Task<std::optional<QImage>> renderAppearancePreview(InvoicePdfRequest request)
{
    try {
        const QByteArray pdf = co_await buildInvoicePdf(std::move(request));
        // The PDF goes through the same display renderer as receipt pages and comes back as
        // encoded image bytes, which are decoded below.
        const std::optional<intake::ReceiptPageImage> page =
            co_await intake::renderPdfFirstPageForDisplay(pdf);
        if (!page)
            co_return std::nullopt;
        QImage image;
        if (!image.loadFromData(page->displayImageBytes))
            co_return std::nullopt;
        co_return image;
    } catch (...) {
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("Appearance: preview failed: ") +
            shell::errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

// ---- the colour row ----

ColourRow::ColourRow(QString label, QString description, QColor value,
                     std::function<void(QColor)> onChange, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_value(value), m_onChange(std::move(onChange))
{
    // A row does not own the colour being edited. It reports a change through onChange and takes
    // the accepted value back through syncHexField().
    setObjectName(QStringLiteral("colourRow"));
    setProperty("label", m_label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_swatch = new QLabel(this);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setFixedSize(44, 44);
    m_swatch->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter() watches its mouse events.
    m_swatch->installEventFilter(this);
    row->addWidget(m_swatch, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *title = new QLabel(m_label, this);
    title->setFont(shell::fontWithWeight(title->font(), 600));
    column->addWidget(title);
    column->addWidget(bits::helpText(description, this));
    column->addSpacing(4);
    m_hex = new QLineEdit(colourToHex(m_value), this);
    m_hex->setObjectName(QStringLiteral("hex"));
    m_hex->setInputMethodHints(Qt::ImhPreferUppercase);
    // textEdited is sent for the user's own typing and not for setText(), so filling the field
    // from code does not come back as a new change.
    connect(m_hex, &QLineEdit::textEdited, this, &ColourRow::hexFieldChanged);
    column->addWidget(m_hex);
    row->addLayout(column, 1);
    // Comes last, since it needs m_swatch and m_value.
    paintSwatch();
}

void ColourRow::paintSwatch()
{
    QPixmap pixmap(44, 44);
    // The corners around the circle must stay see-through, and a new pixmap has undefined content
    // until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(shell::appTheme().outline, 1.5));
    p.setBrush(m_value);
    p.drawEllipse(QRectF(1, 1, 42, 42));
    p.end();
    m_swatch->setPixmap(pixmap);
}

// Brings the row in line with the state. An equal colour returns early, which leaves a half typed
// text alone when refresh() runs for some other reason.
void ColourRow::syncHexField(const QColor &value)
{
    if (value == m_value)
        return;
    m_value = value;
    paintSwatch();
    const QString hex = colourToHex(value);
    // Compares without regard to the case typed, so a valid lower-case entry is not rewritten
    // under the user's cursor.
    if (m_hex->text().toUpper() != hex)
        m_hex->setText(hex);
}

// m_value is left alone here on purpose of order: onChange updates the screen's state, whose
// refresh() calls syncHexField(), and that sets the value and repaints the swatch. Text that does
// not parse is ignored, and the last good colour stays in force.
void ColourRow::hexFieldChanged(const QString &text)
{
    if (const std::optional<QColor> colour = parseHexColour(text); colour && m_onChange)
        m_onChange(*colour);
}

// The chosen colour is kept in shared memory, so it can still be read after the dialog and its
// picker have been destroyed.
shell::AppDialog *ColourRow::buildPickerDialog(QWidget *context, const QString &title,
                                               const QColor &start, std::shared_ptr<QColor> picked)
{
    auto *dialog = new shell::AppDialog(context, title);
    dialog->setObjectName(QStringLiteral("colourPickerDialog"));
    auto *picker = new QColorDialog(start, dialog);
    picker->setObjectName(QStringLiteral("colourPicker"));
    // QColorDialog is a window by default; this flag makes it an ordinary child that fits into the
    // body of the dialog.
    picker->setWindowFlags(Qt::Widget);
    // The outer dialog has its own Cancel and Done, so the picker's buttons are switched off. A
    // native dialog would be a separate window and could not be embedded.
    picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    *picked = start;
    // Follows each move in the picker, including those the user later cancels, so the value counts
    // only together with an accepted result.
    QObject::connect(picker, &QColorDialog::currentColorChanged, dialog,
                     [picked](const QColor &c) { *picked = c; });
    dialog->body()->addWidget(picker);
    dialog->addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Done"), QDialog::Accepted, true);
    return dialog;
}

QCoro::Task<void> ColourRow::pickColour()
{
    // The row may be destroyed while the dialog is open; nothing of it is touched after the wait
    // until this pointer has been tested.
    QPointer<ColourRow> self(this);
    auto picked = std::make_shared<QColor>(m_value);
    const int result = co_await shell::runDialog(buildPickerDialog(this, m_label, m_value, picked));
    if (!self || result != QDialog::Accepted)
        co_return;
    const QColor colour = *picked;
    if (m_onChange)
        m_onChange(colour);
    // onChange may already have filled the field, but not if the picked colour equals the current
    // one: syncHexField() then returns early, and a leftover half typed text would remain. The
    // pointer is tested again because the callback runs code outside this class.
    if (self)
        m_hex->setText(colourToHex(colour));
}

bool ColourRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_swatch && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The picker waits for the user, so it runs detached and the event handler returns at
        // once.
        shell::launchDetached(pickColour(), QStringLiteral("Appearance: colour picker"));
        // Marks the event as handled, so the label does not get it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the screen ----

AppearanceScreen::AppearanceScreen(state::ProviderContainer &container, AppearanceTimings timings,
                                   QWidget *parent)
    : QWidget(parent), m_container(container), m_timings(timings)
{
    setObjectName(QStringLiteral("appearanceScreen"));
    setAutoFillBackground(true);
    // One shot per start: a running timer that is started again begins anew, so a burst of changes
    // ends in one preview.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(m_timings.previewDebounce);
    connect(&m_debounce, &QTimer::timeout, this, &AppearanceScreen::sampleInvoiceDocument);
    // The widgets must exist before the listeners and refresh() below, which use them without
    // testing for null.
    build();
    // Both providers share this handler because isReady() needs both, and either may be the last
    // to arrive.
    auto changed = [this](const auto &, const auto &) {
        tryInitialise();
        refresh();
    };
    state::listenWhileAlive(this, m_container, shell::regionConfigProvider, changed);
    state::listenWhileAlive(this, m_container, invoiceSettingsProvider, changed);
    (void)m_container.read(workspace::workspaceProvider);
    // Covers values that are there already, for which no change would be reported.
    tryInitialise();
    refresh();
}

AppearanceScreen::~AppearanceScreen()
{
    // Stops a waiting preview. Coroutines already under way are not cancelled; they notice through
    // their own pointer or guard that the screen is gone.
    m_debounce.stop();
}

// True when the first fill may take place. The region must be present and not just loaded, whereas
// settings that settled on nothing stored are fine and lead to the defaults.
bool AppearanceScreen::isReady() const
{
    const auto region = m_container.read(shell::regionConfigProvider);
    const auto settings = m_container.read(invoiceSettingsProvider);
    // The settings must have settled too: the first fill never takes defaults standing in for
    // a value still loading.
    return region.hasValue() && region.value().has_value() && !region.hasError() &&
           !settings.hasError() && !settings.isLoading();
}

// Creates the widgets without their real values, which come from refresh(). The order in which
// rows and chips are appended matters, because refresh() addresses them by index.
void AppearanceScreen::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    bits::titleBar(this, outer, QStringLiteral("Customize Appearance"),
                   [this] { Q_EMIT backRequested(); });

    m_busy = new shell::ProgressSpinner(32, 3, this);
    m_busy->setObjectName(QStringLiteral("screenBusy"));
    // The spinner and the scroll area share the space below the title; refresh() shows one of the
    // two.
    outer->addWidget(m_busy, 1, Qt::AlignCenter);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    m_body = scroll;

    column->addWidget(bits::sectionHeading(QStringLiteral("Preview template"), content));
    {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(8);
        // This order must match the numeric order of the InvoiceTemplate values, as refresh()
        // selects the chip whose index equals the enum value.
        for (InvoiceTemplate t : {InvoiceTemplate::classic, InvoiceTemplate::modern,
                                  InvoiceTemplate::minimal, InvoiceTemplate::bold}) {
            auto *chip = new shell::SelectableChip(chipName(storedName(t)), false, {}, content);
            chip->setObjectName(QStringLiteral("preview") + chipName(storedName(t)));
            // The chip's own on or off value is ignored: clicking the selected chip again sets the
            // same template, and refresh() keeps it selected.
            chip->setOnChanged([this, t](bool) { setPreviewTemplate(t); });
            m_templateChips.append(chip);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        column->addLayout(chips);
    }

    m_preview = new QLabel(content);
    m_preview->setObjectName(QStringLiteral("previewBox"));
    // A fixed size keeps the page from jumping when the picture gives way to the spinner and comes
    // back.
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    auto *inBox = new QVBoxLayout(m_preview);
    m_previewSpinner = new shell::ProgressSpinner(28, 3, m_preview);
    m_previewSpinner->setObjectName(QStringLiteral("previewSpinner"));
    inBox->addWidget(m_previewSpinner, 0, Qt::AlignCenter);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);

    column->addWidget(bits::sectionHeading(QStringLiteral("Colours"), content));
    // Same order as the values list in refresh(): background, heading, body text, table lines. The
    // accent row is added after them and is therefore not among the first four.
    const QList<QPair<QString, QString>> colours = {
        {kBackground, QStringLiteral("The page colour everything sits on")},
        {kHeading, QStringLiteral("Business name and the invoice title")},
        {kBodyText, QStringLiteral("Addresses, line items, notes")},
        {kTableLines, QStringLiteral("Rules and dividers")}};
    for (const auto &[label, description] : colours) {
        const QString name = label;
        // The rows start with an invalid colour, so the first real value differs from it and
        // syncHexField() fills in the swatch and the field.
        auto *row = new ColourRow(name, description, QColor(),
                                  [this, name](QColor c) { setColour(name, c); }, content);
        m_rows.append(row);
        column->addWidget(row);
    }

    m_accentSwitch = new QCheckBox(QStringLiteral("Accent: match app theme"), content);
    m_accentSwitch->setObjectName(QStringLiteral("accentSwitch"));
    connect(m_accentSwitch, &QCheckBox::toggled, this,
            [this](bool on) { setAccentFollowsTheme(on); });
    column->addWidget(m_accentSwitch);
    column->addWidget(bits::helpText(QStringLiteral("Off lets you pick a fixed colour for "
                                                    "bands/highlights/totals instead"),
                                     content));
    m_accentRow = new ColourRow(kAccent, QStringLiteral("Bands, highlights, totals"),
                                shell::appTheme().primary,
                                [this](QColor c) { setColour(kAccent, c); }, content);
    m_rows.append(m_accentRow);
    column->addWidget(m_accentRow);

    column->addWidget(bits::sectionHeading(QStringLiteral("Logo"), content));
    column->addWidget(bits::helpText(
        QStringLiteral("Only visible once you've added a logo in Invoicing settings."), content));
    m_size = new QLabel(content);
    m_size->setObjectName(QStringLiteral("sizeText"));
    column->addWidget(m_size);
    m_slider = new QSlider(Qt::Horizontal, content);
    m_slider->setObjectName(QStringLiteral("logoScale"));
    m_slider->setRange(5, 20); // 0.5 … 2.0 in steps of 0.1
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    // The slider works in whole steps, so tenths are turned into the scale here: position 13 means
    // 1.3.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) { setLogoScale(v / 10.0); });
    column->addWidget(m_slider);
    column->addWidget(new QLabel(QStringLiteral("Position"), content));
    {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(8);
        // As with the templates, the order has to follow the values of LogoPosition.
        const QList<QPair<LogoPosition, QString>> positions = {
            {LogoPosition::left, QStringLiteral("Left")},
            {LogoPosition::center, QStringLiteral("Center")},
            {LogoPosition::right, QStringLiteral("Right")}};
        for (const auto &[position, label] : positions) {
            const LogoPosition p = position;
            auto *chip = new shell::SelectableChip(label, false, {}, content);
            chip->setObjectName(QStringLiteral("position") + label);
            chip->setOnChanged([this, p](bool) { setLogoPosition(p); });
            m_positionChips.append(chip);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        column->addLayout(chips);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *reset = new QPushButton(QStringLiteral("Reset to defaults"), content);
    reset->setObjectName(QStringLiteral("reset"));
    shell::setButtonKind(reset, shell::ButtonKind::Tinted);
    connect(reset, &QPushButton::clicked, this, &AppearanceScreen::resetToDefaults);
    buttons->addWidget(reset, 1);
    m_save = new QPushButton(QStringLiteral("Save"), content);
    m_save->setObjectName(QStringLiteral("save"));
    shell::setButtonKind(m_save, shell::ButtonKind::Gradient);
    connect(m_save, &QPushButton::clicked, this, [this] {
        shell::launchDetached(save(), QStringLiteral("Appearance: save"));
    });
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
    column->addStretch(1);
}

// Looks a row up by the label property that its constructor stored; an unknown label gives null.
ColourRow *AppearanceScreen::colourRow(const QString &label) const
{
    for (ColourRow *row : m_rows)
        if (row->property("label").toString() == label)
            return row;
    return nullptr;
}

QString AppearanceScreen::sizeText() const
{
    // Rounds before printing, so a product that falls slightly off a whole number still reads
    // cleanly: a scale of 1.3 shows as 130%.
    return QStringLiteral("Size \u2014 %1%").arg(std::lround(m_state.logoScale * 100));
}

// Fills the state from the stored settings the first time both providers are ready. After that it
// does nothing, so a reload, such as the one save() causes, does not wipe out changes being made.
void AppearanceScreen::tryInitialise()
{
    if (m_initialised || !isReady())
        return;
    const std::optional<InvoiceSettings> stored =
        m_container.read(invoiceSettingsProvider).valueOrNone().value_or(std::nullopt);
    m_state = AppearanceState::fromSettings(stored.value_or(InvoiceSettings{}));
    m_initialised = true;
    // The download runs alongside the first preview; when the bytes arrive, downloadLogo() renders
    // again with the logo in place.
    if (stored && !stored->logoFileId.isEmpty())
        shell::launchDetached(downloadLogo(stored->logoFileId),
                              QStringLiteral("Appearance: logo download"));
    QPointer<AppearanceScreen> self(this);
    // Puts the first preview off until control is back in the event loop, so the constructor has
    // finished and its caller can connect to previewChanged first.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->sampleInvoiceDocument();
    });
}

QCoro::Task<void> AppearanceScreen::downloadLogo(QString fileId)
{
    QPointer<AppearanceScreen> self(this);
    // Held in a local shared pointer, so the gateway lives until the download ends even if the
    // screen or the provider's value goes away.
    std::shared_ptr<workspace::DriveGateway> drive =
        m_container.read(workspace::driveGatewayProvider);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await drive->downloadFile(fileId);
    } catch (...) {
        // The preview simply has no logo.
        shell::DiagnosticsLog::instance().append(QStringLiteral("Appearance: logo download "
                                                                "failed: ") +
                                                 shell::errorText(std::current_exception()));
    }
    // After a failed download there is nothing new to show, so no further preview is started.
    if (!self || !bytes)
        co_return;
    m_state.logoBytes = *bytes;
    sampleInvoiceDocument();
}

// Writes the state to the widgets and changes none of it, so it can be called after any change and
// as often as needed.
void AppearanceScreen::refresh()
{
    const bool ready = m_initialised;
    m_busy->setVisible(!ready);
    m_body->setVisible(ready);
    // Until the first fill the state holds defaults, which must not appear as if they were the
    // user's choices.
    if (!ready)
        return;
    for (int i = 0; i < m_templateChips.size(); ++i)
        m_templateChips[i]->setSelected(i == static_cast<int>(m_state.previewTemplate));
    const QList<QColor> values = {m_state.background, m_state.heading, m_state.bodyText,
                                  m_state.tableLines};
    for (int i = 0; i < 4; ++i)
        m_rows[i]->syncHexField(values[i]);
    {
        // Without the block, setChecked() would send toggled and so call setAccentFollowsTheme(),
        // which on switching off replaces the chosen accent by the theme's primary colour.
        const QSignalBlocker block(m_accentSwitch);
        m_accentSwitch->setChecked(!m_state.accent.has_value());
    }
    m_accentRow->setVisible(m_state.accent.has_value());
    if (m_state.accent)
        m_accentRow->syncHexField(*m_state.accent);
    m_size->setText(sizeText());
    {
        // The same precaution for the slider: setting its position must not count as a move by the
        // user and schedule another preview.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(int(std::lround(m_state.logoScale * 10)));
    }
    // Cuts off the leading words, so the tooltip reads just 130%.
    m_slider->setToolTip(sizeText().mid(QStringLiteral("Size \u2014 ").size()));
    for (int i = 0; i < m_positionChips.size(); ++i)
        m_positionChips[i]->setSelected(i == static_cast<int>(m_state.logoPosition));
    // While a newer preview is being rendered the earlier picture is taken down, so it is not
    // mistaken for the current choices.
    if (m_previewImage && !m_previewRunning) {
        m_previewSpinner->hide();
        m_preview->setPixmap(QPixmap::fromImage(m_previewImage->scaled(
            m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_preview->setPixmap(QPixmap());
        m_previewSpinner->show();
    }
    m_save->setText(m_saving ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    m_save->setEnabled(!m_saving);
}

void AppearanceScreen::setColour(const QString &label, QColor colour)
{
    if (label == kBackground)
        m_state.background = colour;
    else if (label == kHeading)
        m_state.heading = colour;
    else if (label == kBodyText)
        m_state.bodyText = colour;
    else if (label == kTableLines)
        m_state.tableLines = colour;
    else if (label == kAccent)
        m_state.accent = colour;
    refresh();
    // Debounced, because typing in a hex field can bring several valid colours in quick
    // succession.
    scheduleAppearancePreview();
}

void AppearanceScreen::setAccentFollowsTheme(bool follows)
{
    if (follows)
        m_state.accent.reset();
    else
        m_state.accent = shell::appTheme().primary;
    refresh();
    sampleInvoiceDocument();
}

void AppearanceScreen::setLogoScale(double scale)
{
    // Rounds to tenths and then limits to the slider's range: 1.26 becomes 1.3, 2.4 becomes 2.0
    // and 0.3 becomes 0.5.
    m_state.logoScale = std::clamp(std::round(scale * 10) / 10, 0.5, 2.0);
    refresh();
    scheduleAppearancePreview();
}

void AppearanceScreen::setLogoPosition(LogoPosition position)
{
    m_state.logoPosition = position;
    refresh();
    sampleInvoiceDocument();
}

void AppearanceScreen::setPreviewTemplate(InvoiceTemplate layout)
{
    m_state.previewTemplate = layout;
    refresh();
    sampleInvoiceDocument();
}

void AppearanceScreen::scheduleAppearancePreview()
{
    m_debounce.start(); // restarts a pending one
}

// Starts a preview of the current state at once. Both the debounce timer and the direct callers
// end up here.
void AppearanceScreen::sampleInvoiceDocument()
{
    // A waiting timer would render the same state a second time, since this request already
    // includes the change it was started for.
    m_debounce.stop();
    const std::optional<InvoiceSettings> settings =
        m_container.read(invoiceSettingsProvider).valueOrNone().value_or(std::nullopt);
    const std::optional<shell::RegionConfig> region =
        m_container.read(shell::regionConfigProvider).valueOrNone().value_or(std::nullopt);
    InvoicePdfRequest request =
        appearanceSampleRequest(m_state, settings, region, shell::appTheme().primary);
    // A copy is kept before the request is moved into the coroutine.
    m_lastRequest = request;
    ++m_previewsStarted;
    // Numbers the previews so that runPreview() can tell whether a later one has been started
    // since.
    const int generation = ++m_generation;
    m_previewRunning = true;
    // Runs after m_previewRunning is set, which is what brings up the spinner.
    refresh();
    shell::launchDetached(runPreview(std::move(request), generation),
                          QStringLiteral("Appearance: preview"));
}

QCoro::Task<void> AppearanceScreen::runPreview(InvoicePdfRequest request, int generation)
{
    // The pointer is tested before m_generation is read, as the members are gone if the screen was
    // closed. If preview 4 ends after 5 has started, 4 returns without a change and the spinner
    // stays up for 5.
    QPointer<AppearanceScreen> self(this);
    const std::optional<QImage> image = co_await renderAppearancePreview(std::move(request));
    // Only the most recent preview is shown; an older one finishing late is dropped.
    if (!self || generation != m_generation)
        co_return;
    m_previewRunning = false;
    m_previewImage = image;
    refresh();
    Q_EMIT previewChanged();
}

// Puts the look back to its defaults on screen; the stored settings stay as they are until Save.
// The template shown and the downloaded logo are carried over, since neither belongs to the saved
// style and the logo would otherwise have to be fetched again.
void AppearanceScreen::resetToDefaults()
{
    const InvoiceTemplate layout = m_state.previewTemplate;
    const std::optional<QByteArray> logo = m_state.logoBytes;
    m_state = AppearanceState{};
    m_state.previewTemplate = layout;
    m_state.logoBytes = logo;
    refresh();
    sampleInvoiceDocument();
}

// Does nothing if the workspace has not settled or a save is already running, so a second call
// cannot write in parallel.
QCoro::Task<void> AppearanceScreen::save()
{
    const std::optional<workspace::AppWorkspace> ws =
        m_container.read(workspace::workspaceProvider).settledValue().value_or(std::nullopt);
    if (!ws || m_saving)
        co_return;
    shell::ScreenGuard guard(this);
    // A local reference, because this object may be destroyed during the waits while the write
    // still has to be completed and the provider invalidated.
    state::ProviderContainer &container = m_container;
    // Taken before the first wait: changes made while saving stay on screen but are not part of
    // this save.
    const InvoiceStyle style = m_state.style();
    m_saving = true;
    refresh();
    // Carries the message out of the handler, because co_await is not allowed inside a catch block
    // and the dialog has to be awaited.
    std::optional<QString> failure;
    try {
        // Only the style changes: the rest comes from the settled stored settings, never from
        // defaults standing in while they load; a failed load refuses the save.
        const std::optional<InvoiceSettings> stored =
            co_await state::future(container, invoiceSettingsProvider);
        InvoiceSettings settings = stored.value_or(InvoiceSettings{});
        settings.style = style;
        co_await saveInvoiceSettings(*container.read(workspace::filePropertyStoreProvider),
                                     ws->referenceListsSpreadsheetId, settings);
        // Makes readers of the settings load them again. It runs even if the screen has been
        // closed, since the write has happened all the same.
        container.invalidate(invoiceSettingsProvider);
        if (guard)
            shell::showSnackMessage(this, QStringLiteral("Done \u2014 appearance saved."));
    } catch (...) {
        // The error is logged whether or not the screen still exists; the message for the dialog
        // is prepared only if it does.
        const QString text = shell::errorText(std::current_exception());
        shell::DiagnosticsLog::instance().append(QStringLiteral("Appearance: save failed: ") +
                                                 text);
        if (guard)
            failure = QStringLiteral("Could not save: ") + text;
    }
    if (failure && guard)
        co_await shell::showMessageDialog(this, QStringLiteral("Save failed"), *failure);
    // Reached after success and after failure alike. Following a failure the button stays disabled
    // until the dialog has been closed.
    if (guard) {
        m_saving = false;
        refresh();
    }
}

// Builds the screen and gives it to the page stack. Going back pops it through a copy of the stack
// held by the closure, with the screen as context.
QCoro::Task<void> openAppearanceScreen(state::ProviderContainer &container, PageStack pages)
{
    auto *screen = new AppearanceScreen(container);
    PageStack stack = pages;
    QObject::connect(screen, &AppearanceScreen::backRequested, screen,
                     [stack] { stack.pop({}); });
    (void)co_await stack.push(screen);
}

} // namespace invoicing
