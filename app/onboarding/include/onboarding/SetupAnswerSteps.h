#pragma once

// The set-up wizard's category pages: the columns page (the cashbook's visible columns, added,
// removed and dragged into order, beside an example of the tab they make), the business-use
// page (the share of each category that is business spending) and the tax page (its name,
// whether amounts include it, a default rate). Each page keeps its own working copies and
// reports its whole answer after every change; none saves anything.

#include "onboarding/ColumnList.h"
#include "onboarding/ExampleSpreadsheet.h"
#include "onboarding/OnboardingState.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace onboarding {

// The three example rows of the columns page: fixed merchants and items, and an amount under the
// category at the row's position modulo the number of categories (none without categories).
QList<ExampleRow> exampleCategoryRows(const QStringList &categories);

// One row of the column list: handle, name (and note), then a lock for a built-in column or a
// remove button that asks before it calls onRemove.
QWidget *columnListRow(const ColumnListItem &item, int index, const ColumnRowAction &onRemove);

// What adding a category did.
enum class AddColumnResult { added, ignored, reserved };

// The columns step's working list and its three edits, apart from any widget.
class ColumnListEditorState
{
public:
    using OnChanged = std::function<void(const QStringList &)>;
    ColumnListEditorState(QStringList columns, OnChanged onChanged);

    const QStringList &columns() const { return m_columns; }
    // Trimmed; empty or already listed (in any case) is ignored; a name the cashbook keeps for
    // itself is refused. Added after the last category, else first.
    AddColumnResult addColumn(const QString &text);
    void moveColumn(int from, int to);
    void removeColumn(const QString &name);

private:
    void report();
    QStringList m_columns;
    OnChanged m_onChanged;
};

class ColumnListEditor : public QWidget
{
    Q_OBJECT
public:
    ColumnListEditor(QStringList columns, ColumnListEditorState::OnChanged onChanged,
                     QWidget *parent = nullptr);

    ColumnListEditorState &editorState() { return m_state; }
    QLineEdit *addField() const { return m_field; }
    QLabel *addError() const { return m_error; }
    ColumnList *list() const { return m_list; }
    ExampleSpreadsheetCard *exampleCard() const { return m_card; }
    // Runs "Add" with the field's text.
    void submit();

private:
    void refresh();

    ColumnListEditorState m_state;
    QLineEdit *m_field;
    QLabel *m_error;
    ColumnList *m_list;
    QVBoxLayout *m_cardHolder;
    ExampleSpreadsheetCard *m_card = nullptr;
};

using BusinessUseMap = QList<QPair<QString, double>>;

class BusinessUseStep : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const BusinessUseMap &)>;
    BusinessUseStep(QStringList categories, const BusinessUseMap &stored, OnChanged onChanged,
                    QWidget *parent = nullptr);

    QLineEdit *fieldFor(const QString &category) const { return m_fields.value(category); }
    QLabel *emptyMessage() const { return m_empty; }
    // The map the fields read as now.
    BusinessUseMap currentMap() const;

private:
    QStringList m_categories;
    QMap<QString, QLineEdit *> m_fields;
    QLabel *m_empty = nullptr;
    OnChanged m_onChanged;
};

class TaxStep : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const TaxAnswer &)>;
    TaxStep(const TaxAnswer &stored, OnChanged onChanged, QWidget *parent = nullptr);

    QComboBox *choice() const { return m_choice; }
    QLineEdit *customField() const { return m_custom; }
    QCheckBox *inclusiveSwitch() const { return m_inclusive; }
    QLabel *inclusiveExplanation() const { return m_explanation; }
    QLineEdit *rateField() const { return m_rate; }
    QLabel *rateCaption() const { return m_rateCaption; }
    TaxAnswer currentAnswer() const;
    void choose(const QString &choice);

private:
    void redraw();
    void report();

    OnChanged m_onChanged;
    QString m_selected;
    QComboBox *m_choice;
    QWidget *m_customBox;
    QLineEdit *m_custom;
    QWidget *m_taxBox;
    QCheckBox *m_inclusive;
    QLabel *m_explanation;
    QLabel *m_rateCaption;
    QLineEdit *m_rate;
};

} // namespace onboarding
