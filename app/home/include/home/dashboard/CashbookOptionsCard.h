#pragma once

// The collapsible "Cashbook options" card: merchant / items columns, the tax column and the tax
// summary columns. It edits nothing itself: every change is sent as a new value to the owner,
// which rebuilds the card with it. Hyperlink passes through unchanged.

#include <workspace/settings/CashbookExportOptions.h>

#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;

namespace home {

// The set with the column ticked in or out; the last column stays ticked.
QList<shell::TaxSummaryColumn> withTaxColumn(QList<shell::TaxSummaryColumn> set,
                                             shell::TaxSummaryColumn column, bool ticked);

class CashbookOptionsCard : public QWidget
{
    Q_OBJECT
public:
    using OnChange = std::function<void(const workspace::CashbookExportOptions &)>;
    CashbookOptionsCard(workspace::CashbookExportOptions options, QString taxName,
                        OnChange onChange, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Flips the expanded state (what a tap on the header does).
    void toggle() { setExpanded(!m_expanded); }

signals:
    void expandedChanged(bool expanded);

private:
    void send(const workspace::CashbookExportOptions &next) const;

    workspace::CashbookExportOptions m_options;
    QString m_taxName;
    OnChange m_onChange;
    QWidget *m_details = nullptr;
    QPushButton *m_header = nullptr;
    bool m_expanded = false;
};

} // namespace home
