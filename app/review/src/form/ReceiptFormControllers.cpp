/*
 * Holds the texts and choices of a receipt form apart from the widgets that show them. The setters
 * here store a value and emit their signal just on a real change, so listeners can answer without
 * looping. The object owns its texts and quantity lines; dispose() releases them early, after
 * which callers must test isDisposed() before touching a text. ocrFields() gives a page reading
 * run a weak view of merchant, date and total.
 */
#include "review/form/ReceiptFormControllers.h"

namespace review {

ReceiptFormLineControllers::ReceiptFormLineControllers(int id, QObject *parent)
    : QObject(parent), m_id(id), m_quantity(new FormText(this)), m_unit(new FormText(this))
{
}

void ReceiptFormLineControllers::setCustomUnit(bool custom)
{
    if (custom == m_customUnit)
        return;
    m_customUnit = custom;
    emit customUnitChanged();
}

namespace {

// The form fields of the OCR page loop over the controllers, held weakly: the run may outlive
// the screen.
class ControllersOcrFields : public intake::OcrFormFields
{
public:
    explicit ControllersOcrFields(ReceiptFormControllers *controllers) : m_controllers(controllers)
    {
    }

    intake::ExtractionFormFields read() const override
    {
        // After dispose() the object may still be alive with null texts, so the guarded pointer
        // alone is not enough. A run that ends late reads empty fields.
        if (!m_controllers || m_controllers->isDisposed())
            return {};
        return {m_controllers->merchant()->text(), m_controllers->date()->text(),
                m_controllers->total()->text()};
    }

    // Only what changed is written, so a field the extraction left alone keeps its cursor
    // and notifies nobody.
    void write(const intake::ExtractionFormFields &fields) override
    {
        if (!m_controllers || m_controllers->isDisposed())
            return;
        m_controllers->merchant()->setText(fields.merchant);
        m_controllers->date()->setText(fields.date);
        m_controllers->total()->setText(fields.total);
    }

private:
    QPointer<ReceiptFormControllers> m_controllers;
};

} // namespace

ReceiptFormControllers::ReceiptFormControllers(QObject *parent)
    : QObject(parent), m_merchant(new FormText(this)), m_date(new FormText(this)),
      m_total(new FormText(this)), m_items(new FormText(this)), m_notes(new FormText(this)),
      m_tax(new FormText(this))
{
    m_lines.append(new ReceiptFormLineControllers(0, this));
}

ReceiptFormControllers::~ReceiptFormControllers()
{
    dispose();
}

void ReceiptFormControllers::setType(shell::ReceiptType type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged();
}

void ReceiptFormControllers::setCategory(std::optional<QString> category)
{
    if (category == m_category)
        return;
    m_category = std::move(category);
    emit categoryChanged();
}

void ReceiptFormControllers::setTrackQuantity(bool on)
{
    if (on == m_trackQuantity)
        return;
    m_trackQuantity = on;
    emit trackQuantityChanged();
}

ReceiptFormLineControllers *ReceiptFormControllers::addQuantityLine()
{
    auto *line = new ReceiptFormLineControllers(m_nextLineId++, this);
    m_lines.append(line);
    emit quantityLinesChanged();
    return line;
}

bool ReceiptFormControllers::removeQuantityLine(ReceiptFormLineControllers *line)
{
    // The last line stays, and a line that is not in the list is refused. The list is updated
    // before the signal goes out, and the pointer passed in is dead once true comes back.
    if (m_lines.size() < 2 || !m_lines.contains(line))
        return false;
    m_lines.removeOne(line);
    delete line;
    emit quantityLinesChanged();
    return true;
}

void ReceiptFormControllers::clearAfterSave()
{
    if (m_disposed)
        return;
    for (FormText *text : {m_merchant, m_date, m_total, m_items, m_notes, m_tax})
        text->clear();
    setType(shell::ReceiptType::expense);
    setCategory(std::nullopt);
    setTrackQuantity(false);
    const QList<ReceiptFormLineControllers *> released = std::exchange(m_lines, {});
    qDeleteAll(released);
    // Ids go on counting, so the fresh line is not confused with a released one, and the signal
    // waits until the list has a line again.
    m_lines.append(new ReceiptFormLineControllers(m_nextLineId++, this));
    emit quantityLinesChanged();
    m_processedFileId.reset();
    // Clearing the tax text counts as typing for a model that listens to it, so the flag is reset
    // after the texts.
    m_taxEdited = false;
    m_activePriceField = nullptr;
}

// Focus may already have moved on: the field is cleared just when holder still has it, so a late
// loss of focus cannot wipe out its successor.
void ReceiptFormControllers::clearActivePriceField(FormText *holder)
{
    if (m_activePriceField == holder)
        m_activePriceField = nullptr;
}

void ReceiptFormControllers::dispose()
{
    if (m_disposed)
        return;
    // Set before the deletes, so code that runs during them already sees the object as disposed.
    m_disposed = true;
    // Listeners die with their senders: every form connected to these texts stops hearing.
    for (FormText *text : {m_merchant, m_date, m_total, m_items, m_notes, m_tax})
        delete text;
    m_merchant = m_date = m_total = m_items = m_notes = m_tax = nullptr;
    qDeleteAll(std::exchange(m_lines, {}));
    m_activePriceField = nullptr;
}

std::shared_ptr<intake::OcrFormFields> ReceiptFormControllers::ocrFields()
{
    return std::make_shared<ControllersOcrFields>(this);
}

} // namespace review
