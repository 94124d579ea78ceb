#pragma once

#include "core/events/Command.h"
#include "core/values/Value.h"
#include "graphics/drawers/MultiImageDrawer.h"
#include "widgets/state/PushableWidgetState.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

// The graphics of the image buttons and switches: one image per pushable state (disabled, normal, focus,
// mouse over, pushed), the one of the current state shown. Drawing, hit testing and transparency are those of
// the state's image; an empty slot draws nothing and hits nothing. The state value is borrowed and must
// outlive the graphics. The skin builder loads the five images and then calls UpdateSize. User-interface
// thread only.
class CPushableImageWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    // Shows the image of the state's current value from the start.
    explicit CPushableImageWidgetGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state);
    ~CPushableImageWidgetGraphics() override;

    CPushableImageWidgetGraphics(const CPushableImageWidgetGraphics&) = delete;
    CPushableImageWidgetGraphics& operator=(const CPushableImageWidgetGraphics&) = delete;

    // The image of one state (0 to 4; others are ignored); the catalog takes its own shares. Call UpdateSize
    // after loading.
    void SetNormalImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTestBitmap);
    void SetAlphaImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTestBitmap,
                       uint8_t alpha);
    // Sizes the drawer and the graphics to the largest image.
    void UpdateSize();

    Graphics::CMultiImageDrawer& GetImageDrawer() { return m_drawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool HasTransparency() override;

private:
    void OnStateChanged();
    void ForwardRedraw(const Core::C2DRectangle& rectangle) const;

    Core::TIConstValue<PushableWidget::EStateValue>* m_state;
    Graphics::CMultiImageDrawer m_drawer;
    Core::TCommand<CPushableImageWidgetGraphics> m_stateListener;
    Core::TConstArgCommand<CPushableImageWidgetGraphics, const Core::C2DRectangle&> m_redrawForwarder;
};

} // namespace Orvik::DataModel::GUIWidgets
