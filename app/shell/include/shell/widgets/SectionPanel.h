#pragma once

#include <QWidget>

namespace shell {

// A raised card (card surface, the card shadow, rounded corners) holding one child.
class SectionPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal radius = 12;

    explicit SectionPanel(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
};

} // namespace shell
