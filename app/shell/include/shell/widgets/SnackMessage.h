#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace shell {

// A floating message at the bottom of the window: a rounded box in the primary colour with the
// soft shadow, the icon (when given) and the text. It goes away by itself after the display time;
// a new message replaces the current one at once.
class SnackMessage : public QWidget
{
    Q_OBJECT
public:
    SnackMessage(QWidget *window, const QString &text, const QIcon &icon);

    QString text() const { return m_text; }
    // The window's current snack message, if any.
    static SnackMessage *current(QWidget *window);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QFont textFont() const;

    QString m_text;
    QIcon m_icon;
    QTimer m_timer;
};

// Shows `text` in the window of `context`, replacing the message shown there.
SnackMessage *showSnackMessage(QWidget *context, const QString &text,
                               std::optional<QIcon> icon = std::nullopt);

} // namespace shell
