#pragma once

// The small settings pages: Currency, Business Name, Business % and Tax. Each edits its part of
// the settings and saves it in one action; the action frame (SettingsAction) keeps the page's
// busy flag, its last error with the trace and the labelled error panel.

#include "home/HomeDestinations.h"

#include <shell/screens/ErrorSlot.h>

#include <shell/RegionConfig.h>
#include <shell/RegionOptions.h>
#include <state/AsyncValue.h>
#include <state/Container.h>
#include <workspace/cashbook/BusinessUseService.h>

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace shell {
class CurrencySearchField;
}

namespace home {

// One running action of a page: does nothing while one runs; sets busy and clears the error,
// awaits the action, keeps a failure with its trace (shown in an ErrorPanel with the label, in
// errorSlot()), clears busy. After the wait only while the page is still there. changed() is
// emitted whenever busy or the error changes.
class SettingsAction : public QObject
{
    Q_OBJECT
public:
    SettingsAction(QString label, QWidget *page);

    bool busy() const { return m_busy; }
    std::exception_ptr error() const { return m_error; }
    QWidget *errorSlot() const { return m_slot; }
    const QString &label() const { return m_label; }

    // True when the action ran to its end; false when it failed or did not start.
    QCoro::Task<bool> run(std::function<QCoro::Task<void>()> action);

signals:
    void changed();

private:
    void showError();

    QString m_label;
    shell::ErrorSlot *m_slot;
    bool m_busy = false;
    std::exception_ptr m_error;
    QString m_trace;
};

// The frame of a settings page: "Back", the title, a scrolling column.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    SettingsPage(state::ProviderContainer &container, const QString &title, PageClose close,
                 const QString &actionLabel, QWidget *parent = nullptr);

    SettingsAction &action() const { return *m_action; }
    void setTitle(const QString &title);
    QString title() const;

protected:
    QVBoxLayout *column() const { return m_column; }
    // A spinner row for the running action, shown while it runs.
    QProgressBar *addBusyBar();

    state::ProviderContainer &m_container;

private:
    QLabel *m_title = nullptr;
    QVBoxLayout *m_column;
    SettingsAction *m_action;
};

// "Currency": the searchable table and "Save".
class CurrencySettingsScreen : public SettingsPage
{
    Q_OBJECT
public:
    CurrencySettingsScreen(state::ProviderContainer &container, PageClose close,
                           QWidget *parent = nullptr);

    QLineEdit *searchField() const;
    QPushButton *saveButton() const { return m_save; }
    const std::optional<shell::CurrencyOption> &selected() const { return m_selected; }
    // The rows the list offers for the field's text, and whether it is open.
    QList<shell::CurrencyOption> offered() const;
    bool listShown() const;
    void choose(const shell::CurrencyOption &option);
    QCoro::Task<void> save();

private:
    void applyConfig();
    void update();

    shell::CurrencySearchField *m_currency;
    QPushButton *m_save;
    QProgressBar *m_busy;
    std::optional<shell::CurrencyOption> m_selected;
    bool m_initialised = false;
};

// "Business Name".
class BusinessNameScreen : public SettingsPage
{
    Q_OBJECT
public:
    BusinessNameScreen(state::ProviderContainer &container, PageClose close,
                       QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_field; }
    QLabel *requiredText() const { return m_required; }
    QPushButton *saveButton() const { return m_save; }
    QCoro::Task<void> save();

private:
    void update();

    QLineEdit *m_field;
    QLabel *m_required;
    QPushButton *m_save;
    QProgressBar *m_busy;
    bool m_prefilled = false;
};

// "Business %": one 90-pixel field per category.
class BusinessUseScreen : public SettingsPage
{
    Q_OBJECT
public:
    BusinessUseScreen(state::ProviderContainer &container, PageClose close,
                      QWidget *parent = nullptr);

    QStringList categories() const { return m_categories; }
    QLineEdit *fieldOf(const QString &category) const { return m_fields.value(category); }
    QPushButton *saveButton() const { return m_save; }
    QCoro::Task<void> save();

private:
    void rebuild();
    void update();

    QWidget *m_status = nullptr;
    QWidget *m_form;
    QVBoxLayout *m_rows;
    QPushButton *m_save = nullptr;
    QProgressBar *m_busy = nullptr;
    QStringList m_categories;
    QMap<QString, QLineEdit *> m_fields;
    QMap<QString, QLabel *> m_fieldErrors;
};

// The Tax page: the tax name (presets, custom or none), inclusive or not, the default rate.
class TaxSettingsScreen : public SettingsPage
{
    Q_OBJECT
public:
    TaxSettingsScreen(state::ProviderContainer &container, PageClose close,
                      QWidget *parent = nullptr);

    QComboBox *choiceBox() const { return m_choice; }
    QLineEdit *customField() const { return m_custom; }
    QCheckBox *inclusiveSwitch() const { return m_inclusive; }
    QLineEdit *rateField() const { return m_rate; }
    QPushButton *saveButton() const { return m_save; }
    QString taxNameText() const { return m_name; }
    void setTaxName(const QString &name);
    void choose(const QString &choice);
    QCoro::Task<void> save();

private:
    void fill();
    void update();

    QString m_name;
    QComboBox *m_choice;
    QLabel *m_customLabel;
    QLineEdit *m_custom;
    QWidget *m_taxFields;
    QCheckBox *m_inclusive;
    QLabel *m_inclusiveText;
    QLabel *m_rateLabel;
    QLineEdit *m_rate;
    QLabel *m_rateError;
    QPushButton *m_save;
    QProgressBar *m_busy;
    bool m_filled = false;
};

QWidget *buildCurrencyPage(const HomeContext &context, PageClose close);
QWidget *buildBusinessNamePage(const HomeContext &context, PageClose close);
QWidget *buildBusinessUsePage(const HomeContext &context, PageClose close);
QWidget *buildTaxPage(const HomeContext &context, PageClose close);

// The messages of a field that does not hold a number.
inline constexpr const char *kNotANumberText = "Enter a number, e.g. 75";

} // namespace home
