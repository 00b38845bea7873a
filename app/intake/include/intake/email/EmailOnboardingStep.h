#pragma once

// The onboarding page about receipts by e-mail: what it does and the user's address, loaded once
// when the page is made. It does nothing else; the onboarding's own "Next" moves on.

#include "intake/email/InboundReceipts.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace intake {

class EmailOnboardingStep : public QWidget
{
    Q_OBJECT
public:
    using AddressLoad = std::function<QCoro::Task<InboundReceiptAddress>()>;
    using CopyText = std::function<void(QString)>;

    EmailOnboardingStep(AddressLoad load, CopyText copy, QWidget *parent = nullptr);

private:
    QCoro::Task<void> load(AddressLoad load);
    void show(std::optional<InboundReceiptAddress> address);

    CopyText m_copy;
    QVBoxLayout *m_area;
    QWidget *m_content = nullptr;
};

} // namespace intake
