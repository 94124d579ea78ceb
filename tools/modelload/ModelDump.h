#pragma once

#include "core/log/MessageLog.h"

#include <string>
#include <vector>

namespace Orvik::SkinEngine
{

// Loads a model file into a fresh skin model the way a skin's model file is loaded (a pre-parse, then a
// parse creating what was requested) and writes down the messages of the log, the result and the model:
// every id sorted, with the kind of its object and its value (curves and surfaces sampled at the ends and
// middle of their axes, collections by count), then the saved state. Names given to Expose are requested
// before loading (as a skin would); with none, the file's own requests decide. Steps given to Set
// ("id=value": a parameter value, a string text or a collection count) are applied after loading, each
// followed by a dump of the values, so that following objects show. The file's folder is cut from the
// messages. For golden tests of the model language and for looking at what a model file builds.
class CModelDump : public Core::IMessageLog
{
public:
    CModelDump() = default;
    CModelDump(const CModelDump&) = delete;
    CModelDump& operator=(const CModelDump&) = delete;
    ~CModelDump() override = default;

    void Expose(const std::string& name) { m_exposed.push_back(name); }
    void Set(const std::string& step) { m_steps.push_back(step); }
    // Loads every object of the file (no pre-parse), as for the plug-in's own model file.
    void SetLoadAll(bool all) { m_loadAll = all; }

    // Loads the file and returns the dump.
    std::string Run(const char* path);

    void AddMessage(int type, const char* text, unsigned int level) override;
    void Clear() override {}
    void RemoveMessagesOfType(int) override {}
    int GetCount() const override { return m_messageCount; }
    int GetCountOfType(int) const override { return 0; }

private:
    std::vector<std::string> m_exposed;
    std::vector<std::string> m_steps;
    bool m_loadAll = false;
    std::string m_output;
    std::string m_folder;
    int m_messageCount = 0;
};

} // namespace Orvik::SkinEngine
