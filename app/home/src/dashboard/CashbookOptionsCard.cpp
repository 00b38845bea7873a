/*
 * Lets the user choose the shape and tax columns of the cashbook and reports each choice to the
 * owner. A control copies m_options, changes one field and passes the copy to send; the card does
 * not store the result itself. The owner is expected to build a new card from the new options,
 * which is also how the tax column boxes appear or go. The header button folds the details, which
 * start folded.
 */
#include "home/dashboard/CashbookOptionsCard.h"

#include <shell/widgets/TwoOptionToggle.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace home {

// Returns the set with the column added or removed and never lets an untick empty it. Unticking
// net in {paid, net} gives {paid}, but unticking net in {net} gives {net} back. A newly ticked
// column goes to the end, so the list is in order of ticking.
QList<shell::TaxSummaryColumn> withTaxColumn(QList<shell::TaxSummaryColumn> set,
                                             shell::TaxSummaryColumn column, bool ticked)
{
    if (ticked) {
        if (!set.contains(column))
            set.append(column);
        return set;
    }
    QList<shell::TaxSummaryColumn> without = set;
    without.removeAll(column);
    return without.isEmpty() ? set : without;
}

CashbookOptionsCard::CashbookOptionsCard(workspace::CashbookExportOptions options,
                                         QString taxName, OnChange onChange, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_taxName(std::move(taxName)),
      m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("cashbookOptionsCard"));
    auto *column = new QVBoxLayout(this);
    m_header = new QPushButton(this);
    m_header->setObjectName(QStringLiteral("cashbookOptionsHeader"));
    m_header->setFlat(true);
    m_header->setStyleSheet(QStringLiteral("text-align: left; font-weight: bold;"));
    connect(m_header, &QPushButton::clicked, this, &CashbookOptionsCard::toggle);
    column->addWidget(m_header);

    m_details = new QWidget(this);
    auto *details = new QVBoxLayout(m_details);
    details->addWidget(new QLabel(QStringLiteral("Merchant / Items columns"), m_details));
    auto *shape = new shell::TwoOptionToggle(
        {QStringLiteral("Combined"), int(shell::MerchantItemsShape::combined), {}},
        {QStringLiteral("Separate"), int(shell::MerchantItemsShape::separate), {}},
        int(m_options.shape),
        [this](const QVariant &value) {
            // Starts from the options given to the constructor and not from an earlier change, so
            // the owner has to rebuild the card for changes to add up.
            workspace::CashbookExportOptions next = m_options;
            next.shape = shell::MerchantItemsShape(value.toInt());
            send(next);
        },
        m_details);
    shape->setObjectName(QStringLiteral("shapeToggle"));
    details->addWidget(shape);
    // A region without a tax name gets no tax controls at all.
    if (!m_taxName.isEmpty()) {
        auto *include = new QCheckBox(QStringLiteral("Include ") + m_taxName +
                                          QStringLiteral(" column"),
                                      m_details);
        include->setObjectName(QStringLiteral("includeTaxSwitch"));
        // The state is set before the signal is connected, so building the card reports no change.
        // The column boxes below follow the same order.
        include->setChecked(m_options.includeTax);
        connect(include, &QCheckBox::toggled, this, [this](bool on) {
            workspace::CashbookExportOptions next = m_options;
            next.includeTax = on;
            send(next);
        });
        details->addWidget(include);
        // Decided once, while the card is built. Ticking the switch does not add the boxes until
        // there is a new card.
        if (m_options.includeTax) {
            details->addWidget(new QLabel(m_taxName + QStringLiteral(" Summary columns"),
                                          m_details));
            const QList<QPair<shell::TaxSummaryColumn, QString>> boxes = {
                {shell::TaxSummaryColumn::totalSales, QStringLiteral("Total Sales")},
                {shell::TaxSummaryColumn::collected, m_taxName + QStringLiteral(" Collected")},
                {shell::TaxSummaryColumn::paid, m_taxName + QStringLiteral(" Paid")},
                {shell::TaxSummaryColumn::net, QStringLiteral("Net ") + m_taxName}};
            for (const auto &entry : boxes) {
                // A named copy: clang 14 cannot capture a structured binding.
                const shell::TaxSummaryColumn taxColumn = entry.first;
                auto *box = new QCheckBox(entry.second, m_details);
                box->setObjectName(QStringLiteral("taxColumnBox"));
                box->setChecked(m_options.taxSummaryColumns.contains(taxColumn));
                connect(box, &QCheckBox::toggled, this, [this, box, taxColumn](bool ticked) {
                    workspace::CashbookExportOptions next = m_options;
                    next.taxSummaryColumns =
                        withTaxColumn(m_options.taxSummaryColumns, taxColumn, ticked);
                    // The last ticked column stays, and so does its tick, also for an owner
                    // that does not rebuild the card on an unchanged value.
                    if (!ticked && next.taxSummaryColumns.contains(taxColumn)) {
                        // Without the blocker, ticking the box again would run this handler a
                        // second time and report twice.
                        const QSignalBlocker quiet(box);
                        box->setChecked(true);
                    }
                    // Sending comes last in each handler, so nothing of the card is used after the
                    // owner, who may replace the card, has been told.
                    send(next);
                });
                details->addWidget(box);
            }
        }
    }
    column->addWidget(m_details);
    // Also gives the header its text, which has not been set until now.
    setExpanded(false);
}

// Header text and visibility are refreshed on each call, but the signal goes out only when the
// state really changes.
void CashbookOptionsCard::setExpanded(bool expanded)
{
    const bool changed = expanded != m_expanded;
    m_expanded = expanded;
    m_header->setText(QStringLiteral("Cashbook options  ") +
                      (expanded ? QStringLiteral("▲") : QStringLiteral("▼")));
    m_details->setVisible(expanded);
    if (changed)
        emit expandedChanged(expanded);
}

void CashbookOptionsCard::send(const workspace::CashbookExportOptions &next) const
{
    if (m_onChange)
        m_onChange(next);
}

} // namespace home
