#pragma once

#include "shell/Enums.h"

#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace shell {

// StepState lives in Enums.h with the other shared enumerations.

// State of row `index` when `current` is the step under way (none: nothing under way yet).
StepState stepStateFor(int index, std::optional<int> current);

// The indicator of one row: a check circle, a spinner or an empty circle. A change of state
// swaps the indicator in with a scale that slightly overshoots.
class StepIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit StepIndicator(StepState state = StepState::pending, QWidget *parent = nullptr);

    StepState state() const { return m_state; }
    void setState(StepState state);
    qreal swapScale() const { return m_scale; }

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncSpinner();

    StepState m_state;
    qreal m_scale = 1.0;
    qreal m_spin = 0;
    QVariantAnimation m_swap;
    QVariantAnimation m_spinner;
};

class ProgressStepRow : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressStepRow(const QString &label, StepState state = StepState::pending,
                             QWidget *parent = nullptr);

    StepState state() const;
    void setState(StepState state);
    QString label() const;

private:
    StepIndicator *m_indicator;
    QLabel *m_label;
};

// One row per step, in order; rows before the current step are done, the current one in progress,
// later ones pending. With no current step every row is pending.
class ProgressStepList : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressStepList(const QStringList &labels, QWidget *parent = nullptr);

    void setCurrentStep(std::optional<int> current);
    std::optional<int> currentStep() const { return m_current; }
    ProgressStepRow *row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

private:
    std::vector<ProgressStepRow *> m_rows;
    std::optional<int> m_current;
};

} // namespace shell
