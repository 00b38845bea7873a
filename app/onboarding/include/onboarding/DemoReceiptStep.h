#pragma once

// The panel in which a visitor works through one practice receipt: a sample from the owner's
// pool with its OCR boxes highlighted beside the practice form, a save that stores nothing, and
// a photo of the visitor's own receipt read like a real one. The owning demo screen keeps the
// pool and the receipts entered and hands them in again whenever they change; the step keeps
// everything else.

#include "onboarding/DemoPracticeForm.h"
#include "onboarding/DemoReceiptResult.h"
#include "onboarding/DemoReceipts.h"

#include <intake/photos/CameraCapture.h>
#include <intake/photos/CropReceiptScreen.h>
#include <intake/ocr/OcrPageLoop.h>
#include <review/process/ReceiptPageViewer.h>
#include <review/save/SaveDialogs.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QAbstractAnimation;
class QLabel;
class QScrollArea;

namespace shell {
class AppDialog;
}

namespace onboarding {

class DemoPracticeFormView;
class DemoPhotoPanel;

struct DemoReceiptStepTimings
{
    std::chrono::milliseconds minimumLoad{700};      // a sample's loading view at least
    std::chrono::milliseconds crossFade{220};        // loading view <-> loaded view
    std::chrono::milliseconds saveStep{1500};        // each simulated save step
    std::chrono::milliseconds scrollToSection{320};  // to the first missing field
    int noticeSeconds = 10;                          // "Merchant not detected" stays this long
    std::chrono::milliseconds noticeTick{1000};      // one second of its countdown
    review::SaveDialogTimings savedDialog;           // the saved-receipt dialog's countdown
};

// What the owner hands in each time its own state changes.
struct DemoReceiptStepInputs
{
    int receiptNumber = 1; // receipts entered so far plus one
    // The kind wanted for the next sample (the owners alternate expense, income, ...).
    std::function<DemoReceiptType()> nextType;
    QList<DemoReceipt> pool; // the samples not shown yet
    // A sample is on screen (the owner takes it out of its pool).
    std::function<void(const DemoReceipt &)> onPicked;
    // A practice save finished (the owner keeps the result).
    std::function<void(const DemoReceiptResult &)> onSaved;
    std::optional<review::ReceiptLayoutMode> layoutMode; // none: by the width
    bool peeking = false;                                // the owner's hold-to-peek is held
};

enum class DemoPhotoSource { camera, gallery };

// What the visitor's own photo goes through. The defaults (filled by the step when left empty)
// are the app's: the camera window or the system file picker, auto-crop and the crop screen
// pushed as a page over the step's window, the app's OCR engines.
struct DemoOwnPhotoServices
{
    // The photo from a source; none when the visitor cancels.
    std::function<std::shared_ptr<intake::CameraPicker>(DemoPhotoSource)> picker;
    // Auto-crop and the crop screen; none when the crop screen is left.
    std::function<QCoro::Task<std::optional<QByteArray>>(QWidget *owner, QByteArray bytes)> crop;
    intake::OcrEngineSetup ocr;
};

// The app's own-photo services: the camera window or the file picker, auto-crop with the crop
// screen shown through `navigation`, and the OCR engines of `ocr`.
DemoOwnPhotoServices demoOwnPhotoServices(intake::CropNavigation navigation,
                                          intake::OcrEngineSetup ocr);

// The gallery: the system file picker, for one image.
class GalleryPhotoPicker : public intake::CameraPicker
{
public:
    QCoro::Task<std::optional<intake::PhotoFile>> captureReceiptPhoto(QWidget *context) override;
};

class DemoReceiptStep : public QWidget
{
    Q_OBJECT
public:
    // `seed` fixes the sample draws (tests); without it they are random.
    DemoReceiptStep(DemoReceiptStepInputs inputs, DemoAssetLoader assets,
                    DemoOwnPhotoServices photo = {}, DemoReceiptStepTimings timings = {},
                    std::optional<quint32> seed = std::nullopt, QWidget *parent = nullptr);
    ~DemoReceiptStep() override;

    // The owner's rebuild: new inputs, the step's own state kept.
    void setInputs(DemoReceiptStepInputs inputs);
    const DemoReceiptStepInputs &inputs() const { return m_inputs; }

    // Shows another sample from the pool (nothing when the pool is empty). Runs once after the
    // step is first shown, after every practice save, and from the owner's Skip control.
    QCoro::Task<void> pickNextDemoReceipt();
    // Reads a photo of the visitor's own receipt into the form (dates and prices only). Ends
    // once the "Merchant not detected" notice has closed, or earlier when the visitor cancels.
    QCoro::Task<void> useOwnPhoto(DemoPhotoSource source);

    // ---- for the owner's pictures and the tests ----
    bool isLoading() const { return m_loading; }
    DemoReceiptType type() const { return m_type; }
    std::optional<QString> category() const { return m_category; }
    const std::optional<DemoReceipt> &currentSample() const { return m_currentSample; }
    bool showsOwnPhoto() const { return m_ownPhoto.has_value(); }
    bool isTaxEdited() const { return m_taxEdited; }
    // The layout in use and the photo frame's height side by side (none when stacked).
    review::ReceiptLayoutMode effectiveLayout() const;
    std::optional<double> measuredHeight() const { return m_measuredHeight; }
    int photoFrameHeight() const;
    DemoPracticeFormView *form() const { return m_form; }
    review::ReceiptPageViewer *viewer() const;
    QWidget *loadingView() const { return m_loadingView; }
    QWidget *loadedView() const { return m_loadedView; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QLabel *heading() const { return m_heading; }
    // The dialog open over the step (missing fields, save progress, saved, the notice).
    shell::AppDialog *openDialog() const { return m_dialog; }
    // The values the form holds, as the form's rules read them.
    DemoFormValues formValues() const;

    // What a tap on a highlighted box does.
    void fillFromCandidate(const intake::OcrCandidate &candidate);
    // "Save Receipt".
    QCoro::Task<void> saveDemoReceipt();
    // The save's progress dialog through its four steps; ends after the last.
    QCoro::Task<void> simulateSaveProgress(review::PendingSave summary);

    // The loading view's cross-fade while it runs (none otherwise).
    QAbstractAnimation *crossFade() const;

signals:
    // The loading view came or went.
    void loadingChanged(bool loading);
    // A dialog opened over the step (it is openDialog()).
    void dialogOpened(shell::AppDialog *dialog);
    // The simulated save moved on to a step.
    void saveStepShown(shell::SaveStep step);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setLoading(bool loading);
    void applyDemoSample(const DemoReceipt &sample, const DemoOcr &ocr, QByteArray photo);
    void updateLiveTax();
    void clearDemoForm();
    void refreshPhoto();
    void arrange();
    void measure();
    void keepPhotoInView();
    void showMissingFieldsDialog(const QStringList &labels);
    void scrollToSection(QWidget *section);
    void presentDialog(shell::AppDialog *dialog);
    QList<intake::OcrCandidate> photoCandidates() const;

    DemoReceiptStepInputs m_inputs;
    DemoAssetLoader m_assets;
    DemoOwnPhotoServices m_photo;
    DemoReceiptStepTimings m_timings;
    struct Random;
    std::unique_ptr<Random> m_random;

    DemoReceiptType m_type = DemoReceiptType::expense;
    std::optional<QString> m_category;
    std::optional<DemoReceipt> m_currentSample;
    std::optional<DemoOcr> m_currentOcr;
    std::optional<QByteArray> m_sampleImage;
    std::optional<QByteArray> m_ownPhoto;
    int m_ownPhotoWidth = 1;
    int m_ownPhotoHeight = 1;
    QList<intake::OcrTextBox> m_ownDateBoxes;
    QList<intake::OcrTextBox> m_ownPriceBoxes;
    bool m_loading = true;
    bool m_taxEdited = false;
    bool m_settingTax = false;
    std::optional<double> m_measuredHeight;
    bool m_firstPickScheduled = false;
    bool m_measureScheduled = false;
    std::optional<review::ReceiptLayoutMode> m_arrangedMode;
    QPointer<QAbstractAnimation> m_fade;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_heading = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_loadedView = nullptr;
    DemoPracticeFormView *m_form = nullptr;
    DemoPhotoPanel *m_photoPanel = nullptr;
    QPointer<shell::AppDialog> m_dialog;
};

} // namespace onboarding
