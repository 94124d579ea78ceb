#pragma once

#include "audio/plugin/settings/MIDICCMessage.h"
#include "audio/plugin/settings/MIDICCSetting.h"
#include "plugin-ui/settings/SettingsPane.h"

namespace Orvik::Audio::Plugin
{

// The "MIDI Input" or "MIDI Output" page of the settings dialog: one table row per parameter with its
// control-change mapping (channel, controller number, enabled flag, response curve, range), an
// "All Parameters " row that sets the channel, the flag or the curve of every row, a "Learn" button per row
// that takes the channel and controller of the last received control change, or of the next one when none
// was received yet, and of every one after while on (at most one on at a time) and,
// in preset mode, a "Use global setting" box that disables the whole table. The page edits the caller's
// settings and flag in place; they, the parameters and the message proxy must outlive it. The learn links run
// on the proxy's timer ticks, which the caller delivers on the user-interface thread.
class CMIDICCSettingsPane : public CSettingsPane
{
public:
    CMIDICCSettingsPane(CConstMIDICCMessageTimerProxy* lastMessage, CParamInfoList params,
                        CMIDICCSettings& settings, DataModel::Objects::CBool* useGlobal);
    ~CMIDICCSettingsPane() override;

    // The output page's channels run from 1; set before the native view exists.
    void SetOutput(bool output) { m_isOutput = output; }
    bool IsOutput() const { return m_isOutput; }
    // The number of parameter rows the page shows: the smaller of the two counts.
    int GetRowCount() const;

    // The page's controls once built, for the dialog's callers and tests: the "All Parameters " channel box,
    // enable box and response list, and each row's controls, in column order (channel, controller, enable,
    // learn, response). Null before the page is built or out of range.
    struct CRowWidgets
    {
        GUI::CWidget* channel = nullptr;
        GUI::CWidget* number = nullptr;
        GUI::CWidget* enable = nullptr;
        GUI::CWidget* learn = nullptr;
        GUI::CWidget* response = nullptr;
    };
    const CRowWidgets& GetAllRow() const { return m_allRow; }
    const CRowWidgets* GetRow(int index) const;
    // The learn value of row i (0 or 1), null out of range.
    DataModel::Objects::CCaptureParam* GetLearnValue(int index) const;
    // The header's second line under "Channel".
    const char* GetChannelRangeText() const { return m_isOutput ? "(1-16)" : "(0-16)"; }

protected:
    void Build(Layout::CGroupLayoutCell& root) override;
    void OnTakenDown() override;
    int GetRootSpacing() const override { return 15; }

private:
    void AddHeaderRow(Layout::CTableLayoutCell& table);
    void AddAllRow(Layout::CTableLayoutCell& table);
    void AddParamRow(Layout::CTableLayoutCell& table, int index);
    GUI::CWidgetLayoutCell* NewEditBox(CParamObject& value);
    GUI::CWidgetLayoutCell* NewCheckBox(CParamObject& value);
    GUI::CWidgetLayoutCell* NewResponseList(CParamObject& value);
    GUI::CWidget* LastWidget() const { return m_lastWidget; }

    CMIDICCSettings* m_settings;
    CParamInfoList m_params;
    CConstMIDICCMessageTimerProxy* m_lastMessage;
    bool m_isOutput = false;

    // Built with the page.
    CConstParamObject* m_messageChannel = nullptr;
    CConstParamObject* m_messageNumber = nullptr;
    DataModel::Objects::CMultipleCaptureParamLink* m_exclusiveLearn = nullptr;
    DataModel::Objects::CMultipleCaptureParamLink* m_allChannelLink = nullptr;
    DataModel::Objects::CMultipleCaptureParamLink* m_allEnableLink = nullptr;
    DataModel::Objects::CMultipleCaptureParamLink* m_allResponseLink = nullptr;
    CRowWidgets m_allRow;
    std::vector<CRowWidgets> m_rows;
    std::vector<DataModel::Objects::CCaptureParam*> m_learnValues;
    GUI::CWidget* m_lastWidget = nullptr;
};

} // namespace Orvik::Audio::Plugin
