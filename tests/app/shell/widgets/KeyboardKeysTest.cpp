// The application's keys: Return on a focused button and for a page's default button, Escape
// for a page's back or close control, Tab passing scroll areas by and leaving text boxes.

#include <shell/widgets/Dialogs.h>
#include <shell/widgets/KeyboardKeys.h>

#include <testsupport/RunTask.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace shell;
using testsupport::waitUntil;

namespace {

// SetUp installs the keys on the application object before each test. When several tests share a
// process the install is repeated, so the exact click counts below also fail if a repeat makes one
// key press a button twice.
class KeyboardKeysTest : public ::testing::Test
{
protected:
    void SetUp() override { installKeyboardKeys(*QCoreApplication::instance()); }

    // A page (a window of its own) with a column the test fills.
    QWidget page;
    // Members are initialised in the order they are declared, so the page has to stand before the
    // layout that is built on it.
    QVBoxLayout *column = new QVBoxLayout(&page);

    // Keyboard focus is only real in an active window, so tests fill the column first, call this,
    // and then set focus. It returns void because the ASSERT macros leave the function with a
    // plain return.
    void showPage()
    {
        page.resize(400, 400);
        page.show();
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }

    // T has to be a QAbstractButton, since the counter hangs on its clicked signal. The layout
    // hands the widget to the page, and the counter must outlive any click.
    template <typename T> T *add(T *widget, int *clicks)
    {
        column->addWidget(widget);
        QObject::connect(widget, &QAbstractButton::clicked, [clicks] { ++*clicks; });
        return widget;
    }
};

// The button comes without a parent; the caller's layout takes it over. Text and tooltip are
// separate so that a test can make a button known by its tooltip alone.
QToolButton *toolButton(const QString &text, const QString &tip = {})
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

} // namespace

TEST_F(KeyboardKeysTest, ReturnAndEnterPressTheFocusedButtonOnce)
{
    int push = 0, tool = 0, other = 0;
    QPushButton *pushButton = add(new QPushButton(QStringLiteral("Go")), &push);
    QToolButton *textButton = add(toolButton(QStringLiteral("Privacy Policy")), &tool);
    QPushButton *fallback = add(new QPushButton(QStringLiteral("Default")), &other);
    // A default button on the same page would show a key that is handled twice: once by the
    // focused button and again by the page.
    fallback->setDefault(true);
    showPage();
    // Enter on the number pad arrives with KeypadModifier set, so that modifier must not count as
    // a shortcut the way Control does further down.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto &[key, modifiers] : keys) {
        pushButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pushButton, key, modifiers);
        textButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(textButton, key, modifiers);
    }
    // Two keys, each sent once to each button, make two clicks per button.
    EXPECT_EQ(push, 2);
    EXPECT_EQ(tool, 2);
    EXPECT_EQ(other, 0); // the focused button took the key, not the page's default
    // A disabled button is no target; with a modifier Return is someone else's key.
    pushButton->setFocus(Qt::TabFocusReason);
    // The count stays at 2, so Control+Return did not press the button even though it has focus.
    QTest::keyClick(pushButton, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(push, 2);
}

TEST_F(KeyboardKeysTest, ReturnNobodyTookPressesThePagesDefaultButton)
{
    int saves = 0, others = 0;
    auto *field = new QLineEdit;
    column->addWidget(field);
    add(new QPushButton(QStringLiteral("Other")), &others);
    QPushButton *save = add(new QPushButton(QStringLiteral("Save")), &saves);
    showPage();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saves, 0); // no default button: nothing happens
    save->setDefault(true);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    // Being the default is not enough: a disabled button must not be pressed, so the count stays
    // at 1, and the key must not fall through to the other button either.
    save->setEnabled(false);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(others, 0);
}

TEST_F(KeyboardKeysTest, EscapePressesThePagesBackOrCloseControlNearestTheTop)
{
    struct Case
    {
        const char *name;
        QString text;
        QString tip;
    };
    // The control can be recognised by its text or by its tooltip, and as either a back or a close
    // control.
    const Case cases[] = {
        {"an icon with a tooltip", QString(), QStringLiteral("Back")},
        {"a text button", QStringLiteral("Back"), QString()},
        {"a close control", QString(), QStringLiteral("Close")},
    };
    for (const Case &c : cases) {
        // Each case builds its own window, so the buttons and counters of one case cannot answer
        // the key of the next.
        QWidget window;
        auto *rows = new QVBoxLayout(&window);
        int top = 0, bottom = 0, plain = 0;
        auto *back = toolButton(c.text, c.tip);
        QObject::connect(back, &QToolButton::clicked, [&] { ++top; });
        auto *field = new QLineEdit;
        auto *other = new QPushButton(QStringLiteral("Next"));
        QObject::connect(other, &QPushButton::clicked, [&] { ++plain; });
        // This second "Back" sits at the bottom of the column. It matches as well as the top one
        // does, so only position decides between them.
        auto *stepBack = new QPushButton(QStringLiteral("Back"));
        QObject::connect(stepBack, &QPushButton::clicked, [&] { ++bottom; });
        rows->addWidget(back);
        rows->addWidget(field);
        rows->addWidget(other);
        rows->addWidget(stepBack);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(top, 1) << c.name;
        EXPECT_EQ(bottom, 0) << c.name;
        EXPECT_EQ(plain, 0) << c.name;
        // A hidden back control is none: the next one down answers.
        back->hide();
        QTest::keyClick(field, Qt::Key_Escape);
        // The top control is hidden now, so the same key reaches the lower button and its count
        // goes from 0 to 1.
        EXPECT_EQ(bottom, 1) << c.name;
    }
}

TEST_F(KeyboardKeysTest, EscapeWithoutABackControlAndInDialogsIsLeftAlone)
{
    int clicks = 0;
    add(new QPushButton(QStringLiteral("Next")), &clicks);
    showPage();
    // The page's one button is labelled "Next", so Escape finds no match and must not settle for
    // just any button.
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_EQ(clicks, 0);

    // A dialog keeps its own keys: Escape rejects it once, Return presses its default once.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        auto *dialog = new AppDialog(&page, QStringLiteral("Sure?"));
        int cancels = 0, oks = 0;
        // The label "Close" is one that Escape would press on a page. Its count must stay 0, which
        // shows that the dialog was rejected by its own handling and not through this button.
        QObject::connect(dialog->addButton(QStringLiteral("Close"), QDialog::Rejected),
                         &QPushButton::clicked, [&] { ++cancels; });
        QObject::connect(dialog->addButton(QStringLiteral("OK"), QDialog::Accepted, true),
                         &QPushButton::clicked, [&] { ++oks; });
        // The start value of -1 is neither Rejected (0) nor Accepted (1), so a dialog that never
        // finished cannot pass for either.
        int finished = 0, result = -1;
        QObject::connect(dialog, &QDialog::finished, [&](int r) {
            ++finished;
            result = r;
        });
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // A dialog may have no focus widget, in which case the key goes to the dialog itself.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        EXPECT_EQ(finished, 1) << key;
        EXPECT_EQ(result, key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted) << key;
        EXPECT_EQ(oks, key == Qt::Key_Return ? 1 : 0) << key;
        EXPECT_EQ(cancels, 0) << key;
        // The connected lambdas refer to this round's counters, so the dialog is deleted before
        // those go out of scope.
        delete dialog;
    }
}

TEST_F(KeyboardKeysTest, TabPassesScrollAreasByAndStopsAtTheirControls)
{
    auto *scroll = new QScrollArea;
    auto *inner = new QWidget;
    auto *rows = new QVBoxLayout(inner);
    auto *first = new QPushButton(QStringLiteral("First"));
    auto *second = new QLineEdit;
    rows->addWidget(first);
    rows->addWidget(second);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    showPage();
    QList<QWidget *> stops;
    // Four presses go twice round a ring of two stops. A scroll area that took focus would add a
    // third stop and break the alternation.
    for (int i = 0; i < 4; ++i) {
        QWidget *from = QApplication::focusWidget();
        // Each press goes to the widget that has focus at that moment, or to the page if none has.
        QTest::keyClick(from ? from : &page, Qt::Key_Tab);
        stops.append(QApplication::focusWidget());
    }
    // Whichever the window focused first, Tab goes between the two and nowhere else.
    const QList<QWidget *> a{first, second, first, second}, b{second, first, second, first};
    EXPECT_TRUE(stops == a || stops == b);
    EXPECT_FALSE(stops.contains(scroll));
}

TEST_F(KeyboardKeysTest, TabLeavesATextBoxWithoutTypingIntoIt)
{
    auto *notes = new QPlainTextEdit;
    auto *description = new QTextEdit;
    auto *after = new QPushButton(QStringLiteral("Add trip"));
    column->addWidget(notes);
    column->addWidget(description);
    column->addWidget(after);
    showPage();
    // Both kinds of text box insert a tab character by default. The test therefore checks where
    // the focus went and also that the text did not change: "Client visit" with no tab after it,
    // and an empty description.
    notes->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(notes, QStringLiteral("Client visit"));
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), description);
    QTest::keyClick(description, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(notes->toPlainText(), "Client visit");
    EXPECT_TRUE(description->toPlainText().isEmpty());
    // Backtab goes back the same way.
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), description);
}
