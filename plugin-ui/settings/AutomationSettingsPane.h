#pragma once

#include "audio/plugin/settings/AutomationSetting.h"
#include "plugin-ui/settings/SettingsPane.h"

namespace Orvik::Audio::Plugin
{

// The "Automation Output" page of the settings dialog: one check box per output parameter saying whether its
// changes are reported to the host as automation, an "All Parameters " box that sets every row and, in
// preset mode, a "Use global setting" box that disables the table. Edits the caller's settings and flag in
// place; they and the parameters must outlive the page. User-interface thread only.
class CAutomationSettingsPane : public CSettingsPane
{
public:
    CAutomationSettingsPane(CParamInfoList params, CAutomationSettings& settings,
                            DataModel::Objects::CBool* useGlobal);
    ~CAutomationSettingsPane() override;

    int GetRowCount() const;
    // The "All Parameters " box and the rows' boxes once built; null otherwise.
    GUI::CWidget* GetAllCheckBox() const { return m_allBox; }
    GUI::CWidget* GetRowCheckBox(int index) const;

protected:
    void Build(Layout::CGroupLayoutCell& root) override;
    void OnTakenDown() override;
    int GetRootSpacing() const override { return 15; }

private:
    CAutomationSettings* m_settings;
    CParamInfoList m_params;
    GUI::CWidget* m_allBox = nullptr;
    std::vector<GUI::CWidget*> m_rowBoxes;
};

} // namespace Orvik::Audio::Plugin
