#pragma once

#include "core/strings/CharString.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/StringInfo.h"
#include "datamodel/links/MultipleCaptureObjectLink.h"

namespace Orvik::DataModel::Objects
{

// A multiple link over strings: every target, the changed source included, receives the source texts in
// order joined by the separator (empty without sources).
class CMultipleCaptureStringLink
    : public TMultipleCaptureObjectLink<TIConstCaptureObject<const char*, IConstStringInfo>,
                                        TICaptureObject<const char*, IConstStringInfo>>
{
public:
    using Source = TIConstCaptureObject<const char*, IConstStringInfo>;
    using Target = TICaptureObject<const char*, IConstStringInfo>;

    CMultipleCaptureStringLink() = default;
    ~CMultipleCaptureStringLink() override = default;

    // A different separator (null counts as empty) is stored and transfers when enabled and not limited to
    // modifications.
    void SetSeparator(const char* separator);

protected:
    void Transfer(Source* changed) override;

private:
    Core::CCharString m_separator;
};

} // namespace Orvik::DataModel::Objects
