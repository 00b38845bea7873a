/*
 * Holds a field's text and selection; setText signals real changes, while setSelection stores
 * silently and clamps both ends to the text.
 */
#include "review/form/FormText.h"

#include <algorithm>

namespace review {

void FormText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    const int end = static_cast<int>(m_text.size());
    // Cut before the signal, so listeners don't read a selection past the end.
    m_selectionStart = std::min(m_selectionStart, end);
    m_selectionEnd = std::min(m_selectionEnd, end);
    emit changed();
}

void FormText::setSelection(int start, int end)
{
    const int size = static_cast<int>(m_text.size());
    m_selectionStart = std::clamp(start, 0, size);
    m_selectionEnd = std::clamp(end, 0, size);
}

} // namespace review
