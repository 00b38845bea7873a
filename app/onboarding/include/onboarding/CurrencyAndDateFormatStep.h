#pragma once

// "Currency & date format": the business's name, its currency (a type-ahead field over the
// currency table), the order its receipts write dates in and the month its financial year
// starts. The page keeps its own copies of the answers and reports all four after every change;
// it saves nothing. The currency field is its own widget so the currency settings can use it.

#include "onboarding/RegionDefaults.h"

#include <shell/RegionOptions.h>

#include <shell/Enums.h>

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStandardItemModel;

namespace onboarding {

// The currency pickers' field: caption "Currency", the help line, suggestions below it in a
// raised list (320 x 280) computed from the text on every keystroke. Only choosing a suggestion
// changes the selected currency (and shows its label); typing alone never does.
class CurrencySearchField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kListWidth = 320;
    static constexpr int kListHeight = 280;

    explicit CurrencySearchField(const shell::CurrencyOption &selected, QWidget *parent = nullptr);

    shell::CurrencyOption selected() const { return m_selected; }
    QLineEdit *field() const { return m_field; }
    QCompleter *completer() const { return m_completer; }
    // What the list offers for the field's current text, in table order.
    QList<shell::CurrencyOption> suggestions() const { return m_suggestions; }
    // Chooses the suggestion at that row (as a click on it does).
    void chooseSuggestion(int row);
    // Puts the text into the field as if typed, without opening the list (for pictures).
    void setQuery(const QString &text);

Q_SIGNALS:
    void chosen(const shell::CurrencyOption &option);

private:
    void refreshSuggestions(bool open);

    shell::CurrencyOption m_selected;
    QList<shell::CurrencyOption> m_suggestions;
    QLineEdit *m_field;
    QCompleter *m_completer;
    QStandardItemModel *m_model;
};

class CurrencyAndDateFormatStep : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(QString businessName, QString currencySymbol,
                                         shell::DateFormatPreference order, int startMonth)>;

    CurrencyAndDateFormatStep(QString businessName, QString currencySymbol,
                              shell::DateFormatPreference order, int startMonth,
                              OnChanged onChanged, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLabel *requiredMessage() const { return m_required; }
    CurrencySearchField *currencyField() const { return m_currency; }
    QRadioButton *orderChoice(shell::DateFormatPreference order) const;
    QComboBox *monthChoice() const { return m_month; }

    shell::CurrencyOption selectedCurrency() const;
    shell::DateFormatPreference selectedOrder() const { return m_order; }
    int selectedMonth() const { return m_startMonth; }

private:
    void report();
    void refreshRequired();

    OnChanged m_onChanged;
    shell::DateFormatPreference m_order;
    int m_startMonth;
    QLineEdit *m_name;
    QLabel *m_required;
    CurrencySearchField *m_currency;
    QList<QRadioButton *> m_orders;
    QComboBox *m_month;
};

} // namespace onboarding
