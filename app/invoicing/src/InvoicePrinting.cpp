/*
 * Takes finished PDF bytes, asks the user for a print route and then either pushes a page or opens
 * the system print dialog. Each step is a coroutine, so the caller resumes once the chosen route
 * has ended.
 */
#include "invoicing/InvoicePrinting.h"

#include <shell/platform/Printing.h>
#include <shell/screens/ScreenParts.h>

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace invoicing {

namespace {

// The Wi-Fi print screen's place until it lands.
QWidget *wifiPrintPlaceholder(PageStack pages)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("placeholderPage"));
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    QToolButton *back =
        shell::textButton(QStringLiteral("Back"), shell::IconShape::ArrowLeft, page);
    back->setObjectName(QStringLiteral("placeholderBack"));
    // The lambda holds its own copy of the page stack because it runs after this function has
    // returned. Back pops an invalid variant, which openWifiPrintScreen reports as no answer.
    QObject::connect(back, &QToolButton::clicked, page, [pages] { pages.pop(QVariant()); });
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto *note = shell::centredText(
        QStringLiteral("Placeholder: \"Print directly over WiFi\" is not built yet."), page);
    note->setObjectName(QStringLiteral("placeholderNote"));
    column->addWidget(note);
    // With the stretch of 1 above, this puts the note a third of the way down the spare height.
    column->addStretch(2);
    return page;
}

} // namespace

QCoro::Task<void> printGeneratedPdf(PrintContext context, QByteArray pdf, QString documentName)
{
    if (!context.screen)
        co_return;
    auto choose = context.chooseRoute;
    const std::optional<devices::PrintRoute> route = co_await choose(context.screen);
    // The screen is tested again because it may have gone while the chooser was open. No route
    // means nothing is printed.
    if (!context.screen || !route)
        co_return;
    if (*route == devices::PrintRoute::wifi)
        (void)co_await openWifiPrintScreen(context, pdf, documentName);
    else
        co_await printWithSystemDialog(pdf, documentName);
}

// An empty optional means no page could be pushed or it closed without a result, which differs
// from a page that returned false.
QCoro::Task<std::optional<bool>> openWifiPrintScreen(PrintContext context, QByteArray, QString)
{
    std::optional<bool> answer;
    if (!context.pages.push)
        co_return answer;
    const QVariant result = co_await context.pages.push(wifiPrintPlaceholder(context.pages));
    if (result.isValid())
        answer = result.toBool();
    co_return answer;
}

QCoro::Task<void> printWithSystemDialog(QByteArray pdf, QString documentName)
{
    // The platform lays out A4 with 2 cm margins and is handed the finished bytes unchanged.
    (void)co_await shell::Printing::printPdf(std::move(pdf), std::move(documentName));
}

} // namespace invoicing
