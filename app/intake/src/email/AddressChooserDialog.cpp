/*
 * Lets the user pick the part of an inbound e-mail address before the @, looking up its
 * availability while they type. An edit that satisfies the address rule restarts a one-shot timer;
 * when it fires, check() awaits the supplied callback and stores the answer. refresh() derives the
 * status line, its colour and the Save button from the text, m_checking and m_available. choose()
 * wraps the dialog in one awaitable call.
 */
#include "intake/email/AddressChooserDialog.h"

#include "intake/email/InboundAddress.h"

#include <shell/Async.h>
#include <shell/theme/AppTheme.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace intake {

AddressChooserDialog::AddressChooserDialog(QWidget *context, QLineEdit *field, QString currentName,
                                           AvailabilityCheck check,
                                           std::chrono::milliseconds debounce)
    : shell::AppDialog(context, QStringLiteral("Choose your address")), m_field(field),
      m_current(std::move(currentName)), m_check(std::move(check)), m_debounce(new QTimer(this))
{
    setObjectName(QStringLiteral("addressChooserDialog"));
    auto *label = new QLabel(QStringLiteral("Address"), this);
    body()->addWidget(label);
    auto *row = new QHBoxLayout;
    // The caller creates the field, and reparenting hands its ownership to the dialog.
    m_field->setParent(this);
    m_field->setObjectName(QStringLiteral("addressField"));
    m_field->setMinimumHeight(32);
    setMinimumWidth(420);
    row->addWidget(m_field, 1);
    auto *suffix = new QLabel(QLatin1Char('@') + inboundMailDomain(), this);
    row->addWidget(suffix);
    body()->addLayout(row);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("addressStatus"));
    QFont small = m_status->font();
    small.setPointSize(12);
    m_status->setFont(small);
    m_status->setWordWrap(true);
    // Room for two lines is reserved, so a status that wraps doesn't push the buttons down.
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 2);
    body()->addWidget(m_status);

    addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    m_save = addButton(QStringLiteral("Save"), QDialog::Accepted, true);
    m_save->setObjectName(QStringLiteral("addressSave"));

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(debounce);
    QObject::connect(m_field, &QLineEdit::textChanged, this, [this] { onEdited(); });
    refresh();
}

AddressChooserDialog::~AddressChooserDialog()
{
    m_debounce->stop();
}

QString AddressChooserDialog::hintText()
{
    return QStringLiteral("3-40 characters: lowercase letters, digits, and hyphens only.");
}

// The form used for the rule, the lookup and the comparison with the current name: "Shop-One " is
// checked as "shop-one".
QString AddressChooserDialog::name() const
{
    return m_field->text().trimmed().toLower();
}

QString AddressChooserDialog::chosenText() const
{
    return m_field->text().trimmed();
}

void AddressChooserDialog::onEdited()
{
    m_debounce->stop();
    // The old connection must go, or one timeout would also launch checks for the texts typed
    // earlier.
    QObject::disconnect(m_debounce, &QTimer::timeout, this, nullptr);
    const QString typed = name();
    if (typed != m_current && followsInboundAddressRule(typed)) {
        // m_available may still hold the answer for the previous text. While m_checking is set, it
        // is ignored by the status line, the colour and the Save button.
        m_checking = true;
        const int generation = ++m_generation;
        QObject::connect(m_debounce, &QTimer::timeout, this, [this, typed, generation] {
            shell::launchDetached(check(typed, generation),
                                  QStringLiteral("E-mail import: address check"));
        });
        m_debounce->start();
    } else {
        m_checking = false;
        m_available.reset();
    }
    refresh();
}

QCoro::Task<void> AddressChooserDialog::check(QString name, int generation)
{
    QPointer<AddressChooserDialog> self(this);
    std::optional<bool> answer;
    try {
        answer = co_await m_check(name);
    } catch (...) {
        answer.reset(); // no message: the backend decides on Save
    }
    // Once a newer check has been scheduled, this answer is stale. If "abc" was generation 1 and
    // "abcd" is 2, the late reply for "abc" is dropped.
    if (!self || self->m_generation != generation)
        co_return;
    self->m_checking = false;
    self->m_available = answer;
    self->refresh();
}

QString AddressChooserDialog::statusText() const
{
    const QString typed = name();
    if (typed == m_current)
        return hintText();
    if (!typed.isEmpty() && !followsInboundAddressRule(typed))
        return hintText();
    if (m_checking)
        return QStringLiteral("Checking availability…");
    // An empty optional equals neither false nor true, so an unknown answer passes both tests and
    // ends at the hint.
    if (m_available == false)
        return QStringLiteral("Already taken — try another.");
    if (m_available == true)
        return QStringLiteral("Available.");
    return hintText();
}

bool AddressChooserDialog::saveEnabled() const
{
    const QString typed = name();
    if (typed.isEmpty())
        return false;
    // The current name can be kept without a lookup; onEdited doesn't start one for it.
    if (typed == m_current)
        return true;
    // Only a definite "taken" blocks saving. After a failed lookup m_available is empty and Save
    // stays enabled.
    return followsInboundAddressRule(typed) && m_available != false && !m_checking;
}

void AddressChooserDialog::refresh()
{
    m_status->setText(statusText());
    const QString typed = name();
    QColor colour = shell::appTheme().onSurfaceVariant;
    // Mirrors the conditions of statusText, so the colour appears only together with the verdict
    // it belongs to.
    if (typed != m_current && !m_checking && followsInboundAddressRule(typed)) {
        if (m_available == false)
            colour = shell::appTheme().error;
        else if (m_available == true)
            colour = QColor(0x2e, 0x7d, 0x32);
    }
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_status->setPalette(palette);
    m_save->setEnabled(saveEnabled());
}

// Returns the trimmed text on Save, which may be the unchanged current name, and nullopt on Cancel
// or when the text is empty.
QCoro::Task<std::optional<QString>> AddressChooserDialog::choose(QWidget *context,
                                                                 QString currentName,
                                                                 AvailabilityCheck check)
{
    auto *field = new QLineEdit(currentName);
    auto *dialog = new AddressChooserDialog(context, field, currentName, std::move(check));
    QPointer<AddressChooserDialog> guard(dialog);
    // The text is read before the dialog goes (runDialog deletes it later, not at once).
    QString chosen;
    // The lambda writes to a local of this coroutine, whose frame stays alive while runDialog is
    // awaited.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [dialog, &chosen] { chosen = dialog->chosenText(); });
    const int result = co_await shell::runDialog(dialog);
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen;
}

} // namespace intake
