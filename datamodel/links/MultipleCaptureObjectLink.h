#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/values/Enable.h"
#include "datamodel/links/DisconnectAndPause.h"

#include <list>
#include <vector>

namespace Orvik::DataModel
{

// Joins any number of sources (Src, read-only capture objects) to any number of targets (Dst, settable
// ones): whenever a source changes, every target other than that source receives a value computed from all
// sources; derived classes decide the value. One object may be source and target, so a group moves
// together. Neither sources nor targets are owned; they must outlive the link or be dropped with
// Disconnect. Guards stop the echo of the link's own writes. The link keeps no count of gestures: the end of
// any source's gesture ends every capturing target. Single-threaded.
template <class Src, class Dst>
class TMultipleCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    // One source with the three listeners the entry owns while connected.
    struct CItem
    {
        Src* source = nullptr;
        Core::ICommand* beginCaptureListener = nullptr;
        Core::ICommand* endCaptureListener = nullptr;
        Core::ICommand* valueChangedListener = nullptr;
    };
    using Items = std::list<CItem>;

    TMultipleCaptureObjectLink() = default;
    TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
    TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;

    ~TMultipleCaptureObjectLink() override
    {
        Enable(false);
        for (CItem& item : m_sources)
            DisconnectSource(item);
        m_sources.clear();
        OnSourcesCleared();
        m_targets.clear();
    }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }

    // Disabling leaves the gestures begun on the targets open. Enabling forwards a gesture running on any
    // source and, without the modify trigger, transfers.
    void Enable(bool on) override
    {
        if (!on)
        {
            const bool was = m_enabled;
            m_enabled = false;
            if (was)
                m_enableChanged.Notify();
            return;
        }
        if (m_enabled)
            return;
        m_enabled = true;
        if (!m_paused && AnySourceCapturing())
            ForwardBeginCapture(nullptr);
        if (!m_triggerOnModify && !m_paused)
            GuardedTransfer(nullptr);
        m_enableChanged.Notify();
    }

    // Resuming an enabled link disables and re-enables it. A paused link ignores gestures completely.
    void Pause(bool paused) override
    {
        if (paused == m_paused)
            return;
        m_paused = paused;
        if (!paused && m_enabled)
        {
            Enable(false);
            Enable(true);
        }
    }

    // Drops every target and source; the enabled state survives.
    void Disconnect() override
    {
        m_targets.clear();
        for (CItem& item : m_sources)
            DisconnectSource(item);
        m_sources.clear();
        OnSourcesCleared();
    }

    // Appends the source (null is ignored; the same source twice makes two entries) and transfers with it
    // as the changed one when enabled, not paused and not limited to modifications. A gesture already
    // running on it is not forwarded until its next begin.
    void AddSource(Src* source)
    {
        if (!source)
            return;
        CItem item;
        item.source = source;
        item.beginCaptureListener = MakeListener(&TMultipleCaptureObjectLink::OnSourceBeginCapture, source);
        item.endCaptureListener = MakeListener(&TMultipleCaptureObjectLink::OnSourceEndCapture, source);
        item.valueChangedListener = MakeListener(&TMultipleCaptureObjectLink::OnSourceValueChanged, source);
        source->GetBeginCaptureEvent()->AddListener(item.beginCaptureListener);
        source->GetEndCaptureEvent()->AddListener(item.endCaptureListener);
        source->GetValueChangedEvent()->AddListener(item.valueChangedListener);
        m_sources.push_back(item);
        OnSourceAdded();
        if (CanTransferNow())
            GuardedTransfer(source);
    }

    // Appends the target (null is ignored) and, under the conditions of AddSource, transfers to all targets.
    void AddTarget(Dst* target)
    {
        if (!target)
            return;
        m_targets.push_back(target);
        if (CanTransferNow())
            GuardedTransfer(nullptr);
    }

    // Removes the entry's listeners from its source and destroys them; the entry stays in the list.
    void DisconnectSource(CItem& item)
    {
        if (!item.source)
            return;
        item.source->GetBeginCaptureEvent()->RemoveListenerRef(item.beginCaptureListener, true);
        item.source->GetEndCaptureEvent()->RemoveListenerRef(item.endCaptureListener, true);
        item.source->GetValueChangedEvent()->RemoveListenerRef(item.valueChangedListener, true);
    }

    void SetTriggerOnModify(bool onModifyOnly) { m_triggerOnModify = onModifyOnly; }

    const Items& GetSources() const { return m_sources; }
    const std::vector<Dst*>& GetTargets() const { return m_targets; }

protected:
    using Listener = Core::TArgCommandWrapper<Core::TArgCommand<TMultipleCaptureObjectLink, Src*>>;

    // Computes the value and writes the targets; changed is the source that changed, or null.
    virtual void Transfer(Src* changed) = 0;
    virtual void OnSourceAdded() {}
    virtual void OnSourcesCleared() {}

    // The option setters of derived classes transfer through this: when enabled and not limited to
    // modifications, whatever the pause and a transfer under way. The guard is raised meanwhile, so the
    // targets that are also sources do not echo.
    void TransferForOptionChange()
    {
        if (!m_enabled || m_triggerOnModify)
            return;
        const bool wasTransferring = m_transferring;
        m_transferring = true;
        Transfer(nullptr);
        m_transferring = wasTransferring;
    }

    // Whether a target is the given source, seen through its read-only face.
    static bool IsSame(Dst* target, Src* source) { return source && static_cast<Src*>(target) == source; }

    Items m_sources;
    std::vector<Dst*> m_targets;

private:
    Core::ICommand* MakeListener(void (TMultipleCaptureObjectLink::*method)(Src*), Src* source)
    {
        return new Listener(Core::TArgCommand<TMultipleCaptureObjectLink, Src*>(this, method), source);
    }

    bool CanTransferNow() const { return m_enabled && !m_paused && !m_triggerOnModify && !m_transferring; }

    void GuardedTransfer(Src* changed)
    {
        if (m_transferring)
            return;
        m_transferring = true;
        Transfer(changed);
        m_transferring = false;
    }

    bool AnySourceCapturing() const
    {
        bool capturing = false;
        for (const CItem& item : m_sources)
        {
            if (item.source->IsCapturing())
                capturing = true;
        }
        return capturing;
    }

    void OnSourceValueChanged(Src* source)
    {
        if (!m_paused && m_enabled)
            GuardedTransfer(source);
    }

    void OnSourceBeginCapture(Src* source)
    {
        if (!m_paused && m_enabled)
            ForwardBeginCapture(source);
    }

    void OnSourceEndCapture(Src* source)
    {
        if (m_paused || !m_enabled || m_forwardingEnd)
            return;
        m_forwardingEnd = true;
        for (size_t i = 0; i < m_targets.size(); ++i)
        {
            Dst* target = m_targets[i];
            if (!IsSame(target, source) && target->IsCapturing())
                target->EndCapture();
        }
        m_forwardingEnd = false;
    }

    // Begins a gesture on every target that is not the excluded source and not capturing yet.
    void ForwardBeginCapture(Src* excluded)
    {
        if (m_forwardingBegin)
            return;
        m_forwardingBegin = true;
        for (size_t i = 0; i < m_targets.size(); ++i)
        {
            Dst* target = m_targets[i];
            if (!IsSame(target, excluded) && !target->IsCapturing())
                target->BeginCapture();
        }
        m_forwardingBegin = false;
    }

    bool m_enabled = false;
    bool m_paused = false;
    bool m_triggerOnModify = false;
    bool m_transferring = false;
    bool m_forwardingBegin = false;
    bool m_forwardingEnd = false;
    Core::CEventProvider m_enableChanged;
};

} // namespace Orvik::DataModel
