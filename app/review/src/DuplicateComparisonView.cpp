/*
 * Sets two receipts out for comparison as tinted cards, the saved one above the new one, under a
 * lead sentence that depends on whether the match is exact. Each card joins a file preview, a
 * heading and text lines built from the entry, and the cards sit in one vertically scrolling
 * column. Strips at the top and bottom edges show an arrow while there is more to see that way.
 * Scrolling, resizing and layout changes don't touch the arrows directly: they queue one deferred
 * update, which reads the scroll bar once the sizes have settled.
 */
#include "review/DuplicateComparisonView.h"

#include "review/ReceiptFilePreview.h"

#include <shell/TextForms.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Colours.h>

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace review {

namespace {

// Without the fallback, a config with no symbol would put bare numbers on the cards.
QString currencySymbolOf(const shell::RegionConfig &config)
{
    return config.currencySymbol.isEmpty() ? QStringLiteral("$") : config.currencySymbol;
}

QLabel *wrappingLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Merchant names, categories and items are free text, so anything in them that resembles
    // markup must appear as typed and not be rendered.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

QColor existingCardColour()
{
    return shell::brand::successGreen;
}

QColor newCardColour()
{
    return QColor(0xFF, 0x98, 0x00);
}

// Both cards are filled from here, so the two receipts read in the same order. A split entry
// replaces the Amount and Category lines: with an amount of 20 in parts of 12 and 8, it gives one
// "Split across 2 categories" line with the total 20, then an indented line for each part. That
// total is the entry's own amount, not a sum of the parts.
QStringList duplicateCardLines(const workspace::ReceiptEntry &entry,
                               const shell::RegionConfig &config)
{
    using shell::textforms::moneyText;
    const QString currency = currencySymbolOf(config);
    QStringList lines;
    lines.append(QStringLiteral("Merchant: ") + entry.merchant);
    lines.append(QStringLiteral("Date: ") +
                 workspace::cashbookCells::formatDateCell(entry.date, config));
    if (entry.hasCategorySplits()) {
        lines.append(QStringLiteral("Split across ") +
                     QString::number(entry.categorySplits.size()) +
                     QStringLiteral(" categories — total ") + currency + moneyText(entry.amount));
        for (const auto &split : entry.categorySplits)
            lines.append(QStringLiteral("    ") + split.category + QStringLiteral(": ") + currency +
                         moneyText(split.amount));
    } else {
        lines.append(QStringLiteral("Amount: ") + currency + moneyText(entry.amount));
        lines.append(QStringLiteral("Category: ") + entry.category);
    }
    // A region without a tax name gets no tax line at all, even if the entry holds a tax amount.
    if (!config.taxName.isEmpty())
        lines.append(config.taxName + QStringLiteral(": ") + currency + moneyText(entry.taxAmount));
    if (!entry.items.isEmpty())
        lines.append(QStringLiteral("Items: ") + entry.items.join(QStringLiteral(", ")));
    return lines;
}

DuplicateReceiptCard::DuplicateReceiptCard(state::ProviderContainer &container,
                                           const QString &title,
                                           const workspace::ReceiptEntry &entry,
                                           const shell::RegionConfig &config, const QColor &colour,
                                           QWidget *parent)
    : QFrame(parent), m_colour(colour)
{
    setObjectName(QStringLiteral("duplicateReceiptCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    // The processed file is preferred, and the source file is the fallback when the processed id
    // is missing or empty. If that gives no id either, the preview shows its no-file message.
    std::optional<QString> fileId = entry.processedFileId;
    if (!fileId || fileId->isEmpty())
        fileId = entry.sourceFileId;
    m_preview = new ReceiptFilePreview(container, fileId);
    column->addWidget(m_preview);
    column->addSpacing(4);

    auto *heading = wrappingLabel(title);
    heading->setObjectName(QStringLiteral("cardTitle"));
    heading->setFont(shell::fontWithWeight(heading->font(), 700));
    QPalette hp = heading->palette();
    hp.setColor(QPalette::WindowText, colour);
    heading->setPalette(hp);
    column->addWidget(heading);
    for (const QString &line : duplicateCardLines(entry, config)) {
        auto *label = wrappingLabel(line);
        label->setObjectName(QStringLiteral("cardLine"));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
}

// Reads the texts back from the labels by object name, so the heading and the preview's message,
// which have other names, stay out. Children are found in creation order, which is the order the
// lines were added.
QStringList DuplicateReceiptCard::lines() const
{
    QStringList out;
    for (const QLabel *label : findChildren<QLabel *>(QStringLiteral("cardLine")))
        out.append(label->text());
    return out;
}

void DuplicateReceiptCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_colour;
    fill.setAlphaF(kFillOpacity);
    p.setPen(QPen(m_colour, 1));
    p.setBrush(fill);
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole border inside
    // the widget; on the bare rectangle its outer half would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

DuplicateComparisonView::DuplicateComparisonView(state::ProviderContainer &container, bool exact,
                                                 const workspace::ReceiptEntry &saved,
                                                 const workspace::ReceiptEntry &entry,
                                                 const shell::RegionConfig &config, QWidget *parent)
    : QWidget(parent), m_area(new QScrollArea(this)),
      m_up(new shell::ScrollEdgeArrow(shell::ScrollHintDirection::up, false, this)),
      m_down(new shell::ScrollEdgeArrow(shell::ScrollHintDirection::down, false, this))
{
    setObjectName(QStringLiteral("duplicateComparisonView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_area);
    m_area->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, so the labels wrap and no sideways scrolling is
    // needed.
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *lead = wrappingLabel(exact ? kExactDuplicateLead : kPossibleDuplicateLead);
    lead->setObjectName(QStringLiteral("duplicateLead"));
    m_lead = lead;
    column->addWidget(lead);
    m_existing = new DuplicateReceiptCard(container, kExistingCardTitle, saved, config,
                                          existingCardColour());
    column->addWidget(m_existing);
    m_new = new DuplicateReceiptCard(container, kNewCardTitle, entry, config, newCardColour());
    column->addWidget(m_new);
    column->addStretch(1);
    m_area->setWidget(content);

    QScrollBar *bar = m_area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { scheduleArrowUpdate(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { scheduleArrowUpdate(); });
    // The column can change height without this view being resized, for instance when a label
    // wraps differently, so its events are watched too.
    content->installEventFilter(this);
    // The arrows share this view with the scroll area but belong to no layout, so they need
    // raising above it and placing by hand.
    m_up->raise();
    m_down->raise();
    placeArrows();
    scheduleArrowUpdate();
}

QString DuplicateComparisonView::leadText() const
{
    // The cast holds because the constructor stores a QLabel in m_lead.
    return static_cast<QLabel *>(m_lead)->text();
}

void DuplicateComparisonView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeArrows();
    scheduleArrowUpdate();
}

bool DuplicateComparisonView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        scheduleArrowUpdate();
    // The event is only observed; it goes on to the column as usual.
    return QWidget::eventFilter(watched, event);
}

void DuplicateComparisonView::placeArrows()
{
    // Half the height is the limit, so the two strips can't overlap in a very short view: at a
    // height of 20, each gets at most 10.
    const int h = std::min(shell::ScrollEdgeArrow::stripThickness, height() / 2);
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, height() - h, width(), h);
}

void DuplicateComparisonView::scheduleArrowUpdate()
{
    // Once per pass of the event loop, after the layout has settled.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so a change that the update itself causes can queue another
        // pass. The timer has this view as its context and doesn't fire once the view is gone.
        m_pending = false;
        updateArrows();
    });
}

// With a range of 0 to 200, position 0 shows only the down arrow, 80 shows both and 200 only the
// up arrow. When everything fits, minimum and maximum are equal and neither shows.
void DuplicateComparisonView::updateArrows()
{
    const QScrollBar *bar = m_area->verticalScrollBar();
    m_up->setArrowVisible(bar->value() > bar->minimum());
    m_down->setArrowVisible(bar->value() < bar->maximum());
}

} // namespace review
