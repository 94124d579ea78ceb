#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/plugin-ui/host/OwnXServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestInChild.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The X error handlers after the X server went away and came back: the editors open again on a new
// connection, and an X error of the host's own still reaches the host's handler once, its XSync returning.
// With both plug-in libraries loaded, or with a handler the host installs over the library's that passes on
// what it does not take, the handlers must not come to pass each error to each other without end. Each host
// runs in a process of its own on an X server of its own; a host whose XSync never returns is killed at the
// hang guard and fails.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// The errors that reached the host's own handler, installed before any library loaded.
std::atomic<int> g_serverBackHostErrors{0};
// The errors that reached the handler the host installed over the library's, which passes every error on.
std::atomic<int> g_serverBackChainedErrors{0};
XErrorHandler g_serverBackBelowChained = nullptr;

int ServerBackHostHandler(Display*, XErrorEvent*)
{
    g_serverBackHostErrors.fetch_add(1);
    return 0;
}

int ServerBackChainingHandler(Display* display, XErrorEvent* error)
{
    g_serverBackChainedErrors.fetch_add(1);
    return g_serverBackBelowChained != nullptr ? g_serverBackBelowChained(display, error) : 0;
}

// The host's whole run: the libraries named (comma-separated) each open an editor; when told, the host then
// installs a handler of its own over the library's. The server dies, the editors are closed, the server
// comes back on the same number and the editors open again in new windows there; then a request of the
// host's own fails. Each failing step ends the process with its own status.
[[noreturn]] void ServerBackHost(const std::string& libraries, bool chaining)
{
    std::unique_ptr<COwnXServer> server = StartServerFarUp();
    setenv("DISPLAY", server->Name().c_str(), 1);
    XSetErrorHandler(&ServerBackHostHandler);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::_Exit(2);
    std::vector<AEffect*> effects;
    for (size_t start = 0; start < libraries.size();)
    {
        size_t end = libraries.find(',', start);
        if (end == std::string::npos)
            end = libraries.size();
        AEffect* effect = OpenBuiltEffect(libraries.substr(start, end - start), &HostCallback);
        start = end + 1;
        if (effect == nullptr)
            std::_Exit(3);
        effects.push_back(effect);
    }
    // The editors open in the order given, and again in the other order once the server is back: the last
    // library to install a handler over another's is then another one.
    auto openAll = [&effects](Display* on, bool reversed)
    {
        int x = 20;
        std::vector<AEffect*> order = effects;
        if (reversed)
            std::reverse(order.begin(), order.end());
        for (AEffect* effect : order)
        {
            const Window host = Orvik::Testing::NewHostWindow(on, x, 20, kSkinWidth, kSkinHeight);
            x += 40;
            if (effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(host), 0.0f) != 1)
                return false;
        }
        return true;
    };
    if (!openAll(display, false))
        std::_Exit(4);
    if (chaining)
        g_serverBackBelowChained = XSetErrorHandler(&ServerBackChainingHandler);

    // The host's connection goes with the server: the host stops using it, as its loss is its own business.
    const int number = server->Number();
    server->Kill();
    for (AEffect* effect : effects)
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    COwnXServer again(24, number);
    if (again.Name().empty())
        std::_Exit(31);
    Display* later = XOpenDisplay(again.Name().c_str());
    if (later == nullptr)
        std::_Exit(32);
    if (!openAll(later, true))
        std::_Exit(5);

    // A request of the host's own that fails: mapping a window that is gone. XSync returns once its error
    // was handled.
    const Window gone = XCreateSimpleWindow(later, DefaultRootWindow(later), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(later, gone);
    XMapWindow(later, gone);
    XSync(later, False);
    if (g_serverBackHostErrors.load() != 1)
        std::_Exit(6);
    if (chaining && g_serverBackChainedErrors.load() != 1)
        std::_Exit(7);
    for (AEffect* effect : effects)
    {
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    XCloseDisplay(later);
    again.Kill();
    std::_Exit(0);
}

TEST(XServerBackTest, AHostsOwnXErrorReachesItsHandlerOnceAfterTheServerCameBack)
{
    if (const char* libraries = std::getenv("ORVIK_SERVER_BACK_LIBRARIES"))
        ServerBackHost(libraries, std::getenv("ORVIK_SERVER_BACK_CHAINING") != nullptr);
    if (const char* skip = LostServerTestSkip())
        GTEST_SKIP() << skip;

    struct Case
    {
        const char* what;
        std::vector<std::string> variables;
    };
    const Case cases[] = {
        {"both libraries", {"ORVIK_SERVER_BACK_LIBRARIES=ChorusStereo,ChorusMono"}},
        {"one library under a host's chaining handler",
         {"ORVIK_SERVER_BACK_LIBRARIES=ChorusStereo", "ORVIK_SERVER_BACK_CHAINING=1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 2: no display; 3: a library did not load; 4: an editor did not open; 5: an editor did not open
        // again on the server that came back; 6: the host's error did not reach its handler once; 7: nor
        // its handler installed over the library's; 30 to 32: no server of its own.
        Orvik::Testing::ExpectTestInChildEndsWell(
            "XServerBackTest.AHostsOwnXErrorReachesItsHandlerOnceAfterTheServerCameBack", c.variables,
            2 * kHangGuard, "the host did not end: its XSync never returned");
    }
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
