#pragma once

// The body of the duplicate warning: the saved receipt and the one about to be saved, side by
// side in one scrolling column, each with its picture.

#include <shell/RegionConfig.h>
#include <shell/widgets/ScrollEdgeArrow.h>
#include <state/Container.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QWidget>

class QScrollArea;

namespace review {

class ReceiptFilePreview;

inline const QString kExactDuplicateLead = QStringLiteral(
    "This looks identical to a receipt you've already saved. Compare them below and choose an "
    "action.");
inline const QString kPossibleDuplicateLead = QStringLiteral(
    "Same date as an existing receipt, and either the same amount or the same merchant. Compare "
    "them below.");
inline const QString kExistingCardTitle = QStringLiteral("📋 Existing (already saved)");
inline const QString kNewCardTitle = QStringLiteral("📄 New (not yet saved)");

// The colours of the two cards: the saved one green, the new one orange.
QColor existingCardColour();
QColor newCardColour();

// The text lines of a card below its title: merchant, date (in the user's date order), the
// amount and category or the split lines (indented), the tax when the region names one, and
// the items when there are any.
QStringList duplicateCardLines(const workspace::ReceiptEntry &entry,
                               const shell::RegionConfig &config);

// One receipt: rounded corners (8), a 1-wide border in the colour and a fill of it at 8 %; the
// preview of its processed file (else its source file) on top, then the title in the colour
// and the lines.
class DuplicateReceiptCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr qreal kRadius = 8;
    static constexpr qreal kFillOpacity = 0.08;

    DuplicateReceiptCard(state::ProviderContainer &container, const QString &title,
                         const workspace::ReceiptEntry &entry, const shell::RegionConfig &config,
                         const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    ReceiptFilePreview *preview() const { return m_preview; }
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    ReceiptFilePreview *m_preview;
};

// The lead text, then the existing card, then the new one, in a scrolling column with an arrow
// over the top edge while more lies above and one over the bottom edge while more lies below.
class DuplicateComparisonView : public QWidget
{
    Q_OBJECT
public:
    DuplicateComparisonView(state::ProviderContainer &container, bool exact,
                            const workspace::ReceiptEntry &saved,
                            const workspace::ReceiptEntry &entry, const shell::RegionConfig &config,
                            QWidget *parent = nullptr);

    QString leadText() const;
    DuplicateReceiptCard *existingCard() const { return m_existing; }
    DuplicateReceiptCard *newCard() const { return m_new; }
    QScrollArea *scrollArea() const { return m_area; }
    bool upArrowShown() const { return m_up->isArrowVisible(); }
    bool downArrowShown() const { return m_down->isArrowVisible(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeArrows();
    void scheduleArrowUpdate();
    void updateArrows();

    QScrollArea *m_area;
    QWidget *m_lead = nullptr;
    DuplicateReceiptCard *m_existing = nullptr;
    DuplicateReceiptCard *m_new = nullptr;
    shell::ScrollEdgeArrow *m_up;
    shell::ScrollEdgeArrow *m_down;
    bool m_pending = false;
};

} // namespace review
