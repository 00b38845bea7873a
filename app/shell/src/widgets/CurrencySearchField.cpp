#include "shell/widgets/CurrencySearchField.h"

#include "shell/theme/AppTheme.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace shell {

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
                            : appTheme().onSurfaceVariant);
        painter->drawText(option.rect.adjusted(8, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter,
                          symbol);
        painter->restore();
    }
};

QLabel *fieldCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(fontWithWeight(label->font(), 600, 0.9));
    return label;
}

QLabel *helpLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, appTheme().onSurfaceVariant);
    label->setPalette(p);
    return label;
}

} // namespace

CurrencySearchField::CurrencySearchField(const CurrencyOption &selected, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_field(new QLineEdit(this)),
      m_completer(new QCompleter(this)), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("currencySearchField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(fieldCaption(QStringLiteral("Currency"), this));
    m_field->setObjectName(QStringLiteral("currencyField"));
    m_field->setText(m_selected.displayLabel());
    column->addWidget(m_field);
    auto *help = helpLine(QStringLiteral("Type a currency name, code, or symbol to search"), this);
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
    m_suggestions = searchCurrencies(m_field->text());
    m_model->clear();
    for (const CurrencyOption &option : m_suggestions) {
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

} // namespace shell
