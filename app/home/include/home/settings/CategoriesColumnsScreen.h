#pragma once

// "Categories & Columns": the column order of the cashbook (the user's categories and the
// built-in columns), reordered by dragging, with categories added and deleted. Every change
// goes to the Categories list and to every financial-year tab at once.

#include "home/HomeDestinations.h"
#include "home/settings/SettingsPages.h"

#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace home {

class CategoriesColumnsScreen : public SettingsPage
{
    Q_OBJECT
public:
    CategoriesColumnsScreen(state::ProviderContainer &container, PageClose close,
                            QWidget *parent = nullptr);

    const std::optional<QStringList> &shownOrder() const { return m_shown; }
    bool busy() const { return action().busy(); }
    QLineEdit *addField() const { return m_addField; }
    QPushButton *addButton() const { return m_add; }
    QListWidget *list() const { return m_list; }

    // The three actions, as the controls start them.
    QCoro::Task<void> moveEntry(int oldIndex, int newIndex);
    QCoro::Task<void> deleteCategory(QString name, int userCategoryCount);
    QCoro::Task<void> addCategory();

private:
    QCoro::Task<bool> runUpdate(std::function<QCoro::Task<void>()> change);
    void follow();
    void showOrder();
    void update();
    int userCategoryCount() const;

    std::optional<QStringList> m_shown;
    QWidget *m_status = nullptr;
    QWidget *m_form;
    QLabel *m_empty;
    QListWidget *m_list;
    QLineEdit *m_addField;
    QPushButton *m_add;
    QProgressBar *m_busy;
};

QWidget *buildCategoriesPage(const HomeContext &context, PageClose close);

} // namespace home
