#pragma once

#include <QIcon>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace shell {

class PressableCard;

// A sliding choice between two options. The toggle shows the value it is given: tapping an option
// reports that option's value through the on-change callback (also when it is already selected)
// and the owner sets the new value. Without a callback the options do not respond.
class TwoOptionToggle : public QWidget
{
    Q_OBJECT
public:
    struct Option
    {
        QString label;
        QVariant value;
        QIcon icon;
    };
    using OnChanged = std::function<void(const QVariant &)>;

    static constexpr int trackHeight = 40;

    TwoOptionToggle(Option first, Option second, QVariant current, OnChanged onChanged = {},
                    QWidget *parent = nullptr);

    // A toggle of false / true with the given labels ("Off" / "On", "No" / "Yes", ...).
    static TwoOptionToggle *boolean(const QString &falseLabel, const QString &trueLabel,
                                    bool current, std::function<void(bool)> onChanged,
                                    QWidget *parent = nullptr);

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    void setOnChanged(OnChanged onChanged);
    bool isInteractive() const { return static_cast<bool>(m_onChanged); }

    // The thumb sits on the second option only when the value equals the second value.
    bool secondSelected() const { return m_value == m_options[1].value; }
    // 0 on the left, 1 on the right; between the two while sliding.
    qreal thumbPosition() const { return m_thumb; }
    PressableCard *optionCard(int index) const { return m_cards[static_cast<std::size_t>(index)]; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tapOption(int index);
    void restyle();
    QRectF thumbRect() const;

    std::array<Option, 2> m_options;
    std::array<PressableCard *, 2> m_cards{};
    std::array<QLabel *, 2> m_icons{};
    std::array<QLabel *, 2> m_labels{};
    QVariant m_value;
    OnChanged m_onChanged;
    qreal m_thumb = 0;
    QVariantAnimation m_slide;
};

} // namespace shell
