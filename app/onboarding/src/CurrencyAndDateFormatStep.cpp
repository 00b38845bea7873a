#include "onboarding/CurrencyAndDateFormatStep.h"

#include <shell/theme/AppTheme.h>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace onboarding {

namespace {

constexpr int kSymbolRole = Qt::UserRole + 1;
constexpr int kLabelRole = Qt::UserRole + 2;

// A suggestion: the currency's name, its symbol at the end of the row.
class SuggestionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString symbol = index.data(kSymbolRole).toString();
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected
                            ? option.palette.color(QPalette::HighlightedText)
                            : shell::appTheme().onSurfaceVariant);
        painter->drawText(option.rect.adjusted(8, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter,
                          symbol);
        painter->restore();
    }
};

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(shell::fontWithWeight(label->font(), 700, 1.25));
    return label;
}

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

// ---- the currency field ----

CurrencySearchField::CurrencySearchField(const shell::CurrencyOption &selected, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_field(new QLineEdit(this)),
      m_completer(new QCompleter(this)), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("currencySearchField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(caption(QStringLiteral("Currency"), this));
    m_field->setObjectName(QStringLiteral("currencyField"));
    m_field->setText(m_selected.displayLabel());
    column->addWidget(m_field);
    auto *help = line(QStringLiteral("Type a currency name, code, or symbol to search"), this);
    help->setObjectName(QStringLiteral("currencyHelp"));
    column->addWidget(help);

    m_completer->setModel(m_model);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCompletionRole(kLabelRole);
    m_completer->setMaxVisibleItems(10);
    m_completer->setWidget(m_field);
    QAbstractItemView *popup = m_completer->popup();
    popup->setObjectName(QStringLiteral("currencySuggestions"));
    popup->setItemDelegate(new SuggestionDelegate(popup));
    connect(m_completer, QOverload<const QModelIndex &>::of(&QCompleter::activated), this,
            [this](const QModelIndex &index) { chooseSuggestion(index.row()); });
    connect(m_field, &QLineEdit::textEdited, this, [this] { refreshSuggestions(true); });
    refreshSuggestions(false);
}

void CurrencySearchField::refreshSuggestions(bool open)
{
    m_suggestions = shell::searchCurrencies(m_field->text());
    m_model->clear();
    for (const shell::CurrencyOption &option : m_suggestions) {
        auto *item = new QStandardItem(option.name);
        item->setData(option.symbol, kSymbolRole);
        item->setData(option.displayLabel(), kLabelRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    if (!open)
        return;
    if (m_suggestions.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->complete(QRect(0, 0, kListWidth, m_field->height()));
    m_completer->popup()->resize(kListWidth, kListHeight);
}

void CurrencySearchField::setQuery(const QString &text)
{
    m_field->setText(text);
    refreshSuggestions(false);
}

void CurrencySearchField::chooseSuggestion(int row)
{
    if (row < 0 || row >= m_suggestions.size())
        return;
    m_selected = m_suggestions.at(row);
    m_field->setText(m_selected.displayLabel());
    m_completer->popup()->hide();
    refreshSuggestions(false);
    Q_EMIT chosen(m_selected);
}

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
    m_currency = new CurrencySearchField(shell::CurrencyOption::forSymbol(currencySymbol), this);
    column->addWidget(m_currency);
    connect(m_currency, &CurrencySearchField::chosen, this, [this] { report(); });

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
    card->setParent(panel);
    inside->addWidget(card);
    column->addWidget(panel);
    auto *group = new QButtonGroup(this);
    const shell::DateFormatPreference orders[] = {shell::DateFormatPreference::dayMonthYear,
                                                  shell::DateFormatPreference::monthDayYear,
                                                  shell::DateFormatPreference::yearMonthDay};
    for (const shell::DateFormatPreference choice : orders) {
        auto *radio = new QRadioButton(dateOrderLabel(choice), this);
        radio->setObjectName(QStringLiteral("dateOrder"));
        radio->setChecked(choice == m_order);
        group->addButton(radio);
        m_orders.append(radio);
        column->addWidget(radio);
        QLabel *example = line(dateOrderExampleLine(choice), this);
        example->setObjectName(QStringLiteral("dateOrderExample"));
        example->setContentsMargins(26, 0, 0, 4);
        column->addWidget(example);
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
    m_month->setCurrentIndex(m_startMonth - 1);
    column->addWidget(m_month, 0, Qt::AlignLeft);
    connect(m_month, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        m_startMonth = index + 1;
        report();
    });
    column->addStretch(1);
}

QRadioButton *CurrencyAndDateFormatStep::orderChoice(shell::DateFormatPreference order) const
{
    const int index = static_cast<int>(order);
    return index >= 0 && index < m_orders.size() ? m_orders.at(index) : nullptr;
}

shell::CurrencyOption CurrencyAndDateFormatStep::selectedCurrency() const
{
    return m_currency->selected();
}

void CurrencyAndDateFormatStep::refreshRequired()
{
    m_required->setVisible(m_name->text().trimmed().isEmpty());
}

void CurrencyAndDateFormatStep::report()
{
    if (m_onChanged)
        m_onChanged(m_name->text(), m_currency->selected().symbol, m_order, m_startMonth);
}

} // namespace onboarding
