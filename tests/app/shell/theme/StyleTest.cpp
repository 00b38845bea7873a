/*
 * Checks the button looks as plain values first and then on live widgets: shadow layers that
 * follow their buttons, rounded masks, focus rings and label widths. Live tests mostly install
 * AppStyle for the whole application, build their widgets in an inner block and put the earlier
 * style back after that block, so no widget of the test outlives the style it was polished with.
 * Focus rings are judged by grabbing a button with and without focus and comparing the pixels.
 */
#include "shell/theme/AppStyle.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/RoundedClip.h"
#include "shell/theme/ShadowLayer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QStyleFactory>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace shell;

TEST(ButtonLooks, TintedFillFollowsTheState)
{
    const QColor primary(0, 100, 160);
    const QColor onSurface = brand::navy;
    struct Case
    {
        ButtonState state;
        int fillAlpha; // -1: no fill
    };
    // With the first flag false there is no fill at all. Otherwise the second flag raises the
    // alpha from 26 to 36 and the second and third together give 46, while the fourth on its own
    // leaves it at 26.
    const Case cases[] = {
        {{true, false, false, false}, 26},  {{true, false, false, true}, 26},
        {{true, true, false, false}, 36},   {{true, true, true, false}, 46},
        {{false, false, false, false}, -1},
    };
    for (const Case &c : cases) {
        const ButtonLook look = tintedButtonLook(primary, onSurface, c.state);
        if (c.fillAlpha < 0) {
            EXPECT_FALSE(look.fill.isValid());
            EXPECT_EQ(look.foreground, withAlpha(onSurface, 0.38));
            EXPECT_EQ(look.border, withAlpha(onSurface, 0.12));
        } else {
            // withAlpha takes a fraction, so the table's 0 to 255 value is divided first: 26 / 255
            // is about 0.10.
            EXPECT_EQ(look.fill, withAlpha(primary, c.fillAlpha / 255.0));
            EXPECT_EQ(look.foreground, darkenColour(primary, 0.3));
            EXPECT_EQ(look.border, withAlpha(primary, 0.45));
        }
        EXPECT_DOUBLE_EQ(look.borderWidth, 1.2);
        EXPECT_FALSE(look.gradient);
    }
}

TEST(ButtonLooks, GradientButtonDisabledShowsNoGradientAndNoShadow)
{
    const QColor primary = appTheme().primary;
    const ButtonLook live = gradientButtonLook(primary, brand::navy, {true, false, false, false});
    EXPECT_TRUE(live.gradient);
    // The gradient takes the place of the flat fill, so an invalid fill is the expected state of a
    // live button. When disabled the two swap over: no gradient and a valid, faint fill.
    EXPECT_FALSE(live.fill.isValid());
    EXPECT_EQ(live.foreground, contrastingForeground(primary));
    const ButtonLook off = gradientButtonLook(primary, brand::navy, {false, false, false, false});
    EXPECT_FALSE(off.gradient);
    EXPECT_EQ(off.fill, withAlpha(brand::navy, 0.12));
    EXPECT_EQ(off.foreground, withAlpha(brand::navy, 0.38));

    // Declared before the host so that it is destroyed after it. QWidget::setStyle does not take
    // ownership, so the style has to outlive its use by the button.
    AppStyle style;
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(30, 30, 30, 30);
    auto *button = new QPushButton(QStringLiteral("Continue"));
    layout->addWidget(button);
    button->setStyle(&style);
    setButtonKind(button, ButtonKind::Gradient);
    host.show();
    ShadowLayer *layer = ShadowLayer::of(button);
    ASSERT_NE(layer, nullptr);
    // The test runs no event loop between changing the button and looking at the layer, so it asks
    // for the update itself.
    layer->refresh();
    EXPECT_TRUE(layer->isVisible());
    // The shadow reaches past the button's edges, under it.
    EXPECT_TRUE(layer->geometry().contains(button->geometry()));
    // The contains check above would also pass for a layer of exactly the button's size; the
    // strict comparison proves that the shadow shows below the button.
    EXPECT_GT(layer->geometry().bottom(), button->geometry().bottom());
    // No refresh follows this call or the next one's check on purpose of the test: the layer has
    // to hide in answer to the button being disabled.
    button->setEnabled(false);
    EXPECT_FALSE(layer->isVisible());
    button->setEnabled(true);
    setButtonKind(button, ButtonKind::Tinted);
    layer->refresh();
    EXPECT_FALSE(layer->isVisible());
    // Parts the button from the local style before either of them is destroyed.
    button->setStyle(nullptr);
}

// Placing a widget under a parent with a style sheet re-styles it and its children from copied
// lists of children. A button's shadow layer is a sibling of the button, so re-styling the button
// must not delete its layer there and then (the walk would go on to the freed layer).
TEST(ButtonLooks, MovingButtonsUnderAStyleSheetReplacesTheirShadowsSafely)
{
    // Children inherit the application's style, as in the running program.
    const QString previous = QApplication::style()->name();
    // The application takes ownership of the new style and deletes the one before it. That is why
    // only the name was kept above, and why the end of the test creates a fresh style from it.
    QApplication::setStyle(new AppStyle);
    {
        // The block ends the life of these widgets before the application style is replaced again;
        // restoring it earlier would re-polish them in the middle of the test.
        QWidget outer;
        outer.setStyleSheet(QStringLiteral("QWidget { background: white; }"));
        auto *outerLayout = new QVBoxLayout(&outer);
        auto *row = new QWidget;
        auto *layout = new QVBoxLayout(row);
        QList<QPushButton *> buttons;
        for (int i = 0; i < 3; ++i) {
            auto *button = new QPushButton(QStringLiteral("Button %1").arg(i), row);
            layout->addWidget(button);
            // A tinted button's layer stays hidden and so after its button among the children.
            button->ensurePolished();
            ASSERT_NE(ShadowLayer::of(button), nullptr);
            buttons.append(button);
        }

        // A QPointer turns null when its object is deleted, so this list can tell a layer that is
        // still alive from one that has gone without touching freed memory.
        QList<QPointer<ShadowLayer>> before;
        for (QPushButton *button : buttons)
            before.append(ShadowLayer::of(button));

        // This is the step under test: the row gets a parent with a style sheet, and its already
        // polished buttons are styled anew.
        outerLayout->addWidget(row);
        outer.show();
        // The old layers outlived the walk, parted from their buttons, and go afterwards.
        for (const QPointer<ShadowLayer> &old : before) {
            // ASSERT, because the next two lines dereference the pointer.
            ASSERT_FALSE(old.isNull());
            EXPECT_EQ(old->control(), nullptr);
            EXPECT_FALSE(old->isVisible());
        }
        // Deferred deletions are not carried out by just running on in the test body. Sending that
        // event type explicitly makes them happen now, so the check below is not left to chance.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<ShadowLayer> &old : before)
            EXPECT_TRUE(old.isNull());

        for (QPushButton *button : buttons) {
            ShadowLayer *layer = ShadowLayer::of(button);
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->control(), button);
            EXPECT_EQ(layer->parentWidget(), row);
        }
        // Counts the layers that are direct children of the row: three buttons must have three
        // layers. An old layer left behind, or a second one made for the same button, would make
        // the number larger.
        EXPECT_EQ(row->findChildren<ShadowLayer *>(QString(), Qt::FindDirectChildrenOnly).size(),
                  buttons.size());
    }
    QApplication::setStyle(QStyleFactory::create(previous));
}

TEST(RoundedClip, TheCornersStayOutsideAndTheClipFollowsTheSize)
{
    QWidget widget;
    widget.resize(100, 60);
    // With radius 10 the arc's centre is at (10, 10). The middle of pixel (0, 0) is about 13.4
    // away from it and so outside, while (50, 0) lies on the straight part of the top edge.
    clipToRoundedRect(&widget, 10);
    widget.show();
    EXPECT_FALSE(widget.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(widget.mask().contains(QPoint(99, 59)));
    EXPECT_TRUE(widget.mask().contains(QPoint(50, 0)));
    EXPECT_TRUE(widget.mask().contains(QPoint(50, 30)));
    widget.resize(200, 80);
    EXPECT_FALSE(widget.mask().contains(QPoint(199, 0)));
    // This point is what proves that the mask was rebuilt: x = 150 lies outside the old width of
    // 100, so a mask left over from before the resize would not contain it.
    EXPECT_TRUE(widget.mask().contains(QPoint(150, 40)));
}


TEST(FocusRings, EveryKindOfButtonShowsWhereTheKeyboardIs)
{
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(new AppStyle);
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *push = new QPushButton(QStringLiteral("Sign in"));
        auto *tool = new QToolButton;
        tool->setText(QStringLiteral("View Diagnostics"));
        tool->setAutoRaise(true);
        auto *other = new QPushButton(QStringLiteral("Elsewhere"));
        column->addWidget(push);
        column->addWidget(tool);
        column->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        // hasFocus() is true only in an active window, so the focus checks below need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // A Tab press marks the window as moved about by keyboard.
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Tab);
        // The casts give both pointers one type, which the braced list needs for its element type
        // to be deduced.
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(push),
                                        static_cast<QAbstractButton *>(tool)}) {
            // Focus goes back to the third button before each first picture, so that picture shows
            // the button without its ring.
            other->setFocus(Qt::TabFocusReason);
            const QImage without = button->grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            const QImage with = button->grab().toImage();
            EXPECT_NE(with, without) << button->metaObject()->className();
        }
    }
    QApplication::setStyle(QStyleFactory::create(previous));
}

namespace {
// Pixels of `a` and `b` inside `area` whose colours are far apart (a change the eye sees at once).
int clearlyChangedPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int changed = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int distance = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                                 std::abs(p.blue() - q.blue());
            // The sum runs from 0 to 765, and a difference of 50 in all three channels is exactly
            // 150 and does not count yet. Alpha is not compared. The threshold keeps slight
            // changes of shade from passing as a visible ring.
            if (distance > 150)
                ++changed;
        }
    return changed;
}
} // namespace

TEST(FocusRings, TheRingShowsOnThePageAndOnTheButtonsOwnFill)
{
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(new AppStyle);
    {
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette page = window.palette();
        // Child widgets inherit the palette, so the buttons too have the page colour as their
        // window colour.
        page.setColor(QPalette::Window, appTheme().surface);
        window.setPalette(page);
        auto *column = new QVBoxLayout(&window);
        auto *gradient = new QPushButton(QStringLiteral("Sign in with Google"));
        setButtonKind(gradient, ButtonKind::Gradient);
        auto *tinted = new QPushButton(QStringLiteral("Skip"));
        auto *other = new QPushButton(QStringLiteral("Elsewhere"));
        for (QPushButton *b : {gradient, tinted, other}) {
            b->setMinimumWidth(300);
            column->addWidget(b);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Tab);
        for (QPushButton *button : {gradient, tinted}) {
            other->setFocus(Qt::TabFocusReason);
            const QImage without = button->grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            const QImage with = button->grab().toImage();
            // Round the outside of the shape (seen on the page) and just inside its edge (seen
            // on the button's own fill, where a ring of the same colour would vanish, or
            // over the shadow of a raised button).
            const QRect all = button->rect();
            // Subtracting this area's count leaves the changes in the outer 3-pixel band. For a
            // button of 300 × 40 the band has 2004 pixels and the perimeter is 680, so about a
            // third of the band must change clearly; inside, the gradient button needs more than
            // 340.
            const QRect inside = all.adjusted(3, 3, -3, -3);
            const int perimeter = 2 * (all.width() + all.height());
            EXPECT_GT(clearlyChangedPixels(with, without, all) -
                          clearlyChangedPixels(with, without, inside),
                      perimeter)
                << button->text().toStdString();
            // The inner ring is required of the gradient button only; the tinted one is judged by
            // its outer band.
            if (button == gradient) {
                EXPECT_GT(clearlyChangedPixels(with, without, inside), perimeter / 2)
                    << button->text().toStdString();
            }
        }
    }
    QApplication::setStyle(QStyleFactory::create(previous));
}

TEST(ButtonLooks, ALongLabelFitsWholeInTheWeightItIsDrawnIn)
{
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(new AppStyle);
    {
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        // In button text && stands for one drawn ampersand. Measuring with TextShowMnemonic below
        // applies the same rule, so the second & adds no width.
        const QString text = QStringLiteral("Delete Existing && Save New");
        auto *button = new QPushButton(text);
        layout->addWidget(button);
        // The stretch takes the spare width of the row. Without it the button could be widened
        // beyond its own size hint, and a hint that is too narrow would go unnoticed.
        layout->addStretch(1);
        row.show();
        QApplication::processEvents();
        // Measured in the font the button has after polishing, since a heavier weight makes the
        // text wider. The room compared with it is the button's width less 48, so a button 248
        // wide has 200 for its label.
        const int drawn =
            QFontMetrics(button->font()).size(Qt::TextShowMnemonic, text).width();
        EXPECT_EQ(button->font().weight(), 600);
        // The label's room is the button less its shadow room and padding on both sides.
        EXPECT_LE(drawn, button->width() - 4 - 2 * 22) << button->width();
    }
    QApplication::setStyle(QStyleFactory::create(previous));
}
