#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace shell {

// A small turning arc in the primary colour: the busy state of a screen action or a load.
// Under reduced motion the arc stands still.
class BusyCircle : public QWidget
{
    Q_OBJECT
public:
    explicit BusyCircle(int diameter, QWidget *parent = nullptr);

    // The arc at the given turn (degrees) as an icon, for buttons that show it in place of theirs.
    static QIcon arcIcon(int diameter, int angle, const QColor &colour);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    int m_angle = 0;
    QTimer m_timer;
};

} // namespace shell
