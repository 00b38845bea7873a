#pragma once

// "Currency & date format": the business's name, its currency (a type-ahead field over the
// currency table), the order its receipts write dates in and the month its financial year
// starts. The page keeps its own copies of the answers and reports all four after every change;
// it saves nothing. The currency field is the shell's, so the currency settings can use it too.

#include "onboarding/RegionDefaults.h"

#include <shell/RegionOptions.h>
#include <shell/widgets/CurrencySearchField.h>

#include <shell/Enums.h>

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace onboarding {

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
    shell::CurrencySearchField *currencyField() const { return m_currency; }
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
    shell::CurrencySearchField *m_currency;
    QList<QRadioButton *> m_orders;
    QComboBox *m_month;
};

} // namespace onboarding
