#pragma once

// The currency pickers' type-ahead field, shared by the currency settings and the set-up
// wizard: caption "Currency", the field, the help line "Type a currency name, code, or symbol to
// search", and the suggestions for the text, computed on every keystroke, in a raised list
// (320 x 280, name with the symbol at the end) laid over the page under the field. Only choosing
// a suggestion changes the selected currency (and shows its label); typing alone never does.

#include "shell/RegionOptions.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QTreeWidget;

namespace shell {

class CurrencySearchField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kListWidth = 320;
    static constexpr int kListHeight = 280;

    // `listHost` is the widget the list floats in (the page, so it lies over what follows the
    // field); none: the field's parent.
    explicit CurrencySearchField(const CurrencyOption &selected, QWidget *parent = nullptr,
                                 QWidget *listHost = nullptr);

    CurrencyOption selected() const { return m_selected; }
    QLineEdit *field() const { return m_field; }
    QTreeWidget *list() const { return m_list; }
    bool listShown() const;
    // What the list offers for the field's current text, in table order.
    QList<CurrencyOption> suggestions() const { return m_suggestions; }
    // Chooses the suggestion at that row (as a click on it does) and reports it.
    void chooseSuggestion(int row);
    // Makes the currency the selected one and shows its label, without reporting.
    void select(const CurrencyOption &option);
    // Puts the text into the field as if typed: the list opens for it.
    void setQuery(const QString &text);

Q_SIGNALS:
    void chosen(const shell::CurrencyOption &option);

private:
    void offerFor(const QString &text);

    CurrencyOption m_selected;
    QList<CurrencyOption> m_suggestions;
    QLineEdit *m_field;
    QTreeWidget *m_list;
};

} // namespace shell
