#pragma once

// A generated PDF shown as page images before it is saved, printed or shared.

#include "invoicing/documents/InvoicePrinting.h"

#include <intake/photos/ReceiptPageImage.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace invoicing {

struct InvoicePreview
{
    // Every page rendered for display. Never fails: a render error is logged ("InvoicePreview:
    // render threw …") and answers none; no pages are logged too ("InvoicePreview: render
    // returned no pages"); both lines end in " [<name>, <byte count> bytes]".
    static QCoro::Task<std::optional<intake::ReceiptPageImages>> renderPages(QByteArray pdf,
                                                                             QString name);
};

// One page in a zoomable viewer: 1.0 … 5.0 by Ctrl + wheel or a pinch; the image can be dragged
// only while it is zoomed (above 1.01).
class ZoomablePageImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 5.0;
    static constexpr double kZoomedAbove = 1.01;

    explicit ZoomablePageImage(const QByteArray &imageBytes, QWidget *parent = nullptr);

    double scale() const { return m_scale; }
    // Clamped to the range; zooming back to 1.0 re-centres the page.
    void setScale(double scale);
    bool isZoomed() const { return m_zoomed; }
    bool isDraggable() const { return m_zoomed; }
    QPointF offset() const { return m_offset; }
    // A drag by the distance; ignored while not zoomed.
    void dragBy(QPointF delta);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void clampOffset();

    QImage m_image;
    double m_scale = 1.0;
    bool m_zoomed = false;
    QPointF m_offset;
    std::optional<QPointF> m_dragFrom;
};

// The preview page. Not view-only: "Back to edit" (closes with false) and "Looks good — Save"
// (true). View-only: "Close" (no result) and "Print"; with a share action also "Share". The
// buttons work while the pages render and when none could be rendered.
class PdfPreviewScreen : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QByteArray pdf;
        QString label; // for the log lines only
        bool viewOnly = false;
        QString title = QStringLiteral("Preview");
        std::function<void()> onShare;
    };

    // `close` ends the page with its result; printing goes through `print`.
    PdfPreviewScreen(Options options, PrintContext print,
                     std::function<void(std::optional<bool>)> close, QWidget *parent = nullptr);

    // Completes once the one render has finished (the pages or the message are shown).
    QCoro::Task<void> rendered();
    bool isRendering() const { return m_rendering; }
    const Options &options() const { return m_options; }
    QList<ZoomablePageImage *> pages() const;

    // Pushes a preview onto the stack and completes with its result.
    static QCoro::Task<std::optional<bool>> open(PageStack pages, Options options,
                                                 PrintContext print);

Q_SIGNALS:
    void renderFinished();

private:
    QCoro::Task<void> render();
    void showPages(const std::optional<intake::ReceiptPageImages> &pages);

    Options m_options;
    PrintContext m_print;
    std::function<void(std::optional<bool>)> m_close;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_spinner = nullptr;
    bool m_rendering = true;
};

} // namespace invoicing
