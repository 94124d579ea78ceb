#pragma once

#include "skin/ui/ImageBudget.h"

#include "core/events/Command.h"
#include "core/values/Capture.h"
#include "core/values/Disconnect.h"
#include "skin/language/model/SkinModel.h"

namespace Orvik::GUI
{
class IChildCreate;
class ILightWidget;
} // namespace Orvik::GUI

namespace Orvik::GUI::OpenGL
{
class I3DObject;
}

namespace Orvik::Layout
{
class ILayoutCell;
class ITableLayoutRow;
} // namespace Orvik::Layout

namespace Orvik::SkinEngine
{

// What a skin user interface registers everything it creates with, so that the whole interface can be
// detached from its model or released in one call; also the skin's combined edit-gesture state (one begin
// and one end for overlapping gestures on several controls). Disconnect is ClearObjects.
class ISkinUI : public virtual Core::IConstCapture, public virtual Core::IDisconnect
{
public:
    ~ISkinUI() override = default;

    // A font file the skin loaded; the text is copied.
    virtual void AddFontFile(const char* path) = 0;
    // A native widget the skin created; released with the skin.
    virtual void AddWidget(GUI::IChildCreate* widget) = 0;
    // A light widget added to a light parent; detached, then released with the skin.
    virtual void AddLightWidget(GUI::ILightWidget* widget) = 0;
    // A cell added to the skin's base container; detached, then released with the skin.
    virtual void AddLayoutCell(Layout::ILayoutCell* cell) = 0;
    // A row added to the skin's base table; removed from its table with the skin.
    virtual void AddTableRow(Layout::ITableLayoutRow* row) = 0;
    // A 3D object the skin added to a scene it does not own (a collection item's object in its skin's 3D
    // view): taken out of its parent and released with the skin's widgets, while the skin's model still
    // holds the objects it may be bound to.
    virtual void Add3DObject(GUI::OpenGL::I3DObject* object, GUI::OpenGL::I3DObject* parent) = 0;
    // A command that detaches a widget from its model object; run and destroyed by ClearObjects.
    virtual void AddDisconnectCommand(Core::ICommand* command) = 0;
    // A control whose gestures count as the skin's; not owned.
    virtual void AddCaptureSource(Core::IConstCapture* source) = 0;
    // Removed during its gesture, the source ends its part in the skin's gesture.
    virtual void RemoveCaptureSource(Core::IConstCapture* source) = 0;
    // The skin's refresh priority: 0 default, 1 "normal", 2 "high".
    virtual int GetLevel() const = 0;
    virtual void SetLevel(int level) = 0;
    virtual CSkinModel& GetSkinModel() = 0;
    // Detaches the interface from the model; the objects stay registered.
    virtual void ClearObjects() = 0;
    // The decoded image memory the skin's elements may still take (shared with the window for an item).
    virtual CImageBudget& GetImageBudget() = 0;
};

} // namespace Orvik::SkinEngine
