#pragma once

#include "core/events/Command.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/converters/ParamDataToText.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/StringInfo.h"
#include "datamodel/links/CaptureObjectLink.h"

namespace Orvik::DataModel::Objects
{

// Shows a float parameter as text in a string object, formatted by an embedded converter that knows the
// source's description (default template "{text_value} {unit}", format "%.1f", no unit prefixes). Any
// change of the converter's settings rewrites the destination, enabled or not, unless the modify trigger is
// set. The converter learns a source's description only when the source is set through SetSource after
// construction.
class CCaptureParamToStringLink
    : public TBaseCaptureObjectLink<TIConstCaptureObject<float, IConstParamInfo>,
                                    TICaptureObject<const char*, IConstStringInfo>>
{
public:
    using Source = TIConstCaptureObject<float, IConstParamInfo>;
    using Destination = TICaptureObject<const char*, IConstStringInfo>;

    CCaptureParamToStringLink(Source* source = nullptr, Destination* destination = nullptr);
    ~CCaptureParamToStringLink() override;

    // The converter, for configuration with its own setters; owned by the link.
    CParamDataToText& GetConverter() { return m_converter; }

protected:
    void Transfer() override;
    // The converter takes a copy of the new source's description, or a blank float description without one.
    void OnSourceChanged() override;

private:
    void OnConverterChanged();

    CParamDataToText m_converter;
    Core::TCommand<CCaptureParamToStringLink> m_converterListener;
};

} // namespace Orvik::DataModel::Objects
