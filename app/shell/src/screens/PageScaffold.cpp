/*
 * Provides two endless progress bars and a page body that shows one thing at a time: a loading
 * indicator, an error or some content. The show methods of PageBody go through replace, which
 * retires the old widget before adding the next. m_current is the widget on display, and m_panel
 * points to the ErrorPanel inside it while an error is shown.
 */
#include "shell/screens/PageScaffold.h"

#include "shell/screens/ErrorPanel.h"

#include "shell/Errors.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

QProgressBar *buildBusyBar(const QString &objectName, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setRange(0, 0); // an indicator without a known end
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    return bar;
}

QProgressBar *buildLoadingIndicator(const QString &objectName, QWidget *parent, LoadingSize size)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(size == LoadingSize::Page ? 160 : 120);
    return bar;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            // Deferred deletion lets this be called from a signal of one of these widgets, such as
            // a button's click.
            w->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting a widget's item does not delete
        // the widget.
        delete item;
    }
}

PageBody::PageBody(QString errorContext, PageBodyNames names, QWidget *parent)
    : QWidget(parent), m_context(std::move(errorContext)), m_names(std::move(names))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
}

// Takes ownership of next, which must not be null or the widget already on display, since that one
// is scheduled for deletion.
void PageBody::replace(QWidget *next, int stretch, Qt::Alignment align)
{
    if (m_current) {
        // Out of the tree at once, so a look-up by name sees only what is shown now.
        m_current->hide();
        m_current->setParent(nullptr);
        // Deletion waits for the event loop because the Retry button inside this widget may be
        // what led here.
        m_current->deleteLater();
    }
    m_panel = nullptr;
    m_current = next;
    next->setParent(this);
    m_column->addWidget(next, stretch, align);
    next->show();
}

void PageBody::showLoading()
{
    replace(buildLoadingIndicator(m_names.loading), 1, Qt::AlignCenter);
}

void PageBody::showError(const std::exception_ptr &error, const QString &stack,
                         std::function<void()> retry, const QString &lead)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    auto *panel = new ErrorPanel(m_context, error, stack, nullptr, box);
    panel->setObjectName(m_names.error);
    // A lead swaps the panel's own choice of message for the lead plus errorText; the report it
    // copies is unaffected.
    if (!lead.isEmpty())
        panel->setMessage(lead + errorText(error));
    column->addWidget(panel);
    if (retry) {
        auto *button = new QPushButton(QStringLiteral("Retry"), box);
        button->setObjectName(m_names.retry);
        connect(button, &QPushButton::clicked, this, std::move(retry));
        column->addWidget(button, 0, Qt::AlignCenter);
    }
    column->addStretch(1);
    replace(box, 1, {});
    // Set last, because replace clears it.
    m_panel = panel;
}

void PageBody::showContent(QWidget *content)
{
    replace(content, 1, {});
}

} // namespace shell
