#pragma once

#include "shell/RegionOptions.h"

#include <QList>
#include <QWidget>

class QCompleter;
class QLineEdit;
class QStandardItemModel;

namespace shell {

// The currency pickers' field: caption "Currency", the help line, suggestions below it in a
// raised list (320 x 280) computed from the text on every keystroke. Only choosing a suggestion
// changes the selected currency (and shows its label); typing alone never does.
class CurrencySearchField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kListWidth = 320;
    static constexpr int kListHeight = 280;

    explicit CurrencySearchField(const CurrencyOption &selected, QWidget *parent = nullptr);

    CurrencyOption selected() const { return m_selected; }
    QLineEdit *field() const { return m_field; }
    QCompleter *completer() const { return m_completer; }
    // What the list offers for the field's current text, in table order.
    QList<CurrencyOption> suggestions() const { return m_suggestions; }
    // Chooses the suggestion at that row (as a click on it does).
    void chooseSuggestion(int row);
    // Puts the text into the field as if typed, without opening the list (for pictures).
    void setQuery(const QString &text);

Q_SIGNALS:
    void chosen(const shell::CurrencyOption &option);

private:
    void refreshSuggestions(bool open);

    CurrencyOption m_selected;
    QList<CurrencyOption> m_suggestions;
    QLineEdit *m_field;
    QCompleter *m_completer;
    QStandardItemModel *m_model;
};

} // namespace shell
