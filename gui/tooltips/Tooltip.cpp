/*
 * Attaches a native tooltip to a toolkit widget or light widget through AppKit's tooltip
 * rectangles. One run-time owner class per image, answering view:stringForToolTip:point:userData:,
 * is created on first use. Each CTooltipBase makes one instance of it, stores itself in the
 * instance's variable, and passes itself as user data when adding the rectangle. AppKit then calls
 * StringForToolTipEntry, which forwards to GetTextForPoint, where the text is read at hover time.
 * Create or CreateInLightWidget first detaches any earlier owner, then registers the rectangle and
 * listens for resizes (which re-register it) and, for a widget root, its destruction.
 */
#include "gui/tooltips/Tooltip.h"

#include "gui/lightwidgets/LightWidget.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/osx/ObjCClasses.h"
#include "gui/osx/SystemServices.h"
#include "gui/widgets/WidgetRoot.h"
#include "gui/windows/WindowInterfaces.h"

#include <memory>
#include <mutex>

namespace Orvik::GUI::Widgets
{

using namespace Cocoa;

namespace
{

// MakeUniqueClassName prefixes this with the image prefix before any lookup.
constexpr const char* kOwnerClassName = "CTooltipBase_COSXTooltipOwner";
constexpr const char* kOwnerVariable = "m_CallbackDataMember";

// constinit makes these message objects constant-initialised, usable even from other static
// initialisers.
constinit const TMessage<NSInteger(NSRect, id, void*)> kAddToolTipRect("addToolTipRect:owner:userData:");
constinit const TMessage<void(NSInteger)> kRemoveToolTip("removeToolTip:");
constinit const TMessage<id()> kAutorelease("autorelease");

// An unflipped view counts y upwards from its bottom, so conversions need its height. A flipped
// view already counts from the top.
OSX::CReference ViewReference(id view)
{
    return OSX::kIsFlipped(view) ? OSX::CReference::None()
                                 : OSX::CReference::Height(OSX::kBounds(view).size.height);
}

// AppKit passes back the user data given to addToolTipRect, which is the CTooltipBase. The
// receiver and selector are unused.
id StringForToolTipEntry(id, SEL, id view, NSInteger, NSPoint point, void* userData)
{
    auto* tooltip = static_cast<CTooltipBase*>(userData);
    return tooltip ? tooltip->GetTextForPoint(view, point) : nil;
}

Class GetOwnerClass()
{
    // The mutex makes lookup and creation one step. Without it, two threads could both miss the
    // lookup, and the second allocation of the same name would yield null.
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::unique_ptr<char[]> name(MakeUniqueClassName(kOwnerClassName));
    if (Class found = GetClassByName(name.get()))
    {
        return found;
    }
    Class cls = AllocateObjCClass(name.get(), GetClassName(NSObjectClass()));
    class_addMethod(cls, sel_registerName("view:stringForToolTip:point:userData:"),
                    imp_implementationWithFunction(&StringForToolTipEntry), "@@:@q{CGPoint=dd}^v");
    // The variable is added before RegisterObjCClass, since the runtime accepts instance variables
    // only on a class not yet registered.
    class_addIvar(cls, kOwnerVariable, sizeof(void*), 3, "^{CTooltipBase=}");
    RegisterObjCClass(cls);
    return cls;
}

} // namespace

CTooltipBase::CTooltipBase(Core::TIConstValue<const char*>* text, bool balloon)
    : m_pText(text), m_pFont(new Graphics::CFont(nullptr)), m_textCommand(this, &CTooltipBase::OnTextChanged),
      m_resizeCommand(this, &CTooltipBase::ReattachTooltip),
      m_ownerDestroyedCommand(this, &CTooltipBase::OnOwnerDestroyed), m_balloon(balloon)
{
    NSApplicationLoad();
    // There is one owner instance per tooltip; its variable, set next, leads back to this object.
    m_tooltipOwner = OSX::kInit(class_createInstance(GetOwnerClass(), 0));
    object_setInstanceVariable(m_tooltipOwner, kOwnerVariable, this);
    if (m_pText)
    {
        m_pText->GetValueChangedEvent()->AddListener(&m_textCommand);
    }
}

CTooltipBase::~CTooltipBase()
{
    if (m_pText)
    {
        m_pText->GetValueChangedEvent()->RemoveListener(&m_textCommand);
    }
    delete m_pFont;
    m_pFont = nullptr;
    // The rectangle is removed while the owner view is still reachable.
    DetachTooltip();
    // The back pointer is cleared before the release, so an instance still referenced afterwards
    // points at no destroyed tooltip.
    object_setInstanceVariable(m_tooltipOwner, kOwnerVariable, nullptr);
    OSX::kRelease(m_tooltipOwner);
    m_tooltipOwner = nullptr;
}

bool CTooltipBase::Create(IWidget& parent)
{
    // Detaching first keeps the tooltip attached to at most one owner. A parent without a view
    // leaves it detached.
    DetachTooltip();
    if (!parent.GetNativeView())
    {
        return false;
    }
    m_pOwnerWidget = &parent;
    Register();
    Listen();
    return true;
}

bool CTooltipBase::CreateInLightWidget(ILightWidget& parent)
{
    DetachTooltip();
    m_pOwnerLightWidget = &parent;
    // Listen runs even when no host view exists yet, so a later size change retries Register
    // through ReattachTooltip.
    bool registered = Register();
    Listen();
    return registered;
}

bool CTooltipBase::CreateInWindow(IWindow& parent)
{
    // A window without a native handle has no usable content, and the call answers false.
    IWidget* content = parent.GetNativeHandle() ? parent.GetContent() : nullptr;
    return content && Create(*content);
}

void CTooltipBase::SetFont(const Graphics::IFont& font)
{
    delete m_pFont;
    // The clone is owned here and deleted on replacement or in the destructor.
    m_pFont = font.Clone();
}

Cocoa::id CTooltipBase::GetOwnerView() const
{
    if (m_pOwnerWidget)
    {
        return m_pOwnerWidget->GetNativeView();
    }
    IWidget* host = m_pOwnerLightWidget ? m_pOwnerLightWidget->GetHostWidget() : nullptr;
    return host ? host->GetNativeView() : nullptr;
}

bool CTooltipBase::Register()
{
    id view = GetOwnerView();
    if (!view)
    {
        return false;
    }
    Core::C2DRectangle rect;
    if (m_pOwnerWidget)
    {
        // A widget's rectangle covers it from its own origin; a light widget's covers its place
        // within the host.
        rect = Core::C2DRectangle(Core::C2DPoint(0, 0), m_pOwnerWidget->GetSize());
    }
    else
    {
        rect = Core::C2DRectangle(m_pOwnerLightWidget->GetPositionInHost(), m_pOwnerLightWidget->GetSize());
    }
    // The returned tag is what removeToolTip: needs to take this rectangle away again.
    m_tag = kAddToolTipRect(view, OSX::RectToCocoa(rect, ViewReference(view)), m_tooltipOwner, this);
    return true;
}

void CTooltipBase::Listen()
{
    if (m_pOwnerWidget)
    {
        m_pSizeEvent = m_pOwnerWidget->GetSizeChangedEvent();
    }
    else
    {
        // A light widget's size lives in its graphics, whose event is the one that fires.
        Graphics::I2DGraphics* graphics = m_pOwnerLightWidget->GetGraphics();
        m_pSizeEvent =
            graphics ? graphics->GetSizeChangedEvent() : m_pOwnerLightWidget->GetSizeChangedEvent();
    }
    m_pSizeEvent->AddListener(&m_resizeCommand);
    // Only a CWidgetRoot offers a destroyed event. For a light widget, m_pOwnerWidget is null and
    // so is the cast.
    if (auto* root = dynamic_cast<CWidgetRoot*>(m_pOwnerWidget))
    {
        m_pDestroyedEvent = root->GetDestroyedEvent();
        m_pDestroyedEvent->AddListener(&m_ownerDestroyedCommand);
    }
}

void CTooltipBase::DetachTooltip()
{
    // -1 marks that no rectangle has been added.
    if (m_tag != -1)
    {
        if (id view = GetOwnerView())
        {
            kRemoveToolTip(view, m_tag);
        }
    }
    if (m_pSizeEvent)
    {
        m_pSizeEvent->RemoveListener(&m_resizeCommand);
        m_pSizeEvent = nullptr;
    }
    if (m_pDestroyedEvent)
    {
        m_pDestroyedEvent->RemoveListener(&m_ownerDestroyedCommand);
        m_pDestroyedEvent = nullptr;
    }
    // With both owners cleared, GetOwnerView answers null, so a further detach sends nothing to
    // AppKit.
    m_pOwnerWidget = nullptr;
    m_pOwnerLightWidget = nullptr;
}

void CTooltipBase::OnOwnerDestroyed()
{
    // The owner's view is gone already, and its rectangle with it.
    m_pOwnerWidget = nullptr;
    // With the widget already cleared, this finds no view and only drops the listeners.
    DetachTooltip();
}

void CTooltipBase::ReattachTooltip()
{
    if (m_tag != -1)
    {
        if (id view = GetOwnerView())
        {
            kRemoveToolTip(view, m_tag);
        }
    }
    // The old rectangle goes and a new one of the current size and position replaces it.
    Register();
}

Cocoa::id CTooltipBase::GetTextForPoint(Cocoa::id view, Cocoa::NSPoint nativePoint)
{
    view = AsNSView(view);
    if (!view)
    {
        return nil;
    }
    Core::C2DPoint point = OSX::PointFromCocoa(nativePoint, ViewReference(view));
    bool shown = false;
    if (m_pOwnerWidget)
    {
        shown = m_pOwnerWidget->HitTest(point);
    }
    if (m_pOwnerLightWidget)
    {
        Core::C2DPoint origin = m_pOwnerLightWidget->GetPositionInHost();
        Core::C2DSize size = m_pOwnerLightWidget->GetSize();
        // For example, with origin (20,10) and size 50×30, the point (25,15) is hit-tested as
        // (5,5). The point (70,15) is outside, since 70 is not below 20+50.
        if (point.x >= origin.x && point.y >= origin.y && point.x < origin.x + size.width &&
            point.y < origin.y + size.height)
        {
            shown = m_pOwnerLightWidget->HitTest(Core::C2DPoint(point.x - origin.x, point.y - origin.y));
        }
    }
    if (!shown || !m_pText)
    {
        return nil;
    }
    // CreateNSString returns an owned string, and autorelease balances it, so AppKit receives the
    // string without taking ownership.
    return kAutorelease(CreateNSString(m_pText->GetValue()));
}

// The tooltip holds its own text, starting empty, and gives its address to the base as the text
// source.
CTooltip::CTooltip(bool balloon) : Core::THolder<DataModel::CCaptureText>(""), CTooltipBase(&m_held, balloon)
{
}

} // namespace Orvik::GUI::Widgets
