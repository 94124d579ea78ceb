/*
 * Builds and logs the error for a failed dictionary lookup, telling an id that names no object
 * apart from one whose object lacks the requested kind.
 */
#include "skin/language/model/DictionaryObject.h"

namespace Orvik::SkinEngine::Detail
{

void ReportLookupError(ISkinDynamicObjectsDictionary& dictionary, const char* id, const char* kindWord)
{
    Core::IMessageLog* log = dictionary.GetMessageLog();
    if (log == nullptr)
        return;
    Core::CCharString message(id);
    // A null kind word means the id was not found at all.
    if (kindWord == nullptr)
    {
        message.Append(": Unknown identifier (object does not exist).", false);
    }
    else
    {
        message.Append(": Unknown ", false);
        message.Append(kindWord, false);
        message.Append(" identifier (wrong object type).", false);
    }
    log->AddMessage(0, message.GetText(), 0);
}

} // namespace Orvik::SkinEngine::Detail
