/*
 * Builds the MIDI control-change page as one table: a header, an empty row, the "All Parameters "
 * row, a gap row of size 5, then one row per parameter, up to the smaller of the settings and
 * parameter counts. Every control edits a wrapper that the base pane keeps around either a setting
 * or a local value. Links carry changes between these wrappers: three links push the All row's
 * channel, flag and curve to every row, each row's Learn value switches that row's two learn
 * links, and one link joins all the Learn values. Build must add the All row before the parameter
 * rows, because each parameter row adds its wrappers as targets of the All row's links.
 */
#include "plugin-ui/settings/MIDICCSettingsPane.h"

#include "datamodel/converters/ParamValueToText.h"
#include "datamodel/skinwrappers/SettingsWrappers.h"
#include "gui/Cursor.h"
#include "gui/layout/Align.h"
#include "gui/osx/SystemServices.h"
#include "widgets/controls/GUIParamTextControl.h"
#include "widgets/system/GUISysParamCheckBox.h"
#include "widgets/system/GUISysParamDropDownList.h"
#include "widgets/system/GUISysParamTextEditBox.h"

namespace Orvik::Audio::Plugin
{

using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CMultipleCaptureParamLink;
namespace Align = Core::Align;
namespace Sys = DataModel::GUIWidgets;

namespace
{

// The range ends are shown with unit prefixes (k, M, m...): the description keeps its own number format.
void UsePrefixes(DataModel::Objects::CParamInfo& info)
{
    // Only a CParamValueToText is cloned and changed; any other converter, or none, leaves the
    // range text as it is.
    auto* own = dynamic_cast<const DataModel::Objects::CParamValueToText*>(info.GetValueToText());
    if (own == nullptr)
        return;
    DataModel::Objects::IParamValueToText* copy = own->Clone();
    dynamic_cast<DataModel::Objects::CParamValueToText&>(*copy).SetValueSuffix(true);
    info.SetValueToText(copy, 1);
}

// Aggregate for the exclusive-learn link: it ignores every source and always yields 0 for the link
// to pass on to the Learn values.
float AlwaysZero(DataModel::Objects::AggregateValueIterator&)
{
    return 0.0f;
}

// A link that copies its source to its targets only when the source changes, never when it is built.
CMultipleCaptureParamLink* OnModifyOnly(CMultipleCaptureParamLink* link)
{
    link->SetTriggerOnModify(true);
    link->Enable(true);
    return link;
}

// A row's Learn link from the last message's channel or controller number: switched on, it takes the last
// control change received, and while on, every one received after. Before any was received (the message's
// channel is 0 until then, a received one's is 1 to 16) it has nothing to take, and the row keeps its
// mapping.
class CLearnLink : public DataModel::Objects::CCaptureParamLink
{
public:
    CLearnLink(Source* source, IConstMIDICCMessage* message) : CCaptureParamLink(source), m_message(message)
    {
    }

protected:
    void OnSourceValueChanged() override
    {
        // A null proxy also blocks the copy, so without a message proxy the Learn buttons never
        // change a row.
        if (m_message != nullptr && m_message->GetChannel() != 0)
            CCaptureParamLink::OnSourceValueChanged();
    }

private:
    IConstMIDICCMessage* m_message;
};

Layout::CGroupLayoutCell* NewEmptyCell()
{
    // Fills a column that a row leaves blank, so the later cells keep the header's column
    // positions.
    return new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVertical);
}

// Disabled, a range text fades half-way into the page's background, as the system's controls grey theirs.
Graphics::CRGBColor DisabledTextColor()
{
    const Graphics::CRGBColor text = Sys::SystemColor(0);
    const Graphics::CRGBColor background = Sys::SystemColor(2);
    // The sum is done in int after promotion, so no byte overflows: text 0 and background 255 give
    // 127 for that channel.
    const auto half = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b) / 2); };
    return Graphics::CRGBColor(half(text.r, background.r), half(text.g, background.g),
                               half(text.b, background.b));
}

} // namespace

CMIDICCSettingsPane::CMIDICCSettingsPane(CConstMIDICCMessageTimerProxy* lastMessage, CParamInfoList params,
                                         CMIDICCSettings& settings, DataModel::Objects::CBool* useGlobal)
    : CSettingsPane(useGlobal), m_settings(&settings), m_params(std::move(params)), m_lastMessage(lastMessage)
{
    SetTableLineSteps();
}

CMIDICCSettingsPane::~CMIDICCSettingsPane()
{
    // Taken down here, while the object is still this class, so the OnTakenDown override clears
    // this page's pointers; the base destructor's own call would reach only the base version.
    TakeDown();
}

int CMIDICCSettingsPane::GetRowCount() const
{
    // Guards AddParamRow's indexing into both lists: 5 settings and 3 parameters give 3 rows.
    return std::min(m_settings->GetCount(), static_cast<int>(m_params.size()));
}

const CMIDICCSettingsPane::CRowWidgets* CMIDICCSettingsPane::GetRow(int index) const
{
    // Only rows already built count: before Build, after take-down, or for -1 or the row count,
    // the answer is null.
    return index >= 0 && index < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<size_t>(index)]
                                                                 : nullptr;
}

CCaptureParam* CMIDICCSettingsPane::GetLearnValue(int index) const
{
    return index >= 0 && index < static_cast<int>(m_learnValues.size())
               ? m_learnValues[static_cast<size_t>(index)]
               : nullptr;
}

void CMIDICCSettingsPane::OnTakenDown()
{
    // The base TakeDown has already freed the links, values and widgets these point at; nulling
    // them leaves none pointing at freed objects until the next Build.
    m_messageChannel = m_messageNumber = nullptr;
    m_exclusiveLearn = m_allChannelLink = m_allEnableLink = m_allResponseLink = nullptr;
    m_allRow = CRowWidgets();
    m_rows.clear();
    m_learnValues.clear();
    m_lastWidget = nullptr;
}

void CMIDICCSettingsPane::Build(Layout::CGroupLayoutCell& root)
{
    // Without a proxy the two message wrappers stay null and the learn links are built with null
    // sources.
    if (m_lastMessage)
    {
        m_messageChannel =
            KeepValue(DataModel::CreateSettingsMessageWrapper(m_lastMessage, false, m_isOutput));
        m_messageNumber = KeepValue(DataModel::CreateSettingsMessageWrapper(m_lastMessage, true, m_isOutput));
    }
    // Made before the rows, since each AddParamRow adds its Learn value to it as both source and
    // target.
    m_exclusiveLearn = OnModifyOnly(NewMultipleLink());
    m_exclusiveLearn->SetAggregateFunction(&AlwaysZero);

    // Comes first, so the use-global link exists when the rows' controls are bound to it; with no
    // flag, no row appears and nothing gets bound.
    AddUseGlobalRow(root, "Use global setting");
    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    root.AddCell(table, Layout::CLayoutOptions(), true);
    MakeTableFonts();

    AddHeaderRow(*table);
    // An empty row between the header and the All row.
    table->AddRow(Layout::CTableRowHeight());
    // Must come before the parameter rows: AddParamRow adds targets to the three All links this
    // creates.
    AddAllRow(*table);
    Layout::CTableRowHeight gap;
    gap.size = 5;
    table->AddRow(gap);
    for (int i = 0; i < GetRowCount(); ++i)
        AddParamRow(*table, i);

    SetHasVerticalScroller(true);
    SetHasHorizontalScroller(true);
}

void CMIDICCSettingsPane::AddHeaderRow(Layout::CTableLayoutCell& table)
{
    const Layout::CLayoutOptions top = Aligned(Align::kHCenter, Align::kTop);
    auto twoLines = [this](const char* first, const char* second, ETableFont secondFont)
    {
        auto* group = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVertical);
        group->AddCell(NewLabel(first, ETableFont::kBold), Layout::CLayoutOptions(), true);
        group->AddCell(NewLabel(second, secondFont), Layout::CLayoutOptions(), true);
        return group;
    };
    // The header's 11 cells set the columns the other rows follow: name, blank, channel,
    // controller, enable, the Learn column and two blanks, response, min and max.
    table.AddRow(Layout::CTableRowHeight());
    table.AddCell(NewLabel("Parameter Name", ETableFont::kBold), top, true);
    table.AddCell(NewEmptyCell(), Layout::CLayoutOptions(), true);
    table.AddCell(twoLines("Channel", GetChannelRangeText(), ETableFont::kNormal), top, true);
    table.AddCell(twoLines("CC", "(0-127)", ETableFont::kNormal), top, true);
    table.AddCell(twoLines("Enable", "MIDI", ETableFont::kBold), top, true);
    for (int i = 0; i < 3; ++i)
        table.AddCell(NewEmptyCell(), Layout::CLayoutOptions(), true);
    table.AddCell(NewLabel("Response", ETableFont::kBold), top, true);
    table.AddCell(NewLabel("Min", ETableFont::kBold), top, true);
    table.AddCell(NewLabel("Max", ETableFont::kBold), top, true);
}

GUI::CWidgetLayoutCell* CMIDICCSettingsPane::NewEditBox(CParamObject& value)
{
    auto* box = new Sys::CGUISysParamTextEditBox(value);
    box->GetControl().GetConverter().SetContent("{value}");
    box->SetSize(Core::C2DSize(30, 20));
    // Recorded so the caller can fetch the widget with LastWidget right after adding the cell.
    m_lastWidget = box;
    // Bound before the cell is made, so preset mode can disable the box along with the rest of the
    // table.
    BindToUseGlobal(*box);
    return NewOwnedWidgetCell(box);
}

GUI::CWidgetLayoutCell* CMIDICCSettingsPane::NewCheckBox(CParamObject& value)
{
    auto* box = new Sys::CGUISysParamCheckBox(value);
    m_lastWidget = box;
    BindToUseGlobal(*box);
    return NewOwnedWidgetCell(box);
}

GUI::CWidgetLayoutCell* CMIDICCSettingsPane::NewResponseList(CParamObject& value)
{
    auto* list = new Sys::CGUISysParamDropDownList(value);
    list->SetSize(Core::C2DSize(72, 22));
    list->SetFont(*GetTableFont(ETableFont::kNormal));
    m_lastWidget = list;
    BindToUseGlobal(*list);
    // The cell creates the list's native widget; the curve names are added after that, and the
    // list is redrawn.
    GUI::CWidgetLayoutCell* cell = NewOwnedWidgetCell(list);
    for (const char* name : DataModel::kResponseCurveNames)
        list->AddItem(name);
    list->Invalidate();
    return cell;
}

void CMIDICCSettingsPane::AddAllRow(Layout::CTableLayoutCell& table)
{
    // Local values back the All row; channel and curve start at their defaults, and the flag keeps
    // the value it was built with.
    auto* channel = KeepValue(new CCaptureParam());
    DataModel::DescribeSettingsChannel(*channel, m_isOutput);
    channel->SetValue(channel->GetDefault());
    auto* enable = KeepValue(new CCaptureParam());
    DataModel::DescribeSettingsBool(*enable);
    auto* response = KeepValue(new CCaptureParam());
    DataModel::DescribeSettingsCurve(*response);
    response->SetValue(response->GetDefault());

    // Each All link fires only on modify, so building the page never overwrites the rows' saved
    // channel, flag or curve; a later edit copies to every row added as a target.
    m_allChannelLink = OnModifyOnly(NewMultipleLink());
    m_allChannelLink->AddSource(KeepValue(DataModel::CreateSettingsMasterWrapper(channel)));
    m_allEnableLink = OnModifyOnly(NewMultipleLink());
    m_allEnableLink->AddSource(enable);
    m_allResponseLink = OnModifyOnly(NewMultipleLink());
    m_allResponseLink->AddSource(KeepValue(DataModel::CreateSettingsMasterWrapper(response)));

    const Layout::CLayoutOptions centred;
    table.AddRow(Layout::CTableRowHeight());
    table.AddCell(NewLabel("All Parameters ", ETableFont::kBoldItalic),
                  Aligned(Align::kLeft, Align::kVCenter), true);
    table.AddCell(NewEmptyCell(), centred, true);
    table.AddCell(NewEditBox(*channel), centred, true);
    // LastWidget is read right after each New... call, before the next call replaces it.
    m_allRow.channel = LastWidget();
    // There is no All-row controller box: only the channel, flag and curve are set for every row.
    table.AddCell(NewEmptyCell(), centred, true);
    table.AddCell(NewCheckBox(*enable), centred, true);
    m_allRow.enable = LastWidget();
    // Blanks for the Learn column and the two after it; the All row has no min or max cells.
    for (int i = 0; i < 3; ++i)
        table.AddCell(NewEmptyCell(), centred, true);
    table.AddCell(NewResponseList(*response), centred, true);
    m_allRow.response = LastWidget();
}

void CMIDICCSettingsPane::AddParamRow(Layout::CTableLayoutCell& table, int index)
{
    // index is below GetRowCount, so both the setting and the parameter exist.
    IMIDICCSetting& setting = m_settings->GetItem(index);
    const DataModel::Objects::IConstParamInfo& param = *m_params[static_cast<size_t>(index)];
    CRowWidgets row;

    // Two learn links per row, held in the base pane's list; once enabled, they copy the last
    // message's channel and number into this row.
    m_learnLinks.push_back(std::make_unique<CLearnLink>(m_messageChannel, m_lastMessage));
    DataModel::Objects::CCaptureParamLink* channelLearn = m_learnLinks.back().get();
    m_learnLinks.push_back(std::make_unique<CLearnLink>(m_messageNumber, m_lastMessage));
    DataModel::Objects::CCaptureParamLink* numberLearn = m_learnLinks.back().get();
    // Off until the row's Learn button switches them on through learnSwitch.
    channelLearn->Enable(false);
    numberLearn->Enable(false);

    auto* channel = KeepValue(DataModel::CreateSettingsChannelWrapper(&setting, m_isOutput));
    auto* number = KeepValue(DataModel::CreateSettingsNumberWrapper(&setting));
    auto* enable = KeepValue(DataModel::CreateSettingsEnableWrapper(&setting));
    auto* response = KeepValue(DataModel::CreateSettingsCurveWrapper(&setting));
    // Min and max wrap the same setting, told apart by the flag, and take their range from the
    // parameter's description.
    auto* min = KeepValue(DataModel::CreateSettingsRangeWrapper(&setting, true, param));
    auto* max = KeepValue(DataModel::CreateSettingsRangeWrapper(&setting, false, param));
    UsePrefixes(min->GetInfo());
    UsePrefixes(max->GetInfo());
    channelLearn->SetDestination(channel);
    numberLearn->SetDestination(number);
    // Joins this row to the All row's links, so editing the All channel, flag or curve rewrites
    // this row too.
    m_allChannelLink->AddTarget(channel);
    m_allEnableLink->AddTarget(enable);
    m_allResponseLink->AddTarget(response);

    auto* learn = KeepValue(new CCaptureParam());
    DataModel::DescribeSettingsBool(*learn);
    // Pushed in row order, so GetLearnValue(i) matches row i.
    m_learnValues.push_back(learn);
    // Each Learn value is both a source and a target of the exclusive link, so a change to one
    // reaches every row's Learn value.
    m_exclusiveLearn->AddSource(learn);
    m_exclusiveLearn->AddTarget(learn);
    // Copies this Learn value to both learn links' enable flags: pressed, the row starts following
    // the messages; released, it stops.
    CMultipleCaptureParamLink* learnSwitch = NewMultipleLink();
    learnSwitch->AddSource(learn);
    learnSwitch->AddTarget(KeepValue(DataModel::CreateSettingsEnableWrapper(channelLearn)));
    learnSwitch->AddTarget(KeepValue(DataModel::CreateSettingsEnableWrapper(numberLearn)));
    learnSwitch->Enable(true);

    const Layout::CLayoutOptions centred;
    table.AddRow(Layout::CTableRowHeight());
    // A null name shows an empty label.
    table.AddCell(NewLabel(param.GetName() ? param.GetName() : "", ETableFont::kNormal),
                  Aligned(Align::kLeft, Align::kVCenter), true);
    table.AddCell(NewEmptyCell(), centred, true);
    table.AddCell(NewEditBox(*channel), centred, true);
    row.channel = LastWidget();
    table.AddCell(NewEditBox(*number), centred, true);
    row.number = LastWidget();
    table.AddCell(NewCheckBox(*enable), centred, true);
    row.enable = LastWidget();

    auto* learnButton = new Sys::CGUISysParamCheckBox(*learn);
    learnButton->SetPushLike(true);
    learnButton->SetText("Learn");
    learnButton->SetSize(Core::C2DSize(60, 25));
    BindToUseGlobal(*learnButton);
    // The Learn button bypasses NewCheckBox, so row.learn comes from the pointer directly rather
    // than from LastWidget.
    table.AddCell(NewOwnedWidgetCell(learnButton), centred, true);
    row.learn = learnButton;
    table.AddCell(NewEmptyCell(), centred, true);
    table.AddCell(NewEmptyCell(), centred, true);
    table.AddCell(NewResponseList(*response), centred, true);
    row.response = LastWidget();

    GUI::CCursor resizeCursor(GUI::CreateNativeSystemCursor(7));
    for (CParamObject* end : {static_cast<CParamObject*>(min), static_cast<CParamObject*>(max)})
    {
        auto* text = new Sys::CGUIParamTextControl(*end, true);
        // A null or empty unit drops the unit part: with a unit the text reads the value, then the
        // unit; without one, only the value.
        const bool hasUnit = param.GetUnit() != nullptr && param.GetUnit()[0] != '\0';
        text->GetTextViewer().GetConverter().SetContent(hasUnit ? "{text_value} {unit}" : "{text_value}");
        Graphics::CTextDrawer& drawer = text->GetTextGraphics().GetTextDrawer();
        drawer.SetFont(*GetTableFont(ETableFont::kNormal));
        Graphics::CTextFormat format;
        format.horizontalAlignment = 2;
        drawer.SetTextFormat(format);
        drawer.SetAutoSize(false, true);
        text->GetTextGraphics().SetTextColor(Sys::PushableWidget::kDisabled, DisabledTextColor());
        text->SetCursor(&resizeCursor);
        text->SetSize(Core::C2DSize(70, 14));
        text->SetPixelRange(100);
        // The text control is a light widget, so it joins the content's child list rather than
        // going through NewOwnedWidgetCell; TakeDown removes it with the other children.
        GetContentWidget().GetLightWidget()->AddChild(text, true);
        // The widget's own state gives the disabled look and keeps the pointer out; the control's keeps
        // the value still whatever reaches it.
        BindToUseGlobal(*text);
        BindToUseGlobal(text->GetControl());
        table.AddCell(new GUI::CLightWidgetLayoutCell(*text, 0, 0, 0, Layout::kVertical), centred, true);
    }
    // Pushed last, so m_rows[i] is row i.
    m_rows.push_back(row);
}

} // namespace Orvik::Audio::Plugin
