/*
 * Lays out, draws and hit-tests a skin slider made of a track drawer and a thumb drawer, and
 * handles presses on its track. The meter graphics listen to the viewer's position and reverse
 * events and to the widget state, copy them onto the drawers and repaint. The thumb's place along
 * the travel is computed from the track's position at each draw, hit test or press, and is never
 * stored. A left press off the thumb moves the control to the pressed point, then the knob
 * handling runs. The slider widget wires one control to the graphics, mouse and keyboard, and
 * resets both pixel ranges to the travel length whenever the track drawer reports a size change.
 */
#include "widgets/controls/SkinLinearParamSlider.h"

#include "core/numbers/FloatToInt.h"
#include "graphics/regions/Simple2DRegion.h"
#include "graphics/surfaces/DrawSurface.h"
#include "widgets/drawers/LinearMeterSize.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

// The thumb's step along the travel: int((L - 1) x share + 0.5), the product in single precision.
int64_t TravelStep(int64_t length, float share)
{
    // Length 11 at share 0.5: 10 x 0.5 = 5, plus 0.5 gives 5.5, so step 5. A length of 1 gives
    // step 0 at any share, so the thumb's last step lies L - 1 pixels past its first.
    const float scaled = static_cast<float>(length - 1) * share;
    return Core::FloatToInt(static_cast<double>(scaled) + 0.5);
}

// Half-open test: a point at x == width or y == height is outside, matching pixel indices 0 to
// width - 1.
bool Inside(const Core::C2DPoint& point, const Core::C2DSize& size)
{
    return point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
}

// The point relative to origin: (10, 5) with origin (4, 2) gives (6, 3).
Core::C2DPoint Minus(Core::C2DPoint point, Core::C2DPoint origin)
{
    origin.Negate();
    point.Offset(origin);
    return point;
}

} // namespace

// kStates is the slot count of all three catalogs, and the state value picks the slot. The
// constructor does not read the current position or state, so the owner must call UpdateState and
// UpdatePosition once, as the slider does.
template <int kStates>
TGUISkinParamLinearMeterGraphics<kStates>::TGUISkinParamLinearMeterGraphics(
    Controls::IParamViewer& viewer, Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state)
    : m_viewer(&viewer), m_state(&state),
      m_positionCommand(this, &TGUISkinParamLinearMeterGraphics::UpdatePosition),
      m_stateCommand(this, &TGUISkinParamLinearMeterGraphics::UpdateState),
      m_partRedrawn(this, &TGUISkinParamLinearMeterGraphics::OnPartRedrawn)
{
    m_track.GetFirstCatalog().SetCount(kStates);
    m_track.GetSecondCatalog().SetCount(kStates);
    m_thumb.GetCatalog().SetCount(kStates);
    m_viewer->GetPositionChangedEvent()->AddListener(&m_positionCommand);
    // Reverse changes share the position command, since UpdatePosition copies position and reverse
    // together.
    m_viewer->GetReverseChangedEvent()->AddListener(&m_positionCommand);
    m_state->GetValueChangedEvent()->AddListener(&m_stateCommand);
    // Settings changed on the drawers directly (orientation, margins) repaint the whole graphics.
    m_track.GetRedrawEvent()->AddListener(&m_partRedrawn);
    m_thumb.GetRedrawEvent()->AddListener(&m_partRedrawn);
}

// Removes every listener the constructor added, so the viewer and the state value must still be
// alive here.
template <int kStates> TGUISkinParamLinearMeterGraphics<kStates>::~TGUISkinParamLinearMeterGraphics()
{
    m_viewer->GetPositionChangedEvent()->RemoveListener(&m_positionCommand);
    m_viewer->GetReverseChangedEvent()->RemoveListener(&m_positionCommand);
    m_state->GetValueChangedEvent()->RemoveListener(&m_stateCommand);
    m_track.GetRedrawEvent()->RemoveListener(&m_partRedrawn);
    m_thumb.GetRedrawEvent()->RemoveListener(&m_partRedrawn);
}

template <int kStates>
void TGUISkinParamLinearMeterGraphics<kStates>::SetTrackCenter(const Core::C2DPoint& center)
{
    // Repaints only on a real change; an equal centre fires nothing.
    if (!center.Differs(m_trackCenter))
        return;
    m_trackCenter = center;
    FireRedraw();
}

template <int kStates>
void TGUISkinParamLinearMeterGraphics<kStates>::SetThumbCenter(const Core::C2DPoint& center)
{
    if (!center.Differs(m_thumbCenter))
        return;
    m_thumbCenter = center;
    FireRedraw();
}

// Track and thumb show the same catalog slot for a state, and the whole graphics repaint, since
// both images can change.
template <int kStates> void TGUISkinParamLinearMeterGraphics<kStates>::UpdateState()
{
    const int index = GetImageIndex(m_state->GetValue());
    m_track.SetImageIndex(index);
    m_thumb.SetImageIndex(index);
    FireRedraw();
}

// Only the track drawer holds the position. The thumb is placed from it in GetThumbOrigin, so one
// whole repaint covers the thumb's old and new places.
template <int kStates> void TGUISkinParamLinearMeterGraphics<kStates>::UpdatePosition()
{
    m_track.SetPosition(m_viewer->GetPosition());
    m_track.SetReverse(m_viewer->IsReverse());
    FireRedraw();
}

template <int kStates> int64_t TGUISkinParamLinearMeterGraphics<kStates>::TrackCenterX() const
{
    return ImageCentre(m_trackCenter.x, m_track.GetSize().width);
}

template <int kStates> int64_t TGUISkinParamLinearMeterGraphics<kStates>::TrackCenterY() const
{
    return ImageCentre(m_trackCenter.y, m_track.GetSize().height);
}

// The thumb uses its largest image size, so the layout does not shift when the state selects a
// thumb image of a different size.
template <int kStates> int64_t TGUISkinParamLinearMeterGraphics<kStates>::ThumbCenterX() const
{
    return ImageCentre(m_thumbCenter.x, m_thumb.GetMaxImageSize().width);
}

template <int kStates> int64_t TGUISkinParamLinearMeterGraphics<kStates>::ThumbCenterY() const
{
    return ImageCentre(m_thumbCenter.y, m_thumb.GetMaxImageSize().height);
}

// The track's length along its orientation less both margins. For example, a 120-pixel vertical
// track with margins 10 and 10 gives 100. It can be negative: the press handler checks for above 0
// and OnTrackSizeChanged clamps it to 0.
template <int kStates> int TGUISkinParamLinearMeterGraphics<kStates>::GetTravelLength() const
{
    const Core::C2DSize track = m_track.GetSize();
    const int64_t length = m_track.IsHorizontal() ? track.width : track.height;
    return Core::Int64ToInt(length - m_track.GetMarginBefore() - m_track.GetMarginAfter());
}

// Along the travel, the track moves away from 0 by whatever the thumb's centre exceeds the leading
// margin, so the thumb never starts at a negative coordinate. Across it, both parts are aligned on
// their centres. For example, a track centre of 4 and a thumb centre of 10 put the track at 6 and
// the thumb at 0.
template <int kStates> Core::C2DPoint TGUISkinParamLinearMeterGraphics<kStates>::GetTrackOrigin() const
{
    // A vertical track has its margin after at the top.
    if (m_track.IsHorizontal())
        return Core::C2DPoint(
            Core::Int64ToInt(std::max<int64_t>(0, ThumbCenterX() - m_track.GetMarginBefore())),
            Core::Int64ToInt(std::max(TrackCenterY(), ThumbCenterY()) - TrackCenterY()));
    return Core::C2DPoint(Core::Int64ToInt(std::max(TrackCenterX(), ThumbCenterX()) - TrackCenterX()),
                          Core::Int64ToInt(std::max<int64_t>(0, ThumbCenterY() - m_track.GetMarginAfter())));
}

template <int kStates> Core::C2DPoint TGUISkinParamLinearMeterGraphics<kStates>::GetThumbOrigin() const
{
    const Core::C2DPoint track = GetTrackOrigin();
    const int64_t length = GetTravelLength();
    const float position = m_track.GetPosition();
    // Horizontal example: track x 3, margin before 5, thumb centre 8, length 101, position 0.5.
    // The step is 50, so x = 3 + 5 - 8 + 50 = 50, and the thumb's centre lands on 58, which is the
    // first travel pixel plus 50.
    if (m_track.IsHorizontal())
        return Core::C2DPoint(Core::Int64ToInt(int64_t{track.x} + m_track.GetMarginBefore() - ThumbCenterX() +
                                               TravelStep(length, position)),
                              Core::Int64ToInt(std::max(TrackCenterY(), ThumbCenterY()) - ThumbCenterY()));
    // Vertical travel runs upward: position 1 puts the thumb's centre on the top travel pixel,
    // just past the margin after.
    return Core::C2DPoint(Core::Int64ToInt(std::max(TrackCenterX(), ThumbCenterX()) - ThumbCenterX()),
                          Core::Int64ToInt(int64_t{track.y} + m_track.GetMarginAfter() - ThumbCenterY() +
                                           TravelStep(length, 1.0f - position)));
}

template <int kStates> Core::C2DSize TGUISkinParamLinearMeterGraphics<kStates>::ComputeSize() const
{
    return ComputeLinearMeterSize(m_track, m_thumb.GetMaxImageSize(), m_trackCenter, m_thumbCenter);
}

template <int kStates>
void TGUISkinParamLinearMeterGraphics<kStates>::Draw(Graphics::IDrawSurface& surface,
                                                     const Graphics::ISimple2DRegion* area)
{
    // Without an area, the whole graphics rectangle is the clip.
    std::unique_ptr<Graphics::ISimple2DRegion> region(
        area != nullptr ? area->Clone()
                        : new Graphics::CSimple2DRegion(Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize())));
    // Each part draws in its own coordinates. The surface is shifted to the part's origin and the
    // clip is shifted back by the same amount, then both are restored so that the next part starts
    // from the graphics' origin.
    const auto drawAt = [&](Graphics::I2DDrawer& drawer, const Core::C2DPoint& origin, bool whole)
    {
        Core::C2DPoint back = origin;
        back.Negate();
        surface.Translate(origin);
        region->Offset(back);
        drawer.Draw(surface, whole ? nullptr : region.get());
        region->Offset(origin);
        surface.Translate(back);
    };
    drawAt(m_track, GetTrackOrigin(), false);
    // The thumb's image is drawn whole: a part would be cut from the image's own corner.
    drawAt(m_thumb, GetThumbOrigin(), true);
}

// The track is tested before the thumb, and each drawer is asked only about points inside its own
// size, in its own coordinates.
template <int kStates> bool TGUISkinParamLinearMeterGraphics<kStates>::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DPoint onTrack = Minus(point, GetTrackOrigin());
    if (Inside(onTrack, m_track.GetSize()) && m_track.HitTest(onTrack))
        return true;
    const Core::C2DPoint onThumb = Minus(point, GetThumbOrigin());
    return Inside(onThumb, m_thumb.GetSize()) && m_thumb.HitTest(onThumb);
}

// Beyond the track's own transparency, a natural size larger than the track means parts of the
// graphics lie outside the track and are not painted by it.
template <int kStates> bool TGUISkinParamLinearMeterGraphics<kStates>::HasTransparency()
{
    if (m_track.HasTransparency())
        return true;
    const Core::C2DSize natural = ComputeSize();
    const Core::C2DSize track = m_track.GetSize();
    return natural.width > track.width || natural.height > track.height;
}

// The track takes the given length along its orientation, less the thumb's overhang and at least
// 0, and keeps its cross size. For example, a width of 140 with an overhang of 20 gives a
// 120-pixel track. The track's size event then updates the slider's pixel ranges.
template <int kStates> void TGUISkinParamLinearMeterGraphics<kStates>::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    const bool horizontal = m_track.IsHorizontal();
    // A negative given size counts as 0.
    const int64_t given = std::max(0, horizontal ? size.width : size.height);
    const int64_t thumb = horizontal ? m_thumb.GetSize().width : m_thumb.GetSize().height;
    const int64_t centre = horizontal ? ThumbCenterX() : ThumbCenterY();
    // The track keeps what the thumb does not overhang, by the rule that gives the natural size.
    const int64_t length = given - ComputeThumbOverhang(m_track, thumb, centre);
    Core::C2DSize track = m_track.GetSize();
    (horizontal ? track.width : track.height) = Core::Int64ToInt(std::max<int64_t>(0, length));
    m_track.SetSize(track);
}

// Only the two- and four-state graphics are instantiated, as the member definitions live in this
// file.
template class TGUISkinParamLinearMeterGraphics<2>;
template class TGUISkinParamLinearMeterGraphics<4>;

// ---- mouse ----

void CParamSliderMouseTarget::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    const Core::C2DPoint point = event.GetPosition();
    Graphics::CMultiImageDrawer& thumb = m_graphics->GetThumbDrawer();
    const Core::C2DPoint onThumb = Minus(point, m_graphics->GetThumbOrigin());
    const bool onThumbImage = Inside(onThumb, thumb.GetSize()) && thumb.HitTest(onThumb);
    // A press on the thumb's image, or with Option held, skips the jump. Any other press first
    // moves the control to the pressed point inside the left gesture.
    if (!onThumbImage && !event.IsModifierDown(GUI::kOptionModifier))
    {
        if (!TakeLeftGesture())
        {
            // Another input's gesture goes on: the press takes no part in it.
            CParamKnobMouseControl::OnLeftButtonDown(event);
            return;
        }
        Controls::IParamControl& control = GetControl();
        const int length = m_graphics->GetTravelLength();
        const CMultiBitmapLinearDrawer& track = m_graphics->GetTrackDrawer();
        const Core::C2DPoint origin = m_graphics->GetTrackOrigin();
        float position = 0.0f;
        // With a travel of 0 or less, the position stays 0.
        if (length > 0)
        {
            // Offset from the first travel pixel. For example, horizontal, origin x 3, margin
            // before 5, length 100, press at x 58: along is 50, so position 0.5. A press inside a
            // margin gives a value below 0 or above 1, which is passed on as it is.
            const float along =
                track.IsHorizontal()
                    ? static_cast<float>(int64_t{point.x} - track.GetMarginBefore() - origin.x)
                    : static_cast<float>(int64_t{point.y} - track.GetMarginAfter() - origin.y);
            position = track.IsHorizontal() ? along / static_cast<float>(length)
                                            : 1.0f - along / static_cast<float>(length);
        }
        control.SetPosition(position);
    }
    // The knob's own handling runs after the jump in every case.
    CParamKnobMouseControl::OnLeftButtonDown(event);
}

// ---- widget ----

CSkinLinearParamSlider::CSkinLinearParamSlider(Controls::IParamObject& param)
    : m_control(param), m_graphics(m_control, *GetState()),
      m_mouseTarget(CLightWidget::GetMouseTarget(), *this, m_state, m_control, m_graphics),
      m_keyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_control),
      m_trackSizeCommand(this, &CSkinLinearParamSlider::OnTrackSizeChanged)
{
    // The graphics do not read the current state or position themselves, so both are read once
    // here, before the graphics are connected.
    m_graphics.UpdateState();
    m_graphics.UpdatePosition();
    SetAutoFocus(true);
    ConnectGraphics();
    // Registered last: the pixel ranges follow the travel from the track's next size change on.
    m_graphics.GetTrackDrawer().GetSizeChangedEvent()->AddListener(&m_trackSizeCommand);
}

CSkinLinearParamSlider::~CSkinLinearParamSlider()
{
    DisconnectGraphics();
    m_graphics.GetTrackDrawer().GetSizeChangedEvent()->RemoveListener(&m_trackSizeCommand);
}

void CSkinLinearParamSlider::SetPixelRange(int pixels)
{
    m_mouseTarget.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

// The orientation goes to the track drawer, whose redraw event repaints the graphics, and to the
// mouse target, so the two agree.
void CSkinLinearParamSlider::SetHorizontal(bool horizontal)
{
    m_graphics.GetTrackDrawer().SetHorizontal(horizontal);
    m_mouseTarget.SetHorizontal(horizontal);
}

// A negative travel, from margins longer than the track, reaches both targets as 0.
void CSkinLinearParamSlider::OnTrackSizeChanged()
{
    // Vertical sliders follow their track height as horizontal ones follow the width.
    SetPixelRange(std::max(0, m_graphics.GetTravelLength()));
}

} // namespace Orvik::DataModel::GUIWidgets
