/*
 * Tests the three connect commands, which look up an id in a skin model's dictionary and, when
 * executed, pass the found object to a member function of a target. The fixture registers a
 * settable parameter "p" and a string "s" in a model that logs to an in-memory message log.
 * CTarget records whatever it receives, so each test can compare that against the registered
 * objects. Failure cases check three things: the false result, the last logged message, and that
 * the target was left untouched.
 */
#include "skin/language/commands/ConnectCommand.h"

#include "core/log/MemMessageLog.h"
#include "skin/language/model/SkinModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::SkinEngine
{
namespace
{

using namespace KindTypes;

// Remembers what it was connected to.
struct CTarget
{
    void Connect(ConstParamCapture* param) { connected = param; }
    void ConnectRef(ParamCapture& param) { connected = &param; }
    // Records both the id it was called with and the string, so the test can check that the
    // with-id command passes the looked-up id along.
    void ConnectWithId(const char* id, ConstStringCapture* text)
    {
        name = id;
        connectedText = text;
    }
    // Stays null until a connect call reaches the target; the failure and destruction tests rely
    // on this to show that nothing was connected.
    ConstParamCapture* connected = nullptr;
    ConstStringCapture* connectedText = nullptr;
    std::string name;
};

class ConnectCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        model.GetExposure()->AddExposedName("*");
        // The fixture keeps these raw pointers only to compare identities with what the commands
        // pass to the target.
        param = new DataModel::Objects::CCaptureParam();
        ASSERT_TRUE(model.AddParam("p", param, 1, 1));
        text = new DataModel::Objects::CCaptureString();
        ASSERT_TRUE(model.AddString("s", text, 1, 1));
    }

    // Returns the newest message's text, or an empty string when nothing was logged, so each loop
    // turn sees the message its own command produced.
    std::string LastMessage() const
    {
        const auto& messages = log.GetMessages();
        return messages.GetSize() == 0 ? "" : messages[messages.GetSize() - 1].text.GetText();
    }

    CoreUtilities::CMemMessageLog log;
    // Declared after log because members are built in declaration order and the model is
    // constructed with the log's address.
    CSkinModel model{nullptr, nullptr, &log};
    DataModel::Objects::CCaptureParam* param = nullptr;
    DataModel::Objects::CCaptureString* text = nullptr;
    CTarget target;
};

TEST_F(ConnectCommandTest, FoundObjectsAreHandedToTheOperation)
{
    // Asks for a read-only parameter capture under an id registered as a settable parameter; the
    // expectation shows that the lookup accepts it.
    TConnectCommand<CTarget, ConstParamCapture> byPointer(&target, &CTarget::Connect, model.GetDictionary(),
                                                          "p");
    EXPECT_TRUE(byPointer.Execute());
    EXPECT_EQ(target.connected, param) << "a settable parameter is found as a read-only one";

    // Reset, so that the by-reference check cannot pass on the pointer left by the previous
    // command.
    target.connected = nullptr;
    TConnectByRefCommand<CTarget, ParamCapture> byRef(&target, &CTarget::ConnectRef, model.GetDictionary(),
                                                      "p");
    EXPECT_TRUE(byRef.Execute());
    EXPECT_EQ(target.connected, param);

    TConnectByRefWithIdCommand<CTarget, ConstStringCapture> withId(&target, &CTarget::ConnectWithId,
                                                                   model.GetDictionary(), "s");
    EXPECT_TRUE(withId.Execute());
    EXPECT_EQ(target.name, "s");
    EXPECT_EQ(target.connectedText, text);
    // None of the three successful lookups may log anything.
    EXPECT_EQ(log.GetCount(), 0);
}

TEST_F(ConnectCommandTest, MissingAndMistypedIdsAreReportedAndConnectNothing)
{
    struct Case
    {
        const char* id;
        const char* message;
    };
    // Covers an unknown id, the empty id (the message then starts with ": ") and an id whose
    // object is a string rather than a parameter.
    for (const Case& c : {Case{"ghost", "ghost: Unknown identifier (object does not exist)."},
                          Case{"", ": Unknown identifier (object does not exist)."},
                          Case{"s", "s: Unknown read only parameter identifier (wrong object type)."}})
    {
        TConnectCommand<CTarget, ConstParamCapture> command(&target, &CTarget::Connect, model.GetDictionary(),
                                                            c.id);
        EXPECT_FALSE(command.Execute()) << c.id;
        EXPECT_EQ(LastMessage(), c.message);
        // Stays null across every turn, because no command in this loop may reach the target.
        EXPECT_EQ(target.connected, nullptr);
    }
}

TEST_F(ConnectCommandTest, ACommandDestroyedWithoutRunningConnectsNothing)
{
    {
        // Built through the base return-command interface and destroyed at the end of the scope
        // without Execute; the expectation below shows that construction alone connects nothing.
        std::unique_ptr<Core::TIReturnCommand<bool>> command(new TConnectCommand<CTarget, ConstParamCapture>(
            &target, &CTarget::Connect, model.GetDictionary(), "p"));
    }
    EXPECT_EQ(target.connected, nullptr);
}

} // namespace
} // namespace Orvik::SkinEngine
