/*
 * Shows a list of labelled steps, each with an icon for pending, in progress or done.
 * ProgressStepList turns one current index into a state for each row, and the row passes it to its
 * indicator and recolours its label. The indicator runs two independent animations: one pops a new
 * icon in by scale, the other turns the arc of a step in progress.
 */
#include "shell/widgets/ProgressStepRow.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/Icons.h"
#include "shell/theme/Motion.h"
#include "shell/widgets/ControlTimings.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace shell {

// With current = 2, steps 0 and 1 are done, 2 is in progress and 3 is pending. An index equal to
// the number of steps marks them all done; no value, or a negative one, leaves them all pending.
StepState stepStateFor(int index, std::optional<int> current)
{
    if (!current)
        return StepState::pending;
    if (index < *current)
        return StepState::done;
    if (index == *current)
        return StepState::inProgress;
    return StepState::pending;
}

namespace {
QEasingCurve easeOutBack()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The second control point lies above 1 (1.275), so the icon grows slightly past full size
    // before it settles at 1.
    curve.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1.0, 1.0));
    return curve;
}

QColor mutedColour() { return withAlpha(appTheme().onSurfaceVariant, 0.55); }
} // namespace

StepIndicator::StepIndicator(StepState state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setFixedSize(sizeHint());
    m_swap.setStartValue(0.0);
    m_swap.setEndValue(1.0);
    m_swap.setEasingCurve(easeOutBack());
    connect(&m_swap, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        update();
    });
    m_spinner.setStartValue(0.0);
    m_spinner.setEndValue(360.0);
    m_spinner.setLoopCount(-1);
    connect(&m_spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_spin = v.toReal();
        update();
    });
}

void StepIndicator::setState(StepState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // A swap still running would go on writing m_scale over the value set below.
    m_swap.stop();
    const int duration = animationDuration(controlTimings().stepSwapMs);
    if (duration > 0) {
        // The old icon vanishes at once; only the new one is animated, growing from nothing.
        m_scale = 0;
        m_swap.setDuration(duration);
        m_swap.start();
    } else {
        // With no animation to raise the scale, it has to be set to full size here, or an
        // interrupted swap would leave the icon small.
        m_scale = 1;
    }
    syncSpinner();
    update();
}

// Brings the spinner in line with state, visibility and the motion setting, so it must be called
// after the state changes and on show and hide. A spinner already running is left alone, because a
// restart would make the arc jump.
void StepIndicator::syncSpinner()
{
    const bool spin = m_state == StepState::inProgress && isVisible() && !reducedMotion();
    if (spin && m_spinner.state() != QAbstractAnimation::Running) {
        m_spinner.setDuration(controlTimings().spinnerTurnMs);
        m_spinner.start();
    } else if (!spin) {
        m_spinner.stop();
    }
}

void StepIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncSpinner();
}

void StepIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncSpinner();
}

void StepIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // Moving the centre to the origin and back makes the icon scale about its middle and not its
    // top left corner.
    painter.translate(c);
    painter.scale(m_scale, m_scale);
    painter.translate(-c);
    const QRectF box(rect());
    switch (m_state) {
    case StepState::done:
        paintIcon(painter, IconShape::CheckCircle, box, appTheme().primary);
        break;
    case StepState::inProgress: {
        const QRectF ring = box.adjusted(4, 4, -4, -4);
        painter.setPen(QPen(appTheme().primary, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // The negative start turns the arc clockwise: m_spin = 90 moves it from three o'clock to
        // six o'clock. With reduced motion the arc is still drawn, but stands still.
        painter.drawArc(ring, static_cast<int>(-m_spin * 16), 270 * 16);
        break;
    }
    case StepState::pending:
        // A smaller, quieter circle than the others.
        paintIcon(painter, IconShape::CircleOutline, box.adjusted(3, 3, -3, -3), mutedColour());
        break;
    }
}

ProgressStepRow::ProgressStepRow(const QString &label, StepState state, QWidget *parent)
    : QWidget(parent), m_indicator(new StepIndicator(state)), m_label(new QLabel(label))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(m_indicator);
    row->addWidget(m_label, 1);
    // The indicator already has this state and returns early; the call is needed for the label
    // colour.
    setState(state);
}

StepState ProgressStepRow::state() const { return m_indicator->state(); }

void ProgressStepRow::setState(StepState state)
{
    m_indicator->setState(state);
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText,
               state == StepState::pending ? mutedColour() : appTheme().onSurface);
    m_label->setPalette(p);
}

QString ProgressStepRow::label() const { return m_label->text(); }

ProgressStepList::ProgressStepList(const QStringList &labels, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const QString &label : labels) {
        auto *row = new ProgressStepRow(label, StepState::pending);
        column->addWidget(row);
        m_rows.push_back(row);
    }
}

void ProgressStepList::setCurrentStep(std::optional<int> current)
{
    m_current = current;
    // Every row is set on each call, so the current step may jump or go backwards; rows whose
    // state is unchanged do not animate again.
    for (int i = 0; i < rowCount(); ++i)
        row(i)->setState(stepStateFor(i, current));
}

} // namespace shell
