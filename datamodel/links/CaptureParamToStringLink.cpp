/*
 * Renders a float parameter's value as text in a string object. The embedded converter does the
 * formatting, and the link listens to its changed event from construction to destruction so that
 * setting changes re-transfer. OnSourceChanged keeps the converter's description matching the
 * source.
 */
#include "datamodel/links/CaptureParamToStringLink.h"

namespace Orvik::DataModel::Objects
{

CCaptureParamToStringLink::CCaptureParamToStringLink(Source* source, Destination* destination)
    : TBaseCaptureObjectLink(source, destination), m_converter("%.1f", false, "{text_value} {unit}"),
      m_converterListener(this, &CCaptureParamToStringLink::OnConverterChanged)
{
    m_converter.GetChangedEvent()->AddListener(&m_converterListener);
}

CCaptureParamToStringLink::~CCaptureParamToStringLink()
{
    m_converter.GetChangedEvent()->RemoveListener(&m_converterListener);
}

void CCaptureParamToStringLink::Transfer()
{
    if (!m_source || !m_destination)
        return;
    char* text = nullptr;
    m_converter.Convert(text, m_source->GetValue());
    m_destination->SetValue(text);
    // The buffer filled by Convert is deleted right after SetValue, so the destination must take
    // its own copy of the text.
    delete[] text;
}

void CCaptureParamToStringLink::OnSourceChanged()
{
    if (m_source)
        m_converter.SetParamInfo(m_source->GetInfo());
    else
        m_converter.SetParamInfo(CParamInfo());
}

void CCaptureParamToStringLink::OnConverterChanged()
{
    if (!m_triggerOnModify)
        Transfer();
}

} // namespace Orvik::DataModel::Objects
