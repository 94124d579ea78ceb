/*
 * Registers on the skin parser the start and end handlers of the widget elements. Each table entry
 * gets a start command, which checks nesting depth and then calls its creator, and an end command
 * that closes the element's level through OnWidgetEnd. LOAD_FONT goes straight to the handler's
 * OnLoadFont. The two tooltip elements get start commands without the depth check and no end
 * command here. The commands keep a pointer to the handler, which must outlive them.
 */
#include "skin/ui/elements/ElementCreators.h"

#include "skin/ui/SkinUIElementsHandler.h"
#include "skin/ui/elements/GraphElements.h"
#include "skin/ui/elements/PadElements.h"
#include "skin/ui/elements/ParamControlElements.h"
#include "skin/ui/elements/SystemElements.h"
#include "skin/ui/elements/TextElements.h"
#include "skin/ui/elements/View3DElements.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

using CCreator = bool (*)(CSkinUIElementsHandler&, const IConstNamedAttributes&);

class CCreatorStart : public virtual CSkinParser::CStartCommand
{
public:
    // nested: the element opens a level of widgets (its end pops it), so its depth is checked.
    CCreatorStart(CSkinUIElementsHandler& handler, CCreator creator, const char* name, bool nested)
        : m_handler(&handler), m_creator(creator), m_name(name), m_nested(nested)
    {
    }
    // A refused element returns false before its creator is called.
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        if (m_nested && m_handler->RefuseTooDeepWidget(m_name))
            return false;
        return m_creator(*m_handler, attributes);
    }

private:
    CSkinUIElementsHandler* m_handler;
    CCreator m_creator;
    // Points at the name given at registration; every name passed here is a string literal, so it
    // outlives the command.
    const char* m_name;
    bool m_nested;
};

class CWidgetEnd : public virtual CSkinParser::CEndCommand
{
public:
    explicit CWidgetEnd(CSkinUIElementsHandler& handler) : m_handler(&handler) {}
    bool Execute() override { return OnWidgetEnd(*m_handler); }

private:
    CSkinUIElementsHandler* m_handler;
};

} // namespace

bool OnWidgetEnd(CSkinUIElementsHandler& handler)
{
    // The close is the handler's EndElement, and its result becomes the end handler's result.
    return handler.EndElement();
}

void RegisterElementCreators(CSkinUIElementsHandler& handler, CSkinParser& parser)
{
    // Name and creator pairs; each one receives the same start and end handling in the loop below.
    const struct
    {
        const char* name;
        CCreator creator;
    } table[] = {
        {"TEXT", &OnText},
        {"TEXT_FIELD", &OnTextField},
        {"IMAGE", &OnImage},
        {"IMAGE_GROUP_BOX", &OnImageGroupBox},
        {"TEXT_EDIT_BOX", &OnTextEditBox},
        {"PARAM_TEXT_EDIT_BOX", &OnParamTextEditBox},
        {"PARAM_TEXT", &OnParamText},
        {"PARAM_TEXT_CONTROL", &OnParamTextControl},
        {"IMAGE_PARAM_KNOB", &OnImageParamKnob},
        {"IMAGE_PARAM_MENU_BUTTON", &OnImageParamMenuButton},
        {"INVISIBLE_PARAM_MENU_BUTTON", &OnInvisibleParamMenuButton},
        {"IMAGE_PARAM_BUTTON", &OnImageParamButton},
        {"IMAGE_PARAM_SLIDER", &OnImageParamSlider},
        {"IMAGE_PARAM_METER", &OnImageParamMeter},
        {"XY_PARAM_PAD", &OnXYParamPad},
        {"XY_ZOOM_SELECT_PAD", &OnXYZoomSelectPad},
        {"XYZ_PARAM_SCRATCH_PAD", &OnXYZParamScratchPad},
        {"XYZ_IMAGE_PARAM_JOYSTICK", &OnXYZImageParamJoystick},
        {"IMAGE_PARAM_LINEAR_METER", &OnImageParamLinearMeter},
        {"INVISIBLE_PARAM_BUTTON", &OnInvisibleParamButton},
        {"IMAGE_PARAM_TOGGLE_SWITCH", &OnImageParamToggleSwitch},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH", &OnInvisibleParamToggleSwitch},
        {"RULER", &OnRuler},
        {"COLOR_SCALE", &OnColorScale},
        {"GRID", &OnGrid},
        {"CURVE_GRAPH", &OnCurveGraph},
        {"XY_CURVES_GRAPH", &OnXYCurvesGraph},
        {"CURVE_GRID", &OnCurveGrid},
        {"CURVE_XSCALE", &OnCurveXScale},
        {"CURVE_YSCALE", &OnCurveYScale},
        {"SURFACE_COLORMAP_2DPLOT", &OnSurfaceColorMap2DPlot},
        {"IMAGE_ACTION_BUTTON", &OnImageActionButton},
        {"INVISIBLE_ACTION_BUTTON", &OnInvisibleActionButton},
        // The 3D elements' closes undo what their opens pushed, the 3D parent included.
        {"VIEW_3D", &OnView3D},
        {"XY_CURVES_3D", &OnXYCurves3D},
        {"COLOR_SURFACE_3D", &OnColorSurface3D},
        {"GRID_3D", &OnGrid3D},
    };
    using Start = Core::TArgReturnCommand<CSkinUIElementsHandler, bool, const IConstNamedAttributes&>;
    // LOAD_FONT has only a start handler, which calls the handler's member directly with no depth
    // check.
    parser.RegisterStartElementHandler("LOAD_FONT", new Start(&handler, &CSkinUIElementsHandler::OnLoadFont));
    // Tooltips push nothing, so their close has nothing to undo.
    parser.RegisterStartElementHandler("TOOLTIP", new CCreatorStart(handler, &OnTooltip, "TOOLTIP", false));
    parser.RegisterStartElementHandler("PARAM_TOOLTIP",
                                       new CCreatorStart(handler, &OnParamTooltip, "PARAM_TOOLTIP", false));
    // Every table element is registered as nested, so its depth is checked on open and its level
    // is popped on close.
    for (const auto& entry : table)
    {
        parser.RegisterStartElementHandler(entry.name,
                                           new CCreatorStart(handler, entry.creator, entry.name, true));
        parser.RegisterEndElementHandler(entry.name, new CWidgetEnd(handler));
    }
}

} // namespace Orvik::SkinEngine
