/*
 * Offers matching currencies under a text field as the user types and reports the one picked.
 * Typing refills m_suggestions and the list together, and a click turns the list row back into an
 * entry of m_suggestions. Typing alone never changes m_selected; that takes select(), which is
 * silent, or chooseSuggestion(), which also emits chosen.
 */
#include "shell/widgets/CurrencySearchField.h"

#include "shell/theme/AppTheme.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

CurrencySearchField::CurrencySearchField(const CurrencyOption &selected, QWidget *parent,
                                         QWidget *listHost)
    : QWidget(parent), m_selected(selected), m_field(new QLineEdit(this))
{
    setObjectName(QStringLiteral("currencySearchField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = new QLabel(QStringLiteral("Currency"), this);
    caption->setFont(fontWithWeight(caption->font(), 600, 0.9));
    caption->setBuddy(m_field);
    column->addWidget(caption);
    m_field->setObjectName(QStringLiteral("currencyField"));
    m_field->setAccessibleName(QStringLiteral("Currency"));
    m_field->setText(m_selected.displayLabel());
    column->addWidget(m_field);
    auto *help = new QLabel(QStringLiteral("Type a currency name, code, or symbol to search"), this);
    help->setObjectName(QStringLiteral("currencyHelp"));
    help->setWordWrap(true);
    QPalette muted = help->palette();
    muted.setColor(QPalette::WindowText, appTheme().onSurfaceVariant);
    help->setPalette(muted);
    column->addWidget(help);

    // The list lies over the page, so it is the host's child, not a row of this widget.
    QWidget *host = listHost ? listHost : (parent ? parent : this);
    m_list = new QTreeWidget(host);
    m_list->setObjectName(QStringLiteral("currencyList"));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    // A click on the list must not take focus from the field: losing focus emits editingFinished,
    // which would hide the list before the click had landed.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFixedSize(kListWidth, kListHeight);
    m_list->setFrameShape(QFrame::Box);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->hide();

    // textEdited fires for the user's typing but not for setText(), so select() can write the
    // label without opening the list again.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { offerFor(text); });
    connect(m_field, &QLineEdit::editingFinished, m_list, &QWidget::hide);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        chooseSuggestion(m_list->indexOfTopLevelItem(item));
    });
}

bool CurrencySearchField::listShown() const
{
    return m_list->isVisible();
}

void CurrencySearchField::offerFor(const QString &text)
{
    m_suggestions = searchCurrencies(text);
    m_list->clear();
    for (const CurrencyOption &option : m_suggestions) {
        auto *item = new QTreeWidgetItem(m_list, QStringList{option.name, option.symbol});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // mapTo() needs the list's parent to be an ancestor of the field, so a listHost passed to the
    // constructor must contain this widget. The position is worked out on each offer, which lets
    // the list follow a field that has moved.
    const QPoint below = m_field->mapTo(m_list->parentWidget(), QPoint(0, m_field->height()));
    m_list->move(below);
    m_list->raise();
    m_list->setVisible(!m_suggestions.isEmpty());
}

void CurrencySearchField::setQuery(const QString &text)
{
    m_field->setText(text);
    // setText() does not emit textEdited, so the search has to be run by hand.
    offerFor(text);
}

void CurrencySearchField::select(const CurrencyOption &option)
{
    m_selected = option;
    m_field->setText(option.displayLabel());
    m_list->hide();
}

void CurrencySearchField::chooseSuggestion(int row)
{
    // indexOfTopLevelItem() gives -1 for an item it does not find, and the row must also fit the
    // latest suggestions.
    if (row < 0 || row >= m_suggestions.size())
        return;
    select(m_suggestions.at(row));
    Q_EMIT chosen(m_selected);
}

} // namespace shell
