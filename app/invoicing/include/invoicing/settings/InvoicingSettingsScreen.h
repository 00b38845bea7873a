#pragma once

// "Invoicing": the business details every document carries, the numbering, the payment terms
// and details, the logo and the default template, with sample previews and the way to the
// appearance screen.
//
// The fields are filled once, from the settled stored values; every write (save, logo upload,
// logo removal) starts from the settled stored settings too, so that a value still loading, or
// one that failed to load, is never written back as defaults. After a failed load the writes
// refuse with the load's error.

#include "invoicing/documents/DocumentTemplates.h"
#include "invoicing/settings/InvoiceSettings.h"
#include "invoicing/PageStack.h"

#include <shell/RegionConfig.h>
#include <state/Container.h>

#include <QByteArray>
#include <QMap>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace shell {
class AppDialog;
class SelectableChip;
} // namespace shell

namespace invoicing {

// The preset business-number labels, in their order.
const QStringList &businessNumberLabelPresets();
// The list entry that shows for a stored label: "None" when empty, the preset itself, else
// "Custom...".
QString businessNumberLabelChoice(const QString &label);

// A field parsed as a whole number: trimmed, an optional sign, digits only; else none.
std::optional<qint64> wholeNumberField(const QString &text);

// "INV-0007", "Q-12345": the prefix and the number padded to four digits.
QString sampleDocumentNumber(const QString &prefix, qint64 number);

// The Drive name and type of a picked logo: the name after the path's last "/" or "\", the
// type by its extension (png, jpg/jpeg, webp; anything else is sent as PNG).
QString logoFileName(const QString &path);
QString logoMimeType(const QString &fileName);

// A picked logo file.
struct PickedLogo
{
    QString path;
    QByteArray bytes;
};

// The system file picker for one image (png, jpg, jpeg, webp); none when cancelled. A file
// that cannot be read fails.
QCoro::Task<std::optional<PickedLogo>> pickLogoImage();

// The logo box's states.
enum class LogoBoxState { none, loading, loaded, failed };

class InvoicingSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    struct Dialogs
    {
        std::function<QCoro::Task<std::optional<PickedLogo>>()> pickLogo = &pickLogoImage;
        // "Remove logo?": yes only on "Remove".
        std::function<QCoro::Task<bool>(QWidget *)> confirmRemoveLogo;
    };

    InvoicingSettingsScreen(state::ProviderContainer &container, PageStack pages,
                            QWidget *parent = nullptr);
    InvoicingSettingsScreen(state::ProviderContainer &container, PageStack pages, Dialogs dialogs,
                            QWidget *parent = nullptr);
    ~InvoicingSettingsScreen() override;

    bool isReady() const;
    bool isFilled() const { return m_filled; }
    bool isSaving() const { return m_saving; }
    bool isUploading() const { return m_uploading; }
    bool isRendering() const { return m_rendering; }
    std::exception_ptr lastError() const { return m_error; }
    QString logoFileId() const { return m_logoFileId; }
    LogoBoxState logoBoxState() const { return m_logoState; }
    QString labelChoice() const { return m_labelChoice; }
    InvoiceTemplate chosenTemplate() const { return m_template; }

    // A field by its label ("Business name", "Next invoice #", …; the business number by
    // "businessNumber", the custom label by "Custom label").
    QLineEdit *field(const QString &name) const;
    void chooseLabel(const QString &choice);
    void chooseTemplate(InvoiceTemplate layout);

    QCoro::Task<void> saveInvoicingSettings();
    QCoro::Task<void> uploadInvoiceLogo();
    QCoro::Task<void> removeInvoiceLogo();
    // kind: "invoice", "quote" or "receipt".
    QCoro::Task<void> previewSampleDocument(QString kind);
    QCoro::Task<void> openAppearance();

    // The question before the logo goes, built but not opened.
    static shell::AppDialog *buildRemoveLogoDialog(QWidget *context);
    static QCoro::Task<bool> askRemoveLogo(QWidget *context);

Q_SIGNALS:
    void backRequested();
    void logoLoadSettled();

private:
    void build();
    void refresh();
    void tryFill();
    void fillFrom(const InvoiceSettings &settings, const shell::RegionConfig &region);
    void startLogoDownload(QString fileId);
    void showLogo();
    void showError();
    QString text(const QString &name) const;
    InvoiceSettings fromFields(InvoiceSettings stored) const;

    state::ProviderContainer &m_container;
    PageStack m_pages;
    Dialogs m_dialogs;

    bool m_filled = false;
    bool m_saving = false;
    bool m_uploading = false;
    bool m_rendering = false;
    std::exception_ptr m_error;
    QString m_stack;
    QString m_labelChoice = QStringLiteral("None");
    InvoiceTemplate m_template = InvoiceTemplate::classic;
    QString m_logoFileId;
    LogoBoxState m_logoState = LogoBoxState::none;
    QByteArray m_logoBytes;
    int m_logoLoad = 0; // which download the box waits for

    QMap<QString, QLineEdit *> m_fields;
    QComboBox *m_labelList = nullptr;
    QWidget *m_customLabelBox = nullptr;
    QWidget *m_businessNumberBox = nullptr;
    QLabel *m_businessNumberLabel = nullptr;
    QLabel *m_logoBox = nullptr;
    QWidget *m_logoSpinner = nullptr;
    QLabel *m_logoBroken = nullptr;
    QPushButton *m_logoButton = nullptr;
    QPushButton *m_removeLogo = nullptr;
    QList<shell::SelectableChip *> m_chips;
    QList<QPushButton *> m_previewButtons;
    QPushButton *m_save = nullptr;
    QWidget *m_saveSpinner = nullptr;
    QVBoxLayout *m_errorBox = nullptr;
};

// Opens the screen as a full page and completes when it has been closed.
QCoro::Task<void> openInvoicingSettings(state::ProviderContainer &container, PageStack pages);

} // namespace invoicing
