#pragma once

// Small pieces the account and start-up screens share: the text button, the action button with
// its busy spinner, and centred wrapping text.

#include "shell/theme/Icons.h"

#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QVariantAnimation>

#include <optional>

class QLabel;
class QToolButton;

namespace shell {

// The hint shown when the sign-in could not open its window.
QString popUpBlockedHint();

// A flat button with the primary colour's text, for the secondary actions of a place.
QToolButton *textButton(const QString &text, std::optional<IconShape> icon = std::nullopt,
                        QWidget *parent = nullptr);

// Centred text that wraps.
QLabel *centredText(const QString &text, QWidget *parent = nullptr);

// A 16 x 16 progress arc with a 2-wide stroke, turned by `turn` (0..1).
QIcon spinnerIcon(const QColor &colour, qreal turn);

// The action button of these screens: the icon at rest; while busy a turning spinner in its
// place (still under reduced motion) and the button disabled.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    BusyButton(const QString &text, IconShape icon, bool filled, QWidget *parent = nullptr);

    // Busy shows the spinner and disables the button; the text is set by the owner.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

private:
    void showSpinner(qreal turn);

    IconShape m_shape;
    bool m_busy = false;
    QVariantAnimation m_turn;
};

} // namespace shell
