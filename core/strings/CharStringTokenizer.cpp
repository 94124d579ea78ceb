/*
 * Each GetNext scans from just past m_position to the next separator, or the source's end, and
 * copies that stretch into m_token; the source is only read. GetFirst sets the state up so that
 * the first GetNext reads from index 0.
 */
#include "core/strings/CharStringTokenizer.h"

namespace Orvik::Core
{

CCharStringTokenizer::CCharStringTokenizer(const CCharString& source, char separator)
    : m_pSource(&source), m_separator(separator)
{
}

void CCharStringTokenizer::GetFirst()
{
    m_token.SetText("", false);
    if (m_pSource->GetLength() == 0)
    {
        m_finished = true;
        m_position = 1;
        return;
    }
    m_finished = false;
    m_position = 0;
    if (m_pSource->GetText()[0] == m_separator)
    {
        // A source that starts with the separator begins with an empty token, which is already
        // set; position 0 is the separator that ends it.
        return;
    }
    // -1 makes GetNext start scanning at index 0. Example with "a,,b": tokens "a" (position 1), ""
    // (position 2) and "b" (position 4), then finished.
    m_position = -1;
    GetNext();
}

void CCharStringTokenizer::GetNext()
{
    const int length = m_pSource->GetLength();
    if (m_position >= length)
    {
        m_token.SetText("", false);
        m_finished = true;
        m_position = length + 1;
        return;
    }
    const int start = m_position + 1;
    const int separator = m_pSource->FindChar(m_separator, start);
    m_position = separator >= 0 ? separator : length;
    if (m_position > start)
    {
        m_pSource->Mid(start, m_position - 1, m_token);
    }
    else
    {
        m_token.SetText("", false);
    }
}

} // namespace Orvik::Core
