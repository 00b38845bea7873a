/*
 * Keeps a hidden place in a layout that becomes visible with a fresh ErrorPanel while there is an
 * error, and hides again on null.
 */
#include "shell/screens/ErrorSlot.h"

#include "shell/screens/ErrorPanel.h"

#include <QVBoxLayout>

namespace shell {

ErrorSlot::ErrorSlot(QString contextLabel, QWidget *parent)
    : QWidget(parent), m_context(std::move(contextLabel))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
}

void ErrorSlot::showError(const std::exception_ptr &error, const QString &stack)
{
    // The same error and stack keep the present panel, provided that a panel exists exactly when
    // there is an error.
    if (error == m_error && stack == m_stack && (m_panel != nullptr) == (error != nullptr))
        return;
    m_error = error;
    m_stack = stack;
    delete m_panel;
    m_panel = nullptr;
    if (error) {
        m_panel = new ErrorPanel(m_context, error, stack, nullptr, this);
        m_panel->setObjectName(m_panelName);
        m_column->addWidget(m_panel);
    }
    setVisible(error != nullptr);
}

} // namespace shell
