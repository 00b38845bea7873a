#pragma once

// The editable values of one receipt under review. The hosting screen owns the object for its
// whole life and disposes it; each receipt's form attaches its listeners to it and removes them
// again, so OCR, the page viewer and the reprocess loader write into what the user sees.

#include "review/form/FormText.h"

#include <intake/extraction/OcrFormFields.h>
#include <shell/Enums.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace review {

// One quantity row: how much, of which unit.
class ReceiptFormLineControllers : public QObject
{
    Q_OBJECT
public:
    ReceiptFormLineControllers(int id, QObject *parent = nullptr);

    int id() const { return m_id; }
    FormText *quantity() const { return m_quantity; }
    FormText *unit() const { return m_unit; }
    // Set while the unit is typed freely instead of chosen from the units list.
    bool customUnit() const { return m_customUnit; }
    void setCustomUnit(bool custom);

signals:
    void customUnitChanged();

private:
    int m_id;
    FormText *m_quantity;
    FormText *m_unit;
    bool m_customUnit = false;
};

class ReceiptFormControllers : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptFormControllers(QObject *parent = nullptr);
    ~ReceiptFormControllers() override;

    FormText *merchant() const { return m_merchant; }
    FormText *date() const { return m_date; }
    FormText *total() const { return m_total; }
    FormText *items() const { return m_items; }
    FormText *notes() const { return m_notes; }
    FormText *tax() const { return m_tax; }

    shell::ReceiptType type() const { return m_type; }
    void setType(shell::ReceiptType type);
    const std::optional<QString> &category() const { return m_category; }
    void setCategory(std::optional<QString> category);
    bool trackQuantity() const { return m_trackQuantity; }
    void setTrackQuantity(bool on);

    int nextLineId() const { return m_nextLineId; }
    const QList<ReceiptFormLineControllers *> &quantityLines() const { return m_lines; }
    // A new line with the next id, appended.
    ReceiptFormLineControllers *addQuantityLine();
    // Drops the line (and deletes it) while two or more remain.
    bool removeQuantityLine(ReceiptFormLineControllers *line);

    // The price field with keyboard focus. A field clears the slot only while it still holds
    // that field, so a focus hand-over between two price fields never loses the new one.
    FormText *activePriceField() const { return m_activePriceField; }
    void setActivePriceField(FormText *field) { m_activePriceField = field; }
    void clearActivePriceField(FormText *holder);

    const std::optional<QString> &processedFileId() const { return m_processedFileId; }
    void setProcessedFileId(std::optional<QString> id) { m_processedFileId = std::move(id); }
    bool taxEdited() const { return m_taxEdited; }
    void setTaxEdited(bool edited) { m_taxEdited = edited; }

    // Empties everything for the next receipt. Line ids keep growing: the fresh line takes
    // nextLineId, never 0 again.
    void clearAfterSave();
    // Releases the texts and lines; the owner's last call.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // The merchant, date and total as the OCR page loop reads and fills them. The run holds it
    // weakly: once this object is gone it reads empty fields and writes nothing.
    std::shared_ptr<intake::OcrFormFields> ocrFields();

signals:
    void typeChanged();
    void categoryChanged();
    void trackQuantityChanged();
    void quantityLinesChanged();

private:
    FormText *m_merchant;
    FormText *m_date;
    FormText *m_total;
    FormText *m_items;
    FormText *m_notes;
    FormText *m_tax;
    shell::ReceiptType m_type = shell::ReceiptType::expense;
    std::optional<QString> m_category;
    bool m_trackQuantity = false;
    int m_nextLineId = 1;
    QList<ReceiptFormLineControllers *> m_lines;
    QPointer<FormText> m_activePriceField;
    std::optional<QString> m_processedFileId;
    bool m_taxEdited = false;
    bool m_disposed = false;
};

} // namespace review
