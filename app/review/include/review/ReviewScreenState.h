#pragma once

// The starting state of the process-receipt and reprocess screens and what each releases when
// it goes: the form's controllers, the selected-box holder and (process screen) the viewer's
// transform holder. The screens build on it; it holds values only.

#include "review/form/ReceiptFormControllers.h"

#include <intake/ocr/OcrRecords.h>
#include <intake/photos/ReceiptPageImage.h>
#include <workspace/DriveItem.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTransform>

#include <optional>

namespace review {

// The page viewer's pan and zoom, observable.
class ViewTransformHolder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    const QTransform &value() const { return m_value; }
    void setValue(const QTransform &value);

signals:
    void changed();

private:
    QTransform m_value; // identity
};

// The OCR box the user picked on the page, observable; none at first.
class SelectedBoxHolder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<intake::OcrCandidate> &value() const { return m_value; }
    void setValue(std::optional<intake::OcrCandidate> value);

signals:
    void changed();

private:
    std::optional<intake::OcrCandidate> m_value;
};

// What both review screens start from.
class ReviewScreenState : public QObject
{
    Q_OBJECT
public:
    enum class Kind { process, reprocess };
    explicit ReviewScreenState(Kind kind, QObject *parent = nullptr);
    ~ReviewScreenState() override;

    Kind kind() const { return m_kind; }
    ReceiptFormControllers *controllers() const { return m_controllers; }
    SelectedBoxHolder *selectedBox() const { return m_selectedBox; }
    // None on the reprocess screen.
    ViewTransformHolder *viewTransform() const { return m_viewTransform; }

    QList<intake::ReceiptPageImage> pages;
    QList<std::optional<intake::OcrPageResult>> pageOcrResults;
    QList<QList<intake::OcrCandidate>> pageCandidates;
    QList<double> priceCandidates;
    QStringList dateCandidates;
    int currentPage = 0;
    double zoom = 1.0;
    double textScale = 1.0;
    bool isLoading = true;
    // Reprocess only: the linked expense records are being looked up.
    bool isLoadingLinked = false;

    // Releases the controllers and the holders (once).
    void dispose();
    bool isDisposed() const { return m_disposed; }

private:
    Kind m_kind;
    QPointer<ReceiptFormControllers> m_controllers;
    QPointer<SelectedBoxHolder> m_selectedBox;
    QPointer<ViewTransformHolder> m_viewTransform;
    bool m_disposed = false;
};

} // namespace review
