#pragma once

// A receipt file from Drive shown as a small picture (the file itself when it is an image, its
// first page when it is a PDF), which opens full screen on a tap.

#include <state/Container.h>

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace review {

class ZoomableImageView;

// The box: the full width it is given, 160 high, on the theme's neutral surface. It follows
// the preview of the file id (intake::receiptPreviewImageBytesProvider) in the container,
// which must outlive it. No id (or an empty one) shows "No file to preview" without asking
// Drive anything.
class ReceiptFilePreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 160;
    static constexpr qreal kMaxZoom = 5;
    // Pictures are decoded for the box no wider than this; the full-screen view decodes the
    // bytes again at their own size.
    static constexpr int kDecodeWidth = 1600;

    enum class State { noFile, loading, unavailable, image };

    ReceiptFilePreview(state::ProviderContainer &container, std::optional<QString> fileId,
                       QWidget *parent = nullptr);
    ~ReceiptFilePreview() override;

    State state() const { return m_state; }
    std::optional<QString> fileId() const { return m_fileId; }
    // The preview's bytes once shown (the ones the full-screen view opens with).
    QByteArray imageBytes() const { return m_bytes; }
    ZoomableImageView *imageView() const { return m_image; }
    // The last full-screen view opened from here while it is open.
    QDialog *fullScreenView() const;

signals:
    void stateChanged(review::ReceiptFilePreview::State state);

private:
    void showMessage(State state, const QString &text);
    void showBytes(std::optional<QByteArray> bytes);

    std::optional<QString> m_fileId;
    State m_state = State::loading;
    QByteArray m_bytes;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinner = nullptr;
    QLabel *m_message = nullptr;
    ZoomableImageView *m_image = nullptr;
    std::shared_ptr<int> m_generation; // a decode finishing after a newer state is dropped
    QPointer<QDialog> m_fullScreen;
};

// Opens the full-screen view of the image bytes over the context's window: black, filling the
// window, the picture fitted and centred and zoomable from 1 to 8, and a white "Close" button
// at the top left. The view is deleted once closed; it is returned while open.
QDialog *showReceiptImageFullScreen(QWidget *context, const QByteArray &bytes);

} // namespace review
