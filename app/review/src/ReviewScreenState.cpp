/*
 * Holds the objects a review screen shares: its form controllers, the selected box and, for the
 * process kind, a view transform. The two holders signal a change only when the value differs. An
 * explicit dispose and the destructor share one teardown.
 */
#include "review/ReviewScreenState.h"

namespace review {

void ViewTransformHolder::setValue(const QTransform &value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit changed();
}

void SelectedBoxHolder::setValue(std::optional<intake::OcrCandidate> value)
{
    if (value == m_value)
        return;
    m_value = std::move(value);
    emit changed();
}

ReviewScreenState::ReviewScreenState(Kind kind, QObject *parent)
    : QObject(parent), m_kind(kind), m_controllers(new ReceiptFormControllers(this)),
      m_selectedBox(new SelectedBoxHolder(this)),
      m_viewTransform(kind == Kind::process ? new ViewTransformHolder(this) : nullptr)
{
    isLoadingLinked = kind == Kind::reprocess;
}

ReviewScreenState::~ReviewScreenState()
{
    dispose();
}

// m_disposed makes the destructor's call after an explicit dispose return before a second delete.
void ReviewScreenState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_controllers) {
        m_controllers->dispose();
        delete m_controllers;
    }
    delete m_selectedBox;
    delete m_viewTransform;
}

} // namespace review
