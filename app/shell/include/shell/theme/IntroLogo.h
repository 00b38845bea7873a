#pragma once

#include "shell/theme/ReceiptLogoPainter.h"

#include <QWidget>

namespace shell {

// The values the start-up screen animates; each runs 0..1.
struct IntroProgress
{
    qreal receiptReveal = 0; // fraction of the mark's height shown, from the top
    BarProgress bars{0, 0, 0, 0};
    qreal badgeRing = 0;
    qreal badgePop = 0;
    qreal productName = 0; // opacity of the name block, which also slides up 8
    qreal underline = 0;   // fraction of the underline's width drawn, from the left
    qreal statusText = 0;  // opacity of the status text

    bool operator==(const IntroProgress &) const = default;
};

// The animated mark of the start-up screen: the mark revealing itself, its bars growing, the check
// badge popping in, the name with its underline and a status line below.
class IntroLogo : public QWidget
{
    Q_OBJECT
public:
    explicit IntroLogo(QWidget *parent = nullptr);

    void setProgress(const IntroProgress &progress);
    const IntroProgress &progress() const { return m_progress; }
    void setStatusText(const QString &text);
    QString statusText() const { return m_status; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    QFont statusFont() const;

    IntroProgress m_progress;
    QString m_status;
    ReceiptLogoPainter m_mark;
};

} // namespace shell
