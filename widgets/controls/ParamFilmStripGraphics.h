#pragma once

#include "core/events/Command.h"
#include "core/numbers/FloatToInt.h"
#include "core/values/Value.h"
#include "graphics/drawers/MultiFilmStripDrawer.h"
#include "widgets/parameters/ParamViewer.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

// One frame of a film strip per parameter position, from the strip of the current state: the graphics of the
// image knob, the image parameter button and the image meter. The frame is int((count - 1) x position + 0.5)
// over the images count (a count below 1 counts as 1); the catalog slot is the state value. The viewer and
// the state value are borrowed and must outlive the graphics. User-interface thread only.
template <class TState> class TParamFilmStripGraphics : public Graphics::C2DGraphicsBase
{
public:
    ~TParamFilmStripGraphics() override;
    TParamFilmStripGraphics(const TParamFilmStripGraphics&) = delete;
    TParamFilmStripGraphics& operator=(const TParamFilmStripGraphics&) = delete;

    // Sizes the catalog for n images, gives the viewer n positions and the strip n frames. The frame shown
    // follows at the next position or state change.
    void SetImagesCount(int count);
    int GetImagesCount() const { return m_imagesCount; }
    // Frames stacked from top to bottom (the default) or side by side.
    void SetVerticalStrip(bool vertical) { m_drawer.SetVertical(vertical); }
    void SetNormalImage(int slot, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTestBitmap);
    void SetAlphaImage(int slot, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTestBitmap,
                       uint8_t alpha);
    // The drawer takes the frame size of its largest strip; the graphics take the drawer's size.
    void UpdateSize();
    // Resizes the drawer, then the graphics, each firing its size event only on a change.
    void SetSize(const Core::C2DSize& size) override;
    // Picks the frame of the viewer's position and the strip of the state value.
    void UpdateFrame();

    Graphics::CMultiFilmStripDrawer& GetDrawer() { return m_drawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override
    {
        m_drawer.Draw(surface, area);
    }
    bool HitTest(const Core::C2DPoint& point) override { return m_drawer.HitTest(point); }
    bool HasTransparency() override { return m_drawer.HasTransparency(); }

protected:
    TParamFilmStripGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<TState>& state,
                            int imagesCount);

    // How many catalog slots n images need.
    virtual int CatalogSlots(int imagesCount) const = 0;

private:
    void ForwardRedraw(const Core::C2DRectangle& rectangle) const { FireRedraw(rectangle); }

    Controls::IParamViewer* m_viewer;
    Core::TIConstValue<TState>* m_state;
    Graphics::CMultiFilmStripDrawer m_drawer;
    Core::TCommand<TParamFilmStripGraphics> m_updateCommand;
    Core::TConstArgCommand<TParamFilmStripGraphics, const Core::C2DRectangle&> m_redrawForwarder;
    int m_imagesCount;
};

template <class TState>
TParamFilmStripGraphics<TState>::TParamFilmStripGraphics(Controls::IParamViewer& viewer,
                                                         Core::TIConstValue<TState>& state, int imagesCount)
    : m_viewer(&viewer), m_state(&state), m_updateCommand(this, &TParamFilmStripGraphics::UpdateFrame),
      m_redrawForwarder(this, &TParamFilmStripGraphics::ForwardRedraw), m_imagesCount(imagesCount)
{
    m_drawer.SetFrameCount(imagesCount);
    m_viewer->GetPositionChangedEvent()->AddListener(&m_updateCommand);
    m_state->GetValueChangedEvent()->AddListener(&m_updateCommand);
    m_drawer.GetRedrawEvent()->AddListener(&m_redrawForwarder);
    UpdateFrame();
}

template <class TState> TParamFilmStripGraphics<TState>::~TParamFilmStripGraphics()
{
    m_viewer->GetPositionChangedEvent()->RemoveListener(&m_updateCommand);
    m_state->GetValueChangedEvent()->RemoveListener(&m_updateCommand);
    m_drawer.GetRedrawEvent()->RemoveListener(&m_redrawForwarder);
}

template <class TState> void TParamFilmStripGraphics<TState>::SetImagesCount(int count)
{
    m_drawer.GetCatalog().SetCount(CatalogSlots(count));
    m_viewer->SetPositionsCount(count);
    m_imagesCount = count;
    m_drawer.SetFrameCount(count);
}

template <class TState>
void TParamFilmStripGraphics<TState>::SetNormalImage(int slot, Graphics::ISharedImage& image,
                                                     Graphics::ISharedBitmap* hitTestBitmap)
{
    m_drawer.GetCatalog().SetNormalImage(slot, image, hitTestBitmap);
}

template <class TState>
void TParamFilmStripGraphics<TState>::SetAlphaImage(int slot, Graphics::ISharedImage& image,
                                                    Graphics::ISharedBitmap* hitTestBitmap, uint8_t alpha)
{
    m_drawer.GetCatalog().SetAlphaImage(slot, image, hitTestBitmap, alpha);
}

template <class TState> void TParamFilmStripGraphics<TState>::UpdateSize()
{
    m_drawer.UpdateSize();
    SetSize(m_drawer.GetSize());
}

template <class TState> void TParamFilmStripGraphics<TState>::SetSize(const Core::C2DSize& size)
{
    m_drawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

template <class TState> void TParamFilmStripGraphics<TState>::UpdateFrame()
{
    // A count below 1 shows frame 0, as the drawer counts it as one frame.
    const int count = m_imagesCount >= 1 ? m_imagesCount : 1;
    const float scaled = static_cast<float>(count - 1) * m_viewer->GetPosition();
    m_drawer.SetFrameIndex(Core::FloatToInt(static_cast<double>(scaled) + 0.5));
    m_drawer.SetImageIndex(static_cast<int>(m_state->GetValue()));
}

} // namespace Orvik::DataModel::GUIWidgets
