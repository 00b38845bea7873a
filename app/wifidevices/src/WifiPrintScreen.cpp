/*
 * Lets the user pick a network printer, or type an address, and sends it one PDF over IPP.
 * Discovery results and job events change the member state, and render() then turns that state
 * into widgets, so a change has to be followed by a render() call to be seen. A job runs from
 * printTo() through runPrint(), which passes the events back to the screen and emits accepted()
 * once they have ended. WifiPrintLauncher wraps the screen for callers: it pushes it through a
 * PageNavigation and turns the popped value into an answer.
 */
#include "wifidevices/WifiPrintScreen.h"

#include "ScreenBits.h"

#include <devices/DeviceLog.h>
#include <devices/IppClient.h>
#include <devices/PrintJob.h>
#include <shell/Async.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/ProgressSpinner.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace wifidevices {

namespace {

void log(const QString &line)
{
    devices::deviceLog(QStringLiteral("WiFi print: ") + line);
}

// One printer of the list: its name, and its address (with a note when it may take no PDF).
QPushButton *printerEntry(const devices::DiscoveredPrinter &printer)
{
    // Built without a parent; render() puts it under m_list, which then owns it.
    auto *entry = new QPushButton;
    entry->setObjectName(QStringLiteral("printerEntry"));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setAccessibleName(printer.name);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(12, 10, 12, 10);
    auto *icon = new QLabel;
    // A printer; the style's computer stands in without the icon font.
    const QIcon printerIcon =
        shell::namedIcon(QStringLiteral("print"), entry->palette().color(QPalette::ButtonText));
    icon->setObjectName(QStringLiteral("printerIcon"));
    // Records which icon is in use; an empty value means the fallback was drawn.
    icon->setProperty("namedIcon", printerIcon.isNull() ? QString() : QStringLiteral("print"));
    icon->setPixmap((printerIcon.isNull() ? entry->style()->standardIcon(QStyle::SP_ComputerIcon)
                                          : printerIcon)
                        .pixmap(24, 24));
    icon->setMinimumWidth(28);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(printer.name);
    title->setObjectName(QStringLiteral("printerName"));
    title->setFont(shell::fontWithWeight(title->font(), 600));
    QString where = QStringLiteral("%1:%2").arg(printer.host).arg(printer.port);
    // The note is a hint and no block: the entry stays clickable, and printTo() doesn't look at
    // acceptsPdf.
    if (!printer.acceptsPdf)
        where += kMayNotSupportPdf;
    auto *subtitle = new QLabel(where);
    subtitle->setObjectName(QStringLiteral("printerAddress"));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // A QPushButton takes its size hint from its own text and icon, both empty here, and not from
    // the layout inside it. Without a minimum height the two lines of text would be squeezed.
    entry->setMinimumHeight(60);
    return entry;
}

// Walks the job's event stream to its end and passes each event to apply. Parameters are taken by
// value because the coroutine's frame outlives the caller's variables. The screen can be deleted
// during any co_await, so self is checked again after each one before it is used.
QCoro::Task<void> runPrint(QPointer<WifiPrintScreen> self, devices::IppClient client,
                           QByteArray pdf, QString documentName, QString printerName,
                           std::function<void(const devices::PrintJobEvent &)> apply)
{
    bool accepted = false;
    auto events = devices::submitPrintJob(std::move(client), std::move(pdf), std::move(documentName));
    auto it = co_await events.begin();
    while (it != events.end()) {
        // Gone: stop listening; the job goes no further.
        if (!self)
            co_return;
        // Copied out, so the event doesn't depend on the iterator, which moves on below.
        const devices::PrintJobEvent event = *it;
        if (event.kind == devices::PrintJobEvent::Kind::Accepted)
            accepted = true;
        apply(event);
        co_await ++it;
    }
    // Emitted after the stream has ended and not at the Accepted event: a receiver may close the
    // screen, and by then nothing here needs it any more.
    if (accepted && self) {
        log(QStringLiteral("job accepted by ") + printerName);
        Q_EMIT self->accepted();
    }
}

} // namespace

// The page size is ignored, as the PDF is already laid out. QByteArray shares its data, so neither
// the capture nor a call copies the bytes.
PdfLayoutCallback pdfBytesLayoutCallback(QByteArray pdf)
{
    return [pdf](QSizeF) { return pdf; };
}

// Builds both views once; later changes go through render(). The order in which they join m_views
// matters, because render() picks them by index: 0 is the printer list, 1 the sending view.
WifiPrintScreen::WifiPrintScreen(QByteArray pdf, QString documentName,
                                 WifiPrintScreenOptions options, QWidget *parent)
    : QWidget(parent), m_pdf(std::move(pdf)), m_documentName(std::move(documentName)),
      m_options(std::move(options))
{
    setObjectName(QStringLiteral("wifiPrintScreen"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QToolButton *back = nullptr;
    column->addWidget(titleBar(kWifiPrintTitle, &back, nullptr));
    connect(back, &QToolButton::clicked, this, &WifiPrintScreen::backRequested);

    auto *body = new QWidget;
    m_views = new QStackedLayout(body);
    column->addWidget(body, 1);

    // The printer list.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("printerList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *items = new QVBoxLayout(content);
    items->setContentsMargins(16, 16, 16, 16);
    items->setSpacing(0);
    auto *searchRow = new QHBoxLayout;
    auto *searching = new QLabel(kSearchingForPrinters);
    searching->setWordWrap(true);
    searching->setFont(shell::fontWithWeight(searching->font(), 500));
    searchRow->addWidget(searching, 1);
    auto *again = new QToolButton;
    again->setObjectName(QStringLiteral("searchAgain"));
    again->setText(QStringLiteral("Search again"));
    again->setIcon(shell::makeIcon(shell::IconShape::Refresh, shell::appTheme().primary, 18));
    again->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    again->setAutoRaise(true);
    connect(again, &QToolButton::clicked, this, [this] { startDiscovery(); });
    searchRow->addWidget(again);
    items->addLayout(searchRow);
    const QString alert = QStringLiteral("QLabel { color: %1; padding-top: 8px; }")
                              .arg(shell::appTheme().error.name());
    // Two separate labels, because the errors have separate lives: a new search clears
    // m_searchError but leaves m_printError, which stays until the next job starts.
    m_printErrorLabel = new QLabel;
    m_printErrorLabel->setObjectName(QStringLiteral("printError"));
    m_printErrorLabel->setWordWrap(true);
    m_printErrorLabel->setStyleSheet(alert);
    items->addWidget(m_printErrorLabel);
    m_searchErrorLabel = new QLabel;
    m_searchErrorLabel->setObjectName(QStringLiteral("searchError"));
    m_searchErrorLabel->setWordWrap(true);
    m_searchErrorLabel->setStyleSheet(alert);
    items->addWidget(m_searchErrorLabel);
    items->addSpacing(12);
    m_searching = new shell::ProgressSpinner(28);
    m_searching->setObjectName(QStringLiteral("searchingSpinner"));
    m_searching->setContentsMargins(0, 24, 0, 24);
    items->addWidget(m_searching, 0, Qt::AlignHCenter);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    items->addWidget(m_list);
    items->addSpacing(20);

    m_addressToggle = new QToolButton;
    m_addressToggle->setObjectName(QStringLiteral("addressToggle"));
    m_addressToggle->setText(QStringLiteral("Can't see your printer? Enter its address"));
    m_addressToggle->setCheckable(true);
    m_addressToggle->setAutoRaise(true);
    m_addressToggle->setArrowType(Qt::RightArrow);
    m_addressToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    items->addWidget(m_addressToggle);
    m_addressSection = new QWidget;
    m_addressSection->setObjectName(QStringLiteral("addressSection"));
    auto *address = new QVBoxLayout(m_addressSection);
    address->setContentsMargins(0, 8, 0, 8);
    address->setSpacing(0);
    address->addWidget(new QLabel(QStringLiteral("Printer IP address")));
    m_host = new QLineEdit;
    m_host->setObjectName(QStringLiteral("printerHost"));
    m_host->setPlaceholderText(QStringLiteral("Printer IP address"));
    m_host->setAccessibleName(QStringLiteral("Printer IP address"));
    address->addWidget(m_host);
    address->addSpacing(12);
    address->addWidget(new QLabel(QStringLiteral("Port")));
    // 631 is the standard IPP port.
    m_port = new QLineEdit(QStringLiteral("631"));
    m_port->setObjectName(QStringLiteral("printerPort"));
    m_port->setPlaceholderText(QStringLiteral("Port"));
    m_port->setAccessibleName(QStringLiteral("Port"));
    // This only asks an on-screen keyboard for digits and doesn't restrict what can be typed, so
    // printManualAddress() still has to check the text.
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    address->addWidget(m_port);
    address->addSpacing(12);
    auto *print = new QPushButton(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("printAddress"));
    print->setDefault(true);
    shell::setButtonKind(print, shell::ButtonKind::Gradient);
    connect(print, &QPushButton::clicked, this, [this] { printManualAddress(); });
    address->addWidget(print, 0, Qt::AlignRight);
    address->addSpacing(8);
    // Starts hidden to match the unchecked toggle and its right-pointing arrow; from here on the
    // toggled signal keeps arrow and section in step.
    m_addressSection->hide();
    connect(m_addressToggle, &QToolButton::toggled, this, [this](bool open) {
        m_addressToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_addressSection->setVisible(open);
    });
    items->addWidget(m_addressSection);
    items->addStretch(1);
    scroll->setWidget(content);
    m_views->addWidget(scroll);

    // Sending.
    auto *sending = new QWidget;
    sending->setObjectName(QStringLiteral("sendingView"));
    auto *sendingColumn = new QVBoxLayout(sending);
    sendingColumn->setContentsMargins(24, 24, 24, 24);
    sendingColumn->addStretch(1);
    sendingColumn->addWidget(new shell::ProgressSpinner(36, 3), 0, Qt::AlignHCenter);
    sendingColumn->addSpacing(16);
    m_statusLabel = new QLabel;
    m_statusLabel->setObjectName(QStringLiteral("printStatus"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setWordWrap(true);
    sendingColumn->addWidget(m_statusLabel);
    sendingColumn->addStretch(1);
    m_views->addWidget(sending);

    // Must come last: render() uses the labels, the spinner, the list and both views, without null
    // checks.
    render();
}

// m_discovery is null if the screen was never shown, since the first search starts in showEvent().
WifiPrintScreen::~WifiPrintScreen()
{
    if (m_discovery)
        m_discovery->cancel();
}

// The first search waits until the screen is really shown. A widget gets a show event each time it
// reappears, for instance after a page above it closes, and m_started keeps that from throwing
// away the printers already found.
void WifiPrintScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    startDiscovery();
}

// Starts a search from nothing, for the first show and for "Search again". The old search is
// cancelled and destroyed first, which also drops its connections, so no late result of it can
// land in the new list.
void WifiPrintScreen::startDiscovery()
{
    if (m_discovery) {
        m_discovery->cancel();
        m_discovery.reset();
    }
    m_printers.clear();
    m_searchError.reset();
    render();
    m_discovery = std::make_unique<devices::PrinterDiscovery>(m_options.discovery);
    if (m_options.interfaces)
        m_discovery->run().setInterfaceLister(m_options.interfaces);
    // Connected before the search starts, so that a signal sent during the start isn't missed.
    connect(m_discovery.get(), &devices::PrinterDiscovery::printersChanged, this,
            [this](const QList<devices::DiscoveredPrinter> &printers) {
                // The signal brings a whole list, so it replaces the old one and isn't merged into
                // it.
                m_printers = printers;
                render();
            });
    connect(m_discovery.get(), &devices::PrinterDiscovery::failed, this,
            [this](const QString &error) {
                m_searchError = QStringLiteral("Could not search for printers: ") + error;
                render();
            });
    // A startSearch given in the options takes the place of start(); it receives the search with
    // its signals already connected.
    if (m_options.startSearch)
        m_options.startSearch(*m_discovery);
    else
        m_discovery->start();
}

// Sends the PDF to one printer and shows the progress. m_sending is set before the first co_await,
// so a quick second click already finds it set. A failure clears it and brings the list back;
// after acceptance it stays set, and the status remains in view until whoever receives accepted()
// closes the screen.
QCoro::Task<void> WifiPrintScreen::printTo(devices::DiscoveredPrinter printer)
{
    // One job at a time: the list is hidden while sending, and a second call waits for nothing.
    if (m_sending)
        co_return;
    const QString name = printer.name;
    m_sending = true;
    m_printError.reset();
    m_status = QStringLiteral("Contacting %1…").arg(name);
    render();
    log(QStringLiteral("printing \"%1\" on %2").arg(m_documentName, printer.printerUri()));
    QPointer<WifiPrintScreen> self(this);
    // Holds a QPointer and no bare this, since the job's events may arrive after the screen has
    // been deleted.
    std::function<void(const devices::PrintJobEvent &)> apply =
        [self, name](const devices::PrintJobEvent &event) {
            if (!self)
                return;
            switch (event.kind) {
            case devices::PrintJobEvent::Kind::Sending:
                self->m_status = QStringLiteral("Sending to %1…").arg(name);
                break;
            case devices::PrintJobEvent::Kind::Accepted:
                self->m_status = QStringLiteral("Job accepted by %1").arg(name);
                break;
            // Nothing to draw: the "Job accepted by" text stays as it is.
            case devices::PrintJobEvent::Kind::Completed:
                return;
            case devices::PrintJobEvent::Kind::Failed:
                // With m_sending cleared, render() goes back to view 0, where the error shows
                // above the printers and another try is possible.
                self->m_sending = false;
                self->m_status.reset();
                self->m_printError =
                    QStringLiteral("Couldn't print to %1: %2").arg(name, event.errorText());
                log(*self->m_printError);
                break;
            }
            self->render();
        };
    devices::IppClient client(printer.printerUri(), m_options.ipp);
    // m_pdf and m_documentName are passed as copies and not moved, because a second try after a
    // failure needs them again.
    auto running = runPrint(self, std::move(client), m_pdf, m_documentName, name, apply);
    co_await std::move(running);
}

// Prints to the typed address without any discovery. An empty host or a port that isn't a number
// ends the call with nothing sent.
void WifiPrintScreen::printManualAddress()
{
    const QString host = m_host->text().trimmed();
    QString portText = m_port->text();
    // Removes white space inside the number too, so a pasted " 6 31" still reads as 631.
    portText.remove(QRegularExpression(QStringLiteral("\\s")));
    bool ok = false;
    const int port = portText.toInt(&ok, 10);
    if (host.isEmpty() || !ok)
        return;
    devices::DiscoveredPrinter printer;
    printer.name = host;
    printer.host = host;
    printer.port = port;
    // A typed address says nothing about the printer, so the usual IPP path, no TLS and PDF
    // support are assumed.
    printer.resourcePath = QStringLiteral("/ipp/print");
    printer.usesTls = false;
    printer.acceptsPdf = true;
    shell::launchDetached(printTo(printer), QStringLiteral("WiFi print: typed address"));
}

// Brings all changeable widgets in line with the member state. It may be called at any time and as
// often as needed, since it reads the state and doesn't change it.
void WifiPrintScreen::render()
{
    m_views->setCurrentIndex(m_sending ? 1 : 0);
    m_statusLabel->setText(m_status.value_or(QStringLiteral("Printing…")));
    m_printErrorLabel->setText(m_printError.value_or(QString()));
    m_printErrorLabel->setVisible(m_printError.has_value());
    m_searchErrorLabel->setText(m_searchError.value_or(QString()));
    m_searchErrorLabel->setVisible(m_searchError.has_value());
    // Turns until the first printer or an error arrives; an error hides it even with an empty
    // list.
    m_searching->setVisible(m_printers.isEmpty() && !m_searchError);

    // The entries are rebuilt on each call. A render() can be started by a click on one of them,
    // through printTo(), so deleting it at once would destroy a button inside its own signal;
    // deleteLater() waits for the event loop, and hide() takes it out of sight until then. The
    // cast skips the layout, which is a child of m_list as well.
    for (QObject *child : m_list->children())
        if (auto *w = qobject_cast<QWidget *>(child)) {
            w->hide();
            w->deleteLater();
        }
    for (const devices::DiscoveredPrinter &printer : m_printers) {
        QPushButton *entry = printerEntry(printer);
        entry->setParent(m_list);
        // The lambda keeps its own copy, because m_printers may be replaced before the click
        // comes.
        const devices::DiscoveredPrinter chosen = printer;
        connect(entry, &QPushButton::clicked, this, [this, chosen] {
            shell::launchDetached(printTo(chosen), QStringLiteral("WiFi print: printer"));
        });
        m_listLayout->addWidget(entry);
        // Setting a parent leaves a widget hidden, so the entry has to be shown explicitly to
        // appear at once.
        entry->show();
    }
}

// One launcher for the whole program, created at the first call.
WifiPrintLauncher &WifiPrintLauncher::shared()
{
    static WifiPrintLauncher launcher;
    return launcher;
}

// Answers true when a printer accepted the job. In the other cases (no way to push a page, Back,
// some other result) the answer is empty; it is never false.
QCoro::Task<std::optional<bool>>
WifiPrintLauncher::openWifiPrintScreen(PageNavigation navigation, QByteArray pdf,
                                       QString documentName, WifiPrintScreenOptions options)
{
    std::optional<bool> answer;
    if (!navigation.push)
        co_return answer;
    auto *screen = new WifiPrintScreen(std::move(pdf), std::move(documentName), std::move(options));
    auto pop = navigation.pop;
    // The two ways out differ in the popped value: true after acceptance, an invalid QVariant for
    // Back. The screen is also the context object, so the connections end with it.
    QObject::connect(screen, &WifiPrintScreen::accepted, screen, [pop] { pop(QVariant(true)); });
    QObject::connect(screen, &WifiPrintScreen::backRequested, screen, [pop] { pop(QVariant()); });
    auto pushing = navigation.push(screen);
    const QVariant result = co_await std::move(pushing);
    // The type is checked as well, because toBool() would also turn a non-zero number into true.
    if (result.typeId() == QMetaType::Bool && result.toBool())
        answer = true;
    co_return answer;
}

} // namespace wifidevices
