#pragma once

#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "core/strings/CharString.h"
#include "datamodel/converters/ParamValueToText.h"

namespace Orvik::DataModel::Objects
{

// Shows an integer value as one name of a list: the first name stands for the first value, the next for
// the value after it, and so on. A value without a name shows "Out Of Bounds".
class CEnumToText : public virtual IParamValueToText
{
public:
    CEnumToText(const char* list, int firstValue);
    ~CEnumToText() override = default;

    // The names are the list split at every ';' (k separators give k + 1 names, empty ones included; an
    // empty list gives none).
    void SetList(const char* list, int firstValue);

    int GetCount() const { return m_names.GetSize(); }

    // The value is rounded half up to an index; a value that is not finite has no name.
    void Convert(char*& text, float value) const override;
    IParamValueToText* Clone() const override;

private:
    CEnumToText() = default;

    using CNames =
        Core::TDynamicVector<Core::CCharString, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
    CNames m_names;
    int m_firstValue = 0;
};

} // namespace Orvik::DataModel::Objects
