#pragma once

#include "core/events/EventProvider.h"
#include "core/strings/CharString.h"

namespace Orvik::DataModel::Objects
{

// Turns a parameter value into the text shown for it.
class IParamValueToText
{
public:
    // Sets text to a new array (freed by the caller with array delete) holding the text for the value; the
    // text is never null.
    virtual void Convert(char*& text, float value) const = 0;
    // A new converter equal to this one, owned by the caller.
    virtual IParamValueToText* Clone() const = 0;
    virtual ~IParamValueToText() = default;
};

// A number format with one floating-point conversion, optional rounding to significant digits, optional
// unit prefixes by powers of 1000, and a content template in which "{value}" stands for the number ("{{"
// gives one brace). Numbers are formatted in the classic "C" locale whatever the process locale, and a
// formatted number is at most 63 characters long (longer ones are cut).
class CParamValueToText : public virtual IParamValueToText
{
public:
    // The format a float value gets when the one given is refused.
    static constexpr const char* s_defaultFormat = "%.2f";

    // A format that IsValidFormat refuses is replaced by s_defaultFormat, so that the number still shows.
    CParamValueToText(const char* format, bool valueSuffix, const char* content);
    ~CParamValueToText() override = default;

    CParamValueToText(const CParamValueToText&) = delete;
    CParamValueToText& operator=(const CParamValueToText&) = delete;

    // True for a format holding exactly one conversion of the form %[-+ #0]*[0-9]*(.[0-9]*)?[eEfFgGaA] and
    // otherwise only plain characters and "%%", where the width and the precision have at most two digits
    // each. Formats come from skins and model files, so nothing else reaches printf.
    static bool IsValidFormat(const char* format);

    // The setters store a different setting and notify the changed event; an equal one does nothing (a
    // null text counts as the empty text). SetFormat also refuses an invalid format, keeping the current one.
    void SetContent(const char* content);
    void SetFormat(const char* format);
    void SetValueSuffix(bool valueSuffix);
    // 0 or less turns the rounding off.
    void SetSignificantDigits(int digits);

    const char* GetContent() const { return m_content.GetText(); }
    const char* GetFormat() const { return m_format.GetText(); }
    bool GetValueSuffix() const { return m_valueSuffix; }
    int GetSignificantDigits() const { return m_significantDigits; }
    // Notified when one of the four settings changes; text viewers redraw on it.
    Core::IEventProvider* GetChangedEvent() { return &m_changed; }

    void Convert(char*& text, float value) const override;
    IParamValueToText* Clone() const override;

    // Appends the value, rounded and formatted, followed directly by its unit prefix if any. A value that is
    // not finite is neither rounded nor prefixed.
    void FormatValue(Core::CCharString& output, float value) const;

protected:
    // Expands the content into a new array; each "{...}" group is offered to AppendPlaceholder, and a group
    // that it does not know is copied unchanged.
    void ExpandContent(char*& text, float value) const;
    // Appends the replacement of a placeholder group (braces included) and returns true, or returns false.
    virtual bool AppendPlaceholder(Core::CCharString& output, const Core::CCharString& group,
                                   float value) const;
    void NotifyChanged() const { m_changed.Notify(); }

private:
    Core::CCharString m_content;
    Core::CCharString m_format;
    bool m_valueSuffix;
    Core::CEventProvider m_changed;
    int m_significantDigits = -1;
};

} // namespace Orvik::DataModel::Objects
