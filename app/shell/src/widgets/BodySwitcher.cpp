/*
 * Swaps one body widget for another, cross-fading and sliding when there is something to animate.
 * The incoming state is the live widget, while the outgoing one is only a picture of itself held
 * by a label, so the old widget can be hidden at once. show() drives the change and
 * finishAnimation() brings everything back to rest, whether the run ended or was cut short.
 */
#include "shell/widgets/BodySwitcher.h"

#include "shell/theme/Motion.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QVariantAnimation>

#include <cmath>

namespace shell {

namespace {

QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

} // namespace

BodySwitcher::BodySwitcher(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bodySwitcher"));
    m_outgoing = new QLabel(this);
    m_outgoing->setObjectName(QStringLiteral("outgoingBody"));
    m_outgoing->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_outgoing->hide();
}

void BodySwitcher::addState(QWidget *state)
{
    state->setParent(this);
    state->hide();
}

bool BodySwitcher::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void BodySwitcher::show(QWidget *state, const QString &key, int slideDirection)
{
    if (key == m_key && state == m_current)
        return;
    // With no key set yet, a hidden or zero-width switcher, or a duration of zero, the new state
    // simply appears in place.
    const bool animate = !m_key.isEmpty() && isVisible() && width() > 0 &&
                         shell::animationDuration(durationMs) > 0;
    if (isAnimating())
        m_animation->stop(); // its finish places the last incoming state
    // Called directly because stop() emits finished only for an animation that has reached its
    // end. Without it the grab below could catch a half-faded, shifted widget.
    finishAnimation();
    QPixmap outgoing;
    if (animate && m_current)
        outgoing = m_current->grab();
    if (m_current && m_current != state)
        m_current->hide();
    m_current = state;
    m_key = key;
    state->setGeometry(rect());
    state->show();
    state->raise();
    if (!animate)
        return;
    m_outgoing->setPixmap(outgoing);
    m_outgoing->setGeometry(rect());
    auto *outEffect = new QGraphicsOpacityEffect(m_outgoing);
    m_outgoing->setGraphicsEffect(outEffect);
    m_outgoing->show();
    m_outgoing->raise();
    auto *inEffect = new QGraphicsOpacityEffect(state);
    inEffect->setOpacity(0);
    state->setGraphicsEffect(inEffect);
    state->raise();
    const QEasingCurve incoming = bezier(QPointF(0, 0), QPointF(0.58, 1));
    const QEasingCurve leaving = bezier(QPointF(0.42, 0), QPointF(1, 1));
    // With a width of 500 and a direction of 1 the state starts 20 pixels to the right and ends at
    // 0; -1 starts it on the left, and 0 gives a plain fade.
    const double offset = slideDirection * 0.04 * width();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(shell::animationDuration(durationMs));
    QPointer<QWidget> target(state);
    // The state may be destroyed during the run, hence the guarded pointer. outEffect is a raw
    // pointer owned by the label, so the animation must have stopped before finishAnimation()
    // removes the effect.
    connect(animation, &QVariantAnimation::valueChanged, this,
            [target, incoming, leaving, offset, outEffect](const QVariant &v) {
                const double t = v.toDouble();
                if (target) {
                    const double in = incoming.valueForProgress(t);
                    if (auto *e = qobject_cast<QGraphicsOpacityEffect *>(target->graphicsEffect()))
                        e->setOpacity(in);
                    target->move(int(std::lround(offset * (1 - in))), 0);
                }
                outEffect->setOpacity(1 - leaving.valueForProgress(t));
            });
    connect(animation, &QVariantAnimation::finished, this, [this] { finishAnimation(); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BodySwitcher::finishAnimation()
{
    m_outgoing->hide();
    m_outgoing->setGraphicsEffect(nullptr);
    m_outgoing->setPixmap(QPixmap());
    if (m_current) {
        m_current->setGraphicsEffect(nullptr);
        m_current->setGeometry(rect());
    }
}

void BodySwitcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // During a run the animation owns the state's position; finishAnimation() gives it the new
    // size afterwards.
    if (m_current && !isAnimating())
        m_current->setGeometry(rect());
    m_outgoing->setGeometry(rect());
}

} // namespace shell
