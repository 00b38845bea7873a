/*
 * Shows an onboarding page for importing receipts by email: a busy bar first, then either the
 * user's own address with a copy button or a line saying none could be generated. The constructor
 * builds the fixed texts and launches the detached load() task, which awaits the supplied loader
 * and passes its outcome to show(). m_content holds the widget that currently fills m_area, and
 * show() replaces it.
 */
#include "intake/email/EmailOnboardingStep.h"

#include "intake/email/InboundAddress.h"

#include <shell/Async.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/SnackMessage.h>

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace intake {

EmailOnboardingStep::EmailOnboardingStep(AddressLoad load, CopyText copy, QWidget *parent)
    : QWidget(parent), m_copy(std::move(copy))
{
    setObjectName(QStringLiteral("emailOnboardingStep"));
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Import receipts by email"), this);
    title->setFont(shell::fontWithWeight(title->font(), 700, 1.4));
    column->addWidget(title);
    auto *text = new QLabel(
        QStringLiteral("Forward or filter receipt emails — from suppliers, online orders, "
                       "anywhere — to your own address below, and they land straight in "
                       "\"Receipts To Be Processed\". Entirely optional: press Next to skip, "
                       "and set this up anytime later from Settings."),
        this);
    text->setWordWrap(true);
    column->addWidget(text);
    m_area = new QVBoxLayout;
    column->addLayout(m_area);
    column->addStretch(1);

    auto *ring = new QProgressBar(this);
    ring->setObjectName(QStringLiteral("onboardingAddressLoading"));
    // Equal minimum and maximum put a QProgressBar into its busy state, with no percentage.
    ring->setRange(0, 0);
    ring->setMaximumWidth(120);
    ring->setTextVisible(false);
    m_content = ring;
    m_area->addWidget(ring, 0, Qt::AlignHCenter);
    // Launched last because a QCoro task starts running at once and may reach show() before the
    // constructor ends, so m_area and m_content must already be set. The this-> is needed since
    // the parameter load hides the method.
    shell::launchDetached(this->load(std::move(load)), QStringLiteral("Onboarding: e-mail address"));
}

// Takes the loader by value so that it lives in the coroutine frame across the co_await. A loader
// that throws ends up like one that returns no address.
QCoro::Task<void> EmailOnboardingStep::load(AddressLoad load)
{
    // The page can be closed while the loader is awaited; the QPointer then turns null and show()
    // is not called on a destroyed widget.
    QPointer<EmailOnboardingStep> self(this);
    std::optional<InboundReceiptAddress> address;
    try {
        address = co_await load();
    } catch (...) {
        address.reset();
    }
    if (self)
        self->show(address);
}

void EmailOnboardingStep::show(std::optional<InboundReceiptAddress> address)
{
    if (m_content) {
        // deleteLater() acts only once control is back in the event loop, so the old widget is
        // hidden now to keep it from showing beside its replacement.
        m_content->hide();
        m_content->deleteLater();
    }
    if (!address) {
        QLabel *failed = shell::centredText(
            QStringLiteral("Couldn't generate an address right now — you can set this up anytime "
                           "later from Settings."),
            this);
        failed->setObjectName(QStringLiteral("onboardingAddressFailed"));
        m_content = failed;
        m_area->addWidget(failed);
        return;
    }
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("onboardingAddressCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(card);
    const QString text = inboundAddress(*address);
    auto *label = new QLabel(text, card);
    label->setObjectName(QStringLiteral("onboardingAddress"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(16);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    auto *copy = new QToolButton(card);
    copy->setObjectName(QStringLiteral("onboardingCopy"));
    copy->setToolTip(QStringLiteral("Copy"));
    copy->setIcon(shell::makeIcon(shell::IconShape::Copy, shell::appTheme().primary));
    copy->setAutoRaise(true);
    QObject::connect(copy, &QToolButton::clicked, this, [this, text] {
        if (m_copy)
            m_copy(text);
        shell::showSnackMessage(this, QStringLiteral("Address copied."));
    });
    row->addWidget(copy);
    m_content = card;
    m_area->addWidget(card);
}

} // namespace intake
