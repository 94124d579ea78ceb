#include "widgets/parameters/ParamTextViewer.h"

#include <cmath>

namespace Orvik::DataModel::Controls
{

CBaseParamTextViewer::CBaseParamTextViewer(IConstParamObject& param)
    : m_converter("%.1f", false, "{text_value} {unit}"), m_param(&param),
      m_converterListener(this, &CBaseParamTextViewer::Update),
      m_descriptionListener(this, &CBaseParamTextViewer::OnParamInfoChanged),
      m_paramRelay(*this, m_beginCapture, m_endCapture)
{
    SetParam(param);
    const int type = param.GetInfo().GetType();
    if (type == Objects::kParamTypeBool || type == Objects::kParamTypeInt ||
        type == Objects::kParamTypeIntLike)
        m_converter.SetFormat("%.0f");
    m_converter.GetChangedEvent()->AddListener(&m_converterListener);
}

CBaseParamTextViewer::~CBaseParamTextViewer()
{
    m_param->GetInfo().GetChangedEvent()->RemoveListener(&m_descriptionListener);
    m_converter.GetChangedEvent()->RemoveListener(&m_converterListener);
}

void CBaseParamTextViewer::SetParam(IConstParamObject& param)
{
    m_param->GetInfo().GetChangedEvent()->RemoveListener(&m_descriptionListener);
    m_param = &param;
    m_paramRelay.Follow(param, param);
    m_param->GetInfo().GetChangedEvent()->AddListener(&m_descriptionListener);
    m_converter.SetParamInfo(m_param->GetInfo());
    Update();
}

void CBaseParamTextViewer::Update()
{
    char* text = nullptr;
    m_converter.Convert(text, m_param->GetValue());
    if (m_text.EqualsText(text))
    {
        delete[] text;
        return;
    }
    m_text.Attach(text);
    m_textChanged.Notify();
}

void CBaseParamTextViewer::OnParamInfoChanged()
{
    m_converter.SetParamInfo(m_param->GetInfo());
    Update();
}

void CParamTextControl::Connect(IParamObject& param)
{
    m_settable = &param;
    SetParam(param);
}

void CParamTextControl::SetValue(const char* text)
{
    double number = 0.0;
    const int consumed = Core::CCharString::ParseDouble(text, number);
    m_text.Assign(text);
    // strtod reads "nan", "inf" and "-inf" as numbers; none of them names a value in the range (a NaN would
    // reach the parameter as is, an infinity would pick an end of the range), so they change nothing.
    if (consumed > 0 && std::isfinite(number))
    {
        const Objects::IConstParamInfo& info = m_settable->GetInfo();
        // Clamped before narrowing: a number beyond float's range has no float to become.
        if (number < info.GetMin())
            number = info.GetMin();
        if (number > info.GetMax())
            number = info.GetMax();
        m_settable->SetValue(static_cast<float>(number));
    }
    m_textChanged.Notify();
    Update();
}

} // namespace Orvik::DataModel::Controls
