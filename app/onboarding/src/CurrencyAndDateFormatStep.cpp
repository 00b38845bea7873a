/*
 * Builds a set-up page that asks for the business name, currency, date order and first month of
 * the financial year, and passes the user's changes to a callback. The constructor lays out the
 * sections from top to bottom and gives each input its starting value before connecting its
 * signal, so building the page reports nothing. Every input handler ends in report(), which sends
 * all four values together. The date order and start month are kept in members, while the name and
 * currency are read from their widgets when needed.
 */
#include "onboarding/CurrencyAndDateFormatStep.h"

#include <shell/theme/AppTheme.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace onboarding {

namespace {

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.25));
    return label;
}

// Makes the muted explanatory text under a heading or a choice. The theme colour is read once,
// when the label is made.
QLabel *line(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
    label->setPalette(p);
    return label;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(shell::fontWithWeight(label->font(), 600, 0.9));
    return label;
}

} // namespace

// ---- the page ----

CurrencyAndDateFormatStep::CurrencyAndDateFormatStep(QString businessName, QString currencySymbol,
                                                     shell::DateFormatPreference order,
                                                     int startMonth, OnChanged onChanged,
                                                     QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_order(order),
      m_startMonth(qBound(1, startMonth, 12))
{
    setObjectName(QStringLiteral("currencyAndDateFormatStep"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(8);

    column->addWidget(heading(QStringLiteral("What's your business called?"), this));
    column->addWidget(line(QStringLiteral("Lets you tell this project apart from any others you "
                                          "set up — shown on the home screen and editable later "
                                          "in Settings."),
                           this));
    column->addWidget(caption(QStringLiteral("Business name"), this));
    m_name = new QLineEdit(businessName, this);
    m_name->setObjectName(QStringLiteral("businessNameField"));
    column->addWidget(m_name);
    m_required = new QLabel(QStringLiteral("Required"), this);
    m_required->setObjectName(QStringLiteral("businessNameRequired"));
    QPalette errorPalette = m_required->palette();
    errorPalette.setColor(QPalette::WindowText, shell::appTheme().error);
    m_required->setPalette(errorPalette);
    column->addWidget(m_required);
    // Sets the label's starting state by hand, because textEdited fires for the user's typing and
    // not for text set from code.
    refreshRequired();
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        refreshRequired();
        report();
    });

    column->addSpacing(16);
    column->addWidget(heading(QStringLiteral("What currency do you use?"), this));
    column->addWidget(line(QStringLiteral("This is shown on every invoice, quote, and receipt you "
                                          "generate, and everywhere else in the app."),
                           this));
    m_currency = new shell::CurrencySearchField(shell::CurrencyOption::forSymbol(currencySymbol), this);
    column->addWidget(m_currency);
    connect(m_currency, &shell::CurrencySearchField::chosen, this, [this] { report(); });

    column->addSpacing(16);
    column->addWidget(heading(QStringLiteral("What date format do your receipts use?"), this));
    auto *card = new QLabel(QStringLiteral("We'll use this to read every date on your receipts — "
                                           "pick whichever format most of yours use."),
                            this);
    card->setWordWrap(true);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("dateFormatCard"));
    panel->setAutoFillBackground(true);
    QPalette cardPalette = panel->palette();
    cardPalette.setColor(QPalette::Window, shell::appTheme().cardSurface);
    panel->setPalette(cardPalette);
    auto *inside = new QVBoxLayout(panel);
    inside->setContentsMargins(12, 12, 12, 12);
    // The label was created as a child of the page, so it is moved into the panel whose layout
    // places it.
    card->setParent(panel);
    inside->addWidget(card);
    column->addWidget(panel);
    // The group makes the buttons exclusive: checking one unchecks the one that was on.
    auto *group = new QButtonGroup(this);
    // orderChoice() uses an enumerator's number as an index into m_orders, so this array must list
    // the orders by ascending number, starting at 0.
    const shell::DateFormatPreference orders[] = {shell::DateFormatPreference::dayMonthYear,
                                                  shell::DateFormatPreference::monthDayYear,
                                                  shell::DateFormatPreference::yearMonthDay};
    for (const shell::DateFormatPreference choice : orders) {
        auto *radio = new QRadioButton(dateOrderLabel(choice), this);
        radio->setObjectName(QStringLiteral("dateOrder"));
        // Checked before toggled is connected, so the starting choice is not reported as a change.
        radio->setChecked(choice == m_order);
        group->addButton(radio);
        m_orders.append(radio);
        column->addWidget(radio);
        QLabel *example = line(dateOrderExampleLine(choice), this);
        example->setObjectName(QStringLiteral("dateOrderExample"));
        example->setContentsMargins(26, 0, 0, 4);
        column->addWidget(example);
        // One switch toggles two buttons, the old one off and the new one on. Ignoring the "off"
        // signal gives one report per switch, sent after m_order holds the new choice.
        connect(radio, &QRadioButton::toggled, this, [this, choice](bool on) {
            if (!on)
                return;
            m_order = choice;
            report();
        });
    }

    column->addSpacing(16);
    column->addWidget(heading(QStringLiteral("When does your financial year start?"), this));
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("startMonth"));
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(monthNames().at(month - 1), month);
    // The constructor has clamped m_startMonth to 1..12, which keeps the index within 0..11. A
    // value of 7 selects index 6, and a passed 0 or 13 ends up as month 1 or 12.
    m_month->setCurrentIndex(m_startMonth - 1);
    column->addWidget(m_month, 0, Qt::AlignLeft);
    // activated fires when the user picks an entry, not on setCurrentIndex(). Entries start at
    // month 1, so index 6 means month 7.
    connect(m_month, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        m_startMonth = index + 1;
        report();
    });
    // Takes up the spare height so that the sections stay together at the top.
    column->addStretch(1);
}

// Finds the button by the enumerator's number and returns null when no button has that position.
QRadioButton *CurrencyAndDateFormatStep::orderChoice(shell::DateFormatPreference order) const
{
    const int index = static_cast<int>(order);
    return index >= 0 && index < m_orders.size() ? m_orders.at(index) : nullptr;
}

shell::CurrencyOption CurrencyAndDateFormatStep::selectedCurrency() const
{
    return m_currency->selected();
}

// A name made up of spaces alone counts as empty and keeps the label showing.
void CurrencyAndDateFormatStep::refreshRequired()
{
    m_required->setVisible(m_name->text().trimmed().isEmpty());
}

// Sends the full current state, whichever input changed. The name goes out as typed, without
// trimming, and an empty callback is skipped.
void CurrencyAndDateFormatStep::report()
{
    if (m_onChanged)
        m_onChanged(m_name->text(), m_currency->selected().symbol, m_order, m_startMonth);
}

} // namespace onboarding
