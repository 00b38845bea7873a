/*
 * Makes small widgets and layouts for the form with their shared settings; a maker given no parent
 * returns a widget that its caller owns until a layout adopts it.
 */
#include "ReceiptFormParts.h"

#include <shell/theme/AppTheme.h>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace review::formparts {

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel *errorLabel(QWidget *parent)
{
    auto *label = wrapped(QString(), parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, shell::appTheme().error);
    label->setPalette(palette);
    label->hide();
    return label;
}

QLineEdit *moneyField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    // The hint only suggests an on-screen keyboard; it rejects no text, so amounts still need
    // parsing.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace review::formparts
