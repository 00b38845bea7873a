#include "shell/widgets/KeyboardKeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>

namespace shell {

namespace {

bool isActivationKey(const QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier;
}

bool isPlainEscape(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Escape &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool usable(const QAbstractButton *button)
{
    return button && button->isVisible() && button->isEnabled();
}

QString plainText(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

bool readsAsBackOrClose(const QAbstractButton *button)
{
    static const QStringList labels{QStringLiteral("Back"), QStringLiteral("Close")};
    return labels.contains(plainText(button->text())) ||
           labels.contains(button->toolTip().trimmed()) ||
           labels.contains(button->accessibleName().trimmed());
}

// The first button `accept` takes in `scope`, the one nearest the top (then the left) of the
// window winning; buttons inside a dialog other than `scope`'s own window are left out.
template <typename Accept>
QAbstractButton *nearestTop(QWidget *scope, Accept accept)
{
    QWidget *window = scope->window();
    QAbstractButton *best = nullptr;
    QPoint bestAt;
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        if (button->window() != window || !usable(button) || !accept(button))
            continue;
        const QPoint at = button->mapTo(window, QPoint(0, 0));
        if (!best || at.y() < bestAt.y() || (at.y() == bestAt.y() && at.x() < bestAt.x())) {
            best = button;
            bestAt = at;
        }
    }
    return best;
}

template <typename Accept>
QAbstractButton *lookOutwards(QWidget *from, Accept accept)
{
    for (QWidget *scope = from; scope; scope = scope->parentWidget()) {
        if (QAbstractButton *found = nearestTop(scope, accept))
            return found;
        if (scope->isWindow())
            break;
    }
    return nullptr;
}

class KeyboardKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            // A page's scroll area draws no focus: Tab passes it by (it still scrolls to the
            // focused control). Lists, tables and text areas are views and stay stops.
            if (auto *scroll = qobject_cast<QScrollArea *>(watched))
                scroll->setFocusPolicy(Qt::NoFocus);
            // A text box's Tab moves on to the next control instead of typing a tab character,
            // so the keyboard is never caught in a form's description or notes.
            if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
                plain->setTabChangesFocus(true);
            else if (auto *rich = qobject_cast<QTextEdit *>(watched))
                rich->setTabChangesFocus(true);
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        if (isActivationKey(key)) {
            auto *button = qobject_cast<QAbstractButton *>(widget);
            const bool pressable =
                qobject_cast<QPushButton *>(widget) || qobject_cast<QToolButton *>(widget);
            if (pressable && widget->hasFocus() && usable(button)) {
                if (!key->isAutoRepeat())
                    button->click();
                key->accept();
                return true;
            }
            // A key no widget took arrives at the window last.
            if (widget->isWindow() && !qobject_cast<QDialog *>(widget)) {
                if (QAbstractButton *fallback = pageDefaultButtonFor(focusOrWindow(widget))) {
                    if (!key->isAutoRepeat())
                        fallback->click();
                    key->accept();
                    return true;
                }
            }
            return false;
        }
        if (isPlainEscape(key) && widget->isWindow() && !qobject_cast<QDialog *>(widget)) {
            if (QAbstractButton *back = backControlFor(focusOrWindow(widget))) {
                if (!key->isAutoRepeat())
                    back->click();
                key->accept();
                return true;
            }
        }
        return false;
    }

private:
    static QWidget *focusOrWindow(QWidget *window)
    {
        QWidget *focused = window->focusWidget();
        return focused && focused->isVisible() ? focused : window;
    }
};

} // namespace

void installKeyboardKeys(QCoreApplication &app)
{
    static QPointer<QObject> installed;
    if (installed && installed->parent() == &app)
        return;
    installed = new KeyboardKeys(&app);
    app.installEventFilter(installed);
}

QAbstractButton *backControlFor(QWidget *from)
{
    if (!from)
        return nullptr;
    return lookOutwards(from, readsAsBackOrClose);
}

QAbstractButton *pageDefaultButtonFor(QWidget *from)
{
    if (!from)
        return nullptr;
    return lookOutwards(from, [](QAbstractButton *button) {
        auto *push = qobject_cast<QPushButton *>(button);
        return push && push->isDefault();
    });
}

} // namespace shell
