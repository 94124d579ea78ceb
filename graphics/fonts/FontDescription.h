#pragma once

#include "core/events/EventProvider.h"
#include "core/strings/CharString.h"

namespace Orvik::Graphics
{

// The attributes of a font: face name (UTF-8), width, height in pixels, quality (3 draws without
// anti-aliasing), weight (700 is bold), italic, underline, a third style flag and the escapement in degrees.
class IFontDescription
{
public:
    virtual void SetName(const char* name) = 0;
    virtual const char* GetName() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetQuality(int quality) = 0;
    virtual int GetQuality() const = 0;
    virtual void SetWeight(int weight) = 0;
    virtual int GetWeight() const = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual bool IsItalic() const = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual bool IsUnderline() const = 0;
    virtual void SetStyleFlag(bool flag) = 0;
    virtual bool GetStyleFlag() const = 0;
    virtual void SetEscapement(float escapement) = 0;
    virtual float GetEscapement() const = 0;
    virtual ~IFontDescription() = default;
};

// True when both descriptions name the same native font: same name, escapement, height, weight and italic.
bool HaveSameFontKey(const IFontDescription& first, const IFontDescription& second);
// True when all nine fields are equal (two NaN escapements count as equal).
bool HaveSameFields(const IFontDescription& first, const IFontDescription& second);

// A font description that observers can watch: every setter that changes its value, and every Assign that
// copies, notifies the change event once. Copies start with an empty event. UI thread only.
class CFontDescription : public virtual IFontDescription
{
public:
    CFontDescription() = default;
    CFontDescription(const CFontDescription& other);
    CFontDescription& operator=(const CFontDescription&) = delete;

    void SetName(const char* name) override;
    const char* GetName() const override { return m_name.GetText(); }
    void SetWidth(int width) override;
    int GetWidth() const override { return m_width; }
    void SetHeight(int height) override;
    int GetHeight() const override { return m_height; }
    void SetQuality(int quality) override;
    int GetQuality() const override { return m_quality; }
    void SetWeight(int weight) override;
    int GetWeight() const override { return m_weight; }
    void SetItalic(bool italic) override;
    bool IsItalic() const override { return m_italic; }
    void SetUnderline(bool underline) override;
    bool IsUnderline() const override { return m_underline; }
    void SetStyleFlag(bool flag) override;
    bool GetStyleFlag() const override { return m_styleFlag; }
    void SetEscapement(float escapement) override;
    float GetEscapement() const override { return m_escapement; }

    // Copies all nine fields and notifies once, unless every field is equal already.
    virtual void Assign(const IFontDescription& other);
    virtual void AssignDescription(const CFontDescription& other);

    Core::IEventProvider* GetChangeEvent() { return &m_changeEvent; }

private:
    Core::CCharString m_name;
    int m_width = 0;
    int m_height = 0;
    int m_quality = 1;
    int m_weight = 400;
    bool m_italic = false;
    bool m_underline = false;
    bool m_styleFlag = false;
    float m_escapement = 0.0f;
    Core::CEventProvider m_changeEvent;
};

} // namespace Orvik::Graphics
