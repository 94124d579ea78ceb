#pragma once

#include "core/containers/DynamicCollection.h"
#include "datamodel/descriptions/ObjectInfo.h"

namespace Orvik::Audio::DSP
{

// The description of one input channel of a filter.
class IInputInfo : public virtual DataModel::Objects::IObjectInfo
{
};

// The description of one output channel of a filter.
class IOutputInfo : public virtual DataModel::Objects::IObjectInfo
{
};

// An input channel description, named "In" unless told otherwise.
class CInputInfo : public DataModel::Objects::CObjectInfo, public virtual IInputInfo
{
public:
    CInputInfo() : DataModel::Objects::CObjectInfo("In") {}
    CInputInfo(const CInputInfo& other) : CInputInfo() { CopyNameAndComment(other); }
    CInputInfo& operator=(const CInputInfo& other) = default;
    ~CInputInfo() override = default;
};

// An output channel description, named "Out" unless told otherwise.
class COutputInfo : public DataModel::Objects::CObjectInfo, public virtual IOutputInfo
{
public:
    COutputInfo() : DataModel::Objects::CObjectInfo("Out") {}
    COutputInfo(const COutputInfo& other) : COutputInfo() { CopyNameAndComment(other); }
    COutputInfo& operator=(const COutputInfo& other) = default;
    ~COutputInfo() override = default;
};

using IConstInputInfos = Containers::TIConstVector<IInputInfo>;
using IConstOutputInfos = Containers::TIConstVector<IOutputInfo>;

// A filter's audio channels: how many input and output streams it takes and what each is called.
class IProcessInfo
{
public:
    virtual const IConstInputInfos& GetInputsInfo() const = 0;
    virtual const IConstOutputInfos& GetOutputsInfo() const = 0;
    virtual ~IProcessInfo() = default;
};

// Channel descriptions owned in two collections; not changed after construction.
class CProcessInfo : public IProcessInfo
{
public:
    // inputCount default inputs and outputCount default outputs; each takes the name and comment of the
    // array element of the same index when an array is given (it must hold as many elements).
    CProcessInfo(int inputCount, int outputCount, const CInputInfo* inputs = nullptr,
                 const COutputInfo* outputs = nullptr);
    CProcessInfo(const CProcessInfo& other) = default;
    CProcessInfo& operator=(const CProcessInfo&) = delete;
    ~CProcessInfo() override = default;

    const IConstInputInfos& GetInputsInfo() const override { return m_inputs; }
    const IConstOutputInfos& GetOutputsInfo() const override { return m_outputs; }

private:
    CoreUtilities::TDynamicCollection<CInputInfo, IInputInfo> m_inputs;
    CoreUtilities::TDynamicCollection<COutputInfo, IOutputInfo> m_outputs;
};

} // namespace Orvik::Audio::DSP
