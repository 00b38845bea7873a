#pragma once

#include <QWidget>

namespace shell {

// Text in at most `maxLines` lines, the last one cut with an ellipsis when the text is longer.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, int maxLines = 1, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColour(const QColor &colour);
    void setAlignment(Qt::Alignment alignment);
    int maxLines() const { return m_maxLines; }

    // The lines as drawn at the given width (for tests and size hints).
    QStringList layoutLines(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_maxLines;
    QColor m_colour;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace shell
