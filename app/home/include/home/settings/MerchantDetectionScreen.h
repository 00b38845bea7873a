#pragma once

// "Merchant Detection": the words that never count as a merchant match, whether a saved
// merchant's whole name must be found, and the shortest word that may count. The screen edits
// a working copy that every save replaces at once, so it shows a change before it is stored;
// a failed save keeps showing it, with the error under the form.

#include "home/HomeDestinations.h"

#include <intake/assistant/MerchantDetectionSettings.h>
#include <state/AsyncValue.h>
#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QWidget>

#include <exception>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace shell {
class ErrorSlot;
}

namespace home {

class FlowBox;

inline constexpr const char *kStopWordLimitText =
    "You can ignore up to 50 words. Remove one to add another.";

class MerchantDetectionScreen : public QWidget
{
    Q_OBJECT
public:
    MerchantDetectionScreen(state::ProviderContainer &container, PageClose close,
                            QWidget *parent = nullptr);

    const std::optional<intake::MerchantDetectionSettings> &workingCopy() const
    {
        return m_working;
    }
    bool isSaving() const { return m_saving; }
    std::exception_ptr lastError() const { return m_error; }

    // The actions, as the controls start them.
    void addWord();
    void removeWord(const QString &word);
    void setRequireWholeMatch(bool on);
    void commitMinimumLength();

    void display(const state::AsyncValue<intake::MerchantDetectionSettings> &settings);

private:
    void save(intake::MerchantDetectionSettings settings);
    QCoro::Task<void> runSave(QString spreadsheetId, intake::MerchantDetectionSettings settings);
    std::optional<QString> spreadsheetId() const;
    void showWorkingCopy();
    void setSaving(bool saving);

    state::ProviderContainer &m_container;
    std::optional<intake::MerchantDetectionSettings> m_working;
    bool m_saving = false;
    std::exception_ptr m_error;
    QString m_stack;
    QVBoxLayout *m_body;
    QWidget *m_status = nullptr; // the loading or load-error text
    QWidget *m_form;
    FlowBox *m_chips = nullptr;
    QVBoxLayout *m_chipColumn;
    QLineEdit *m_wordField;
    QPushButton *m_add;
    QLabel *m_limit;
    QCheckBox *m_wholeMatch;
    QLineEdit *m_lengthField;
    QProgressBar *m_progress;
    shell::ErrorSlot *m_errorSlot;
    state::Subscription m_subscription;
};

QWidget *buildMerchantDetectionPage(const HomeContext &context, PageClose close);

} // namespace home
