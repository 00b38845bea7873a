#pragma once

// "Customize Appearance": the four colours, the accent, the logo size and position of every
// document, with a live page-1 preview of a sample invoice in any of the four templates.
// Edits stay in memory until Save; the preview template is never stored.

#include "invoicing/documents/DocumentTemplates.h"
#include "invoicing/documents/InvoicePdf.h"
#include "invoicing/settings/InvoiceSettings.h"
#include "invoicing/PageStack.h"

#include <shell/RegionConfig.h>
#include <state/Container.h>

#include <QByteArray>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace shell {
class AppDialog;
class SelectableChip;
} // namespace shell

namespace invoicing {

// "#RRGGBB" / "RRGGBB" (opaque) or "#AARRGGBB" / "AARRGGBB", trimmed, either letter case; none
// for any other text.
std::optional<QColor> parseHexColour(const QString &text);

struct AppearanceTimings
{
    // Colour and slider edits wait this long for the next one before a preview is built.
    std::chrono::milliseconds previewDebounce{400};
};

// What the screen edits.
struct AppearanceState
{
    QColor background = QColor(0xFF, 0xFF, 0xFF);
    QColor heading = QColor(0x1A, 0x1A, 0x1A);
    QColor bodyText = QColor(0x33, 0x33, 0x33);
    QColor tableLines = QColor(0xBF, 0xBF, 0xBF);
    std::optional<QColor> accent; // none: the accent follows the app theme
    double logoScale = 1.0;
    LogoPosition logoPosition = LogoPosition::left;
    InvoiceTemplate previewTemplate = InvoiceTemplate::classic; // never saved
    std::optional<QByteArray> logoBytes;

    // The state a stored style starts from.
    static AppearanceState fromSettings(const InvoiceSettings &settings);
    // The style the state stores (colours without alpha, as stored colours carry none).
    InvoiceStyle style() const;
};

// The sample invoice of a preview: the settings (the defaults when none; "Your Business" for an
// empty name), the region's tax and currency ("GST", 10 %, "$", "ABN" without a region).
InvoicePdfRequest appearanceSampleRequest(const AppearanceState &state,
                                          const std::optional<InvoiceSettings> &settings,
                                          const std::optional<shell::RegionConfig> &region,
                                          const QColor &themePrimary);

// Builds the sample and renders its first page for display; none when either fails.
QCoro::Task<std::optional<QImage>> renderAppearancePreview(InvoicePdfRequest request);

// One colour: a round swatch (tap: the picker dialog), the label, the description and the hex
// field. Typing a readable colour passes it on; other text stays as typed and changes nothing.
class ColourRow : public QWidget
{
    Q_OBJECT
public:
    ColourRow(QString label, QString description, QColor value,
              std::function<void(QColor)> onChange, QWidget *parent = nullptr);

    QColor value() const { return m_value; }
    QLineEdit *hexField() const { return m_hex; }
    // The parent's new value; the field is rewritten unless it already says that colour.
    void syncHexField(const QColor &value);
    void hexFieldChanged(const QString &text);
    // The picker dialog: "Done" passes the pending colour on, "Cancel" changes nothing.
    QCoro::Task<void> pickColour();
    // The picker dialog, built but not opened; `picked` gets the pending colour.
    static shell::AppDialog *buildPickerDialog(QWidget *context, const QString &title,
                                               const QColor &start,
                                               std::shared_ptr<QColor> picked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintSwatch();

    QString m_label;
    QColor m_value;
    std::function<void(QColor)> m_onChange;
    QLabel *m_swatch = nullptr;
    QLineEdit *m_hex = nullptr;
};

class AppearanceScreen : public QWidget
{
    Q_OBJECT
public:
    AppearanceScreen(state::ProviderContainer &container, AppearanceTimings timings = {},
                     QWidget *parent = nullptr);
    ~AppearanceScreen() override;

    bool isReady() const;
    bool isInitialised() const { return m_initialised; }
    bool isSaving() const { return m_saving; }
    const AppearanceState &state() const { return m_state; }
    // The preview shown now (none while one runs or when the last one produced nothing).
    std::optional<QImage> previewImage() const { return m_previewImage; }
    bool isPreviewRunning() const { return m_previewRunning; }
    // How many previews were started, and the request of the last one.
    int previewsStarted() const { return m_previewsStarted; }
    const std::optional<InvoicePdfRequest> &lastPreviewRequest() const { return m_lastRequest; }
    bool isPreviewScheduled() const { return m_debounce.isActive(); }
    QString sizeText() const;

    ColourRow *colourRow(const QString &label) const;
    QSlider *logoSlider() const { return m_slider; }

    // The edits the controls make.
    void setColour(const QString &label, QColor colour);
    void setAccentFollowsTheme(bool follows);
    void setLogoScale(double scale);
    void setLogoPosition(LogoPosition position);
    void setPreviewTemplate(InvoiceTemplate layout);

    // A preview now; a rebuild after the debounce (the pending one is restarted).
    void sampleInvoiceDocument();
    void scheduleAppearancePreview();
    void resetToDefaults();
    QCoro::Task<void> save();

Q_SIGNALS:
    void backRequested();
    void previewChanged();

private:
    void build();
    void refresh();
    void tryInitialise();
    QCoro::Task<void> runPreview(InvoicePdfRequest request, int generation);
    QCoro::Task<void> downloadLogo(QString fileId);

    state::ProviderContainer &m_container;
    AppearanceTimings m_timings;
    AppearanceState m_state;
    bool m_initialised = false;
    bool m_saving = false;
    QTimer m_debounce;
    int m_generation = 0;
    int m_previewsStarted = 0;
    bool m_previewRunning = false;
    std::optional<QImage> m_previewImage;
    std::optional<InvoicePdfRequest> m_lastRequest;

    QWidget *m_busy = nullptr;
    QWidget *m_body = nullptr;
    QList<shell::SelectableChip *> m_templateChips;
    QLabel *m_preview = nullptr;
    QWidget *m_previewSpinner = nullptr;
    QList<ColourRow *> m_rows;
    QCheckBox *m_accentSwitch = nullptr;
    ColourRow *m_accentRow = nullptr;
    QLabel *m_size = nullptr;
    QSlider *m_slider = nullptr;
    QList<shell::SelectableChip *> m_positionChips;
    QPushButton *m_save = nullptr;
};

// Opens the screen as a full page and completes when it has been closed.
QCoro::Task<void> openAppearanceScreen(state::ProviderContainer &container, PageStack pages);

} // namespace invoicing
