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
    // strtod reads "nan" as a number; a NaN has no place in the range and would reach the parameter as is.
    if (consumed > 0 && !std::isnan(number))
    {
        const Objects::IConstParamInfo& info = m_settable->GetInfo();
        float value = static_cast<float>(number);
        if (value < info.GetMin())
            value = info.GetMin();
        if (value > info.GetMax())
            value = info.GetMax();
        m_settable->SetValue(value);
    }
    m_textChanged.Notify();
    Update();
}

} // namespace Orvik::DataModel::Controls
