#pragma once

#include "tests/datamodel/support/EventLog.h"
#include "tests/datamodel/support/TestLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::Testing
{

// The engine side (source thread) and the editor side (proxy thread), each a real thread. Proxies and their
// logs are built, used and destroyed on the proxy thread.
template <class Proxy, class Source> class TProxyFixture
{
public:
    TProxyFixture() = default;
    ~TProxyFixture() { Destroy(); }

    void Create()
    {
        proxies.Run(
            [this]
            {
                proxy = std::make_unique<Proxy>(&source, proxies.GetInvoker(), sources.GetInvoker());
                log = std::make_unique<CEventLog>(*proxy);
            });
    }
    void Destroy()
    {
        proxies.Run(
            [this]
            {
                log.reset();
                proxy.reset();
            });
    }
    // The log as it stands after everything posted to the proxy thread so far has run.
    std::vector<std::string> Settled()
    {
        proxies.Drain();
        std::vector<std::string> entries;
        proxies.Run([&] { entries = log->Entries(); });
        return entries;
    }
    void ClearLog()
    {
        proxies.Run([this] { log->Clear(); });
    }

    CTestLoop sources;
    CTestLoop proxies;
    Source source;
    std::unique_ptr<Proxy> proxy;
    std::unique_ptr<CEventLog> log;
};

} // namespace Orvik::DataModel::Testing
