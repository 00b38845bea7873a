#include "shell/screens/ErrorSlot.h"

#include "shell/screens/ErrorPanel.h"

#include <QVBoxLayout>

namespace shell {

ErrorSlot::ErrorSlot(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void ErrorSlot::setError(const QString &contextLabel, std::exception_ptr error,
                         const QString &stackTrace, const QString &panelName)
{
    if (m_panel && m_panel->error() != error) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    if (error && !m_panel) {
        m_panel = new ErrorPanel(contextLabel, error, stackTrace, nullptr, this);
        m_panel->setObjectName(panelName);
        layout()->addWidget(m_panel);
    }
    setVisible(error != nullptr);
}

} // namespace shell
