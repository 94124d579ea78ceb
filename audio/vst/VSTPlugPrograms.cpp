#include "audio/vst/VSTPlug.h"
#include "audio/vst/VSTText.h"
#include "platform/vst/EditorThread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace OrvikExt::VSTPlugin
{

using namespace Orvik;

namespace
{

constexpr int kProgramNameLength = 31;
constexpr const char* kDefaultBankRoot = "Presets";
constexpr const char* kProgramRoot = "Preset";

// The bank's element name of a program: "Preset" and its number.
Core::CCharString ProgramItemName(int index)
{
    Core::CCharString name;
    name.Format("Preset%d", index);
    return name;
}

using CStateGuard = std::lock_guard<std::recursive_mutex>;

// How deep the editor's thread is in host state work. The state lock is recursive and a nested run there (a
// box, a menu) serves posted work: another host thread's state work met inside it would run in the middle
// of the first, mixing the two states.
thread_local int t_hostStateWork = 0;

} // namespace

void CVSTPlug::RunStateWork(const std::function<void()>& work)
{
    // The editor's part of the state is read and written on its thread: doing the whole work there means the
    // state lock is never held while waiting for that thread.
    const VstEditorThread* thread = VstGetEditorThread();
    if (!thread)
    {
        work();
        return;
    }
    const bool handedOver = !thread->isCurrent();
    thread->run(
        [&work, thread, handedOver]
        {
            // Handed over while other state work is on that thread's stack: it waits for a later pass, after
            // that work has ended.
            if (handedOver && t_hostStateWork > 0 && thread->isCurrent())
                return false;
            ++t_hostStateWork;
            work();
            --t_hostStateWork;
            return true;
        });
}

bool CVSTPlug::LoadAsStep(const std::function<bool()>& load)
{
    bool loaded = false;
    RunStateWork(
        [&]
        {
            const CStateGuard guard(m_internals->GetStateLock());
            loaded = load();
            // Once the user edited the instance, the host's load is a step of its own, whatever it loaded: the
            // user's next Undo goes back to it, never to what the host had set before it. Before that the host
            // is restoring the instance: nothing to undo.
            if (loaded)
                m_internals->GetHistory().TakeHostLoad();
        });
    return loaded;
}

void CVSTPlug::SetInputFromProgram(int index, float plain)
{
    m_inputPlain.SetValue(index, plain);
    InputPlainToNormalised(index);
    SettleInput(index, m_inputNormalised.GetValue(index));
}

void CVSTPlug::SetDefaultProgram()
{
    const Audio::DSP::IConstParamInfos& infos = m_filter->GetInputParamsInfo();
    for (int i = 0; i < m_nIn; ++i)
        SetInputFromProgram(i, infos.GetConstItem(i).GetDefault());
    m_bypass = false;
    m_inputAdapters->At(0).SetFromHost(0.0f);
    m_internals->SetProgramName("Default");
}

bool CVSTPlug::SaveProgram(int index)
{
    return m_bank->WriteObject(ProgramItemName(index).GetText(), *this);
}

bool CVSTPlug::LoadProgram(int index)
{
    if (m_bank->ReadObject(ProgramItemName(index).GetText(), *this))
        return true;
    SetDefaultProgram();
    m_internals->SetProgramName("User");
    ApplyParamsWhileIdle();
    return false;
}

void CVSTPlug::FillUserSlots(int first, int end)
{
    for (int slot = first; slot < end; ++slot)
    {
        SetDefaultProgram();
        m_internals->SetProgramName("User");
        SaveProgram(slot);
    }
}

void CVSTPlug::InitPrograms()
{
    const char* path = m_internals->GetProcessSettings().GetDataPath().GetFactoryPresetsFilePath();
    if (path && path[0] && m_bank->LoadFile(path))
    {
        int presetCount = 0;
        if (m_bank->ReadInt("PresetCount", presetCount))
            cEffect.numPrograms = std::clamp(presetCount, 0, kMaxPrograms);
        int userSlots = 0;
        if (m_bank->ReadInt("UserSlotCount", userSlots))
        {
            const int fixed = cEffect.numPrograms;
            userSlots = std::clamp(userSlots, 0, kMaxPrograms - fixed);
            numPrograms = cEffect.numPrograms = fixed + userSlots;
            if (fixed > 0)
                FillUserSlots(fixed, numPrograms);
        }
        else
            numPrograms = cEffect.numPrograms;
    }
    else
    {
        m_bank = std::make_unique<Serialization::CXmlDataObject>(kDefaultBankRoot, 0);
        SetDefaultProgram();
        if (cEffect.numPrograms > 0)
        {
            m_internals->SetProgramName("Default");
            SaveProgram(0);
        }
        int slot = 1;
        const Audio::DSP::ILegacyPresets& presets = m_filter->GetLegacyPresets();
        for (int p = 0; p < presets.GetCount() && slot < cEffect.numPrograms; ++p)
        {
            const Audio::DSP::ILegacyPreset& preset = presets.GetPreset(p);
            if (preset.GetType() != Audio::DSP::ILegacyPreset::kFixed)
                continue;
            for (int i = 0; i < m_nIn; ++i)
                SetInputFromProgram(i, preset.GetValues().GetValue(i));
            m_internals->SetProgramName(preset.GetName());
            SaveProgram(slot);
            ++slot;
        }
        FillUserSlots(slot, cEffect.numPrograms);
    }
    SetCurrentProgram(0);
    LoadProgram(0);
}

void CVSTPlug::SetCurrentProgram(int index)
{
    curProgram = index;
    m_program.store(index, std::memory_order_relaxed);
}

Core::CCharString CVSTPlug::StoredProgramName(int index) const
{
    Audio::Plugin::CProgramNameDeSerializer reader;
    const bool read = m_bank->ReadObject(ProgramItemName(index).GetText(), reader);
    return Core::CCharString(read ? reader.GetName() : "User");
}

void CVSTPlug::SelectProgram(int index)
{
    if (index < 0 || index >= cEffect.numPrograms || index == curProgram)
        return;
    SaveProgram(curProgram);
    SetCurrentProgram(index);
    m_internals->SetProgramName(StoredProgramName(index).GetText());
}

void CVSTPlug::setProgram(VstInt32 program)
{
    if (program < 0 || program >= cEffect.numPrograms)
        program = 0;
    const bool changed = LoadAsStep(
        [&]
        {
            if (program == curProgram)
                return false;
            SaveProgram(curProgram);
            SetCurrentProgram(program);
            LoadProgram(program);
            return true;
        });
    if (changed)
        RefreshHost();
}

void CVSTPlug::setProgramName(char* name)
{
    m_internals->OnHostRenamedProgram(name);
}

void CVSTPlug::getProgramName(char* name)
{
    const CStateGuard guard(m_internals->GetStateLock());
    CopyCut(name, m_internals->GetProgramName(), kProgramNameLength);
}

bool CVSTPlug::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (index < 0 || index >= cEffect.numPrograms)
    {
        text[0] = 0;
        return false;
    }
    const CStateGuard guard(m_internals->GetStateLock());
    if (index == curProgram)
    {
        CopyCut(text, m_internals->GetProgramName(), kProgramNameLength);
        return true;
    }
    CopyCut(text, StoredProgramName(index).GetText(), kProgramNameLength);
    return true;
}

VstInt32 CVSTPlug::getChunk(void** data, bool isPreset)
{
    VstInt32 size = 0;
    RunStateWork(
        [&]
        {
            const CStateGuard guard(m_internals->GetStateLock());
            *data = nullptr;
            // In a forked child the editor's part of an inherited instance may be out of reach: the chunk
            // is then not answered at all rather than answered without it.
            if (!SaveProgram(curProgram) && InheritedByFork())
                return;
            m_chunk.Empty(true);
            char* text = nullptr;
            bool printed = false;
            if (isPreset)
            {
                Serialization::CXmlDataObject program(kProgramRoot, 0);
                printed = SerializeState(program) && program.GetText(text);
            }
            else
                printed = m_bank->GetText(text);
            const std::unique_ptr<char[]> owned(text);
            if (!printed || !text)
                return;
            m_chunk.Assign(text);
            *data = const_cast<char*>(m_chunk.GetText());
            size = m_chunk.GetLength() + 1;
        });
    return size;
}

VstInt32 CVSTPlug::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    if (!data || byteSize <= 0 || byteSize > kMaxChunkBytes)
        return 0;
    const char* text = static_cast<const char*>(data);
    if (isPreset)
    {
        Serialization::CXmlDataObject program(kProgramRoot, 0);
        if (!program.Parse(text, byteSize) || std::strcmp(program.GetElementName(), kProgramRoot) != 0)
            return 0;
        const bool read = LoadAsStep([&] { return DeserializeState(program); });
        if (read)
            RefreshHostAfterRestore();
        return read ? 1 : 0;
    }
    // The new bank replaces the old one only once it has parsed: a bad chunk leaves every program as it was.
    auto bank = std::make_unique<Serialization::CXmlDataObject>(kDefaultBankRoot, 0);
    if (!bank->Parse(text, byteSize))
        return 0;
    const bool taken = LoadAsStep(
        [&]
        {
            const char* root = bank->GetElementName();
            if (std::strcmp(root, kDefaultBankRoot) != 0 && std::strcmp(root, m_bank->GetElementName()) != 0)
                return false;
            m_bank = std::move(bank);
            LoadProgram(curProgram);
            return true;
        });
    if (taken)
        RefreshHostAfterRestore();
    return taken ? 1 : 0;
}

bool CVSTPlug::SerializeState(Serialization::IWriteDataStream& stream) const
{
    return m_internals->Serialize(stream);
}

bool CVSTPlug::DeserializeState(const Serialization::IReadDataStream& stream)
{
    m_inputAdapters->SetHostForwarding(false);
    m_outputAdapters->SetHostForwarding(false);
    const bool read = m_internals->DeSerialize(stream);
    m_inputAdapters->SetHostForwarding(true);
    m_outputAdapters->SetHostForwarding(true);
    return read;
}

} // namespace OrvikExt::VSTPlugin
