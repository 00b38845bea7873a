#pragma once

// A page body that changes between a few states (loading, content, error…) by key.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace shell {

// The body's change-over: the outgoing picture fades out while the incoming state fades in,
// sliding 4 % of the width from the side it comes from; instant under reduced motion.
class BodySwitcher : public QWidget
{
    Q_OBJECT
public:
    static constexpr int durationMs = 260;
    explicit BodySwitcher(QWidget *parent = nullptr);
    void addState(QWidget *state);
    // Shows `state`; animates when the key differs from the last one shown.
    void show(QWidget *state, const QString &key, int slideDirection);
    QWidget *current() const { return m_current; }
    QString key() const { return m_key; }
    bool isAnimating() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void finishAnimation();
    QPointer<QWidget> m_current;
    QString m_key;
    QLabel *m_outgoing;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace shell
