/*
 * Joins the source texts in list order with the separator and writes that one text to every
 * target. The changed source is ignored, so each transfer rebuilds the whole text.
 */
#include "datamodel/links/MultipleCaptureStringLink.h"

namespace Orvik::DataModel::Objects
{

void CMultipleCaptureStringLink::SetSeparator(const char* separator)
{
    if (m_separator.EqualsText(separator))
        return;
    m_separator.Assign(separator);
    TransferForOptionChange();
}

void CMultipleCaptureStringLink::Transfer(Source* /*changed*/)
{
    Core::CCharString text;
    bool first = true;
    for (const CItem& item : m_sources)
    {
        // Texts a and b with separator ; give a;b.
        if (!first)
            text.AppendString(m_separator, false);
        text.Append(item.source->GetValue(), false);
        first = false;
    }
    for (size_t i = 0; i < m_targets.size(); ++i)
        m_targets[i]->SetValue(text.GetText());
}

} // namespace Orvik::DataModel::Objects
