/*
 * Tests that a snapshot written over a base snapshot reuses the base's shared value holder for
 * each item whose newly written value equals the base's, and gives a changed item a holder of its
 * own. Snapshot serializes a writer into a new object built on an optional base. AllItems lists
 * every item that writer produces, so the loops can compare holders item by item. Reference counts
 * give the sharing: 2 means base and next hold the same holder, and 1 means one snapshot owns it.
 * IsUnchanged is true only when a base is set and no written item differs from it.
 */
#include "serialization/incremental/IncrementalMemDataObject.h"

#include "tests/serialization/SampleObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CSampleObject;

namespace
{

// Names of the items CSampleObject writes. AllItems adds the three extra items of CSampleWriter,
// so the loops check every holder a snapshot makes.
const char* const kSampleItems[] = {"flag", "number", "ratio", "precise", "text", "bytes", "child"};

// Writes the items of a sample object and a few values that compare in special ways.
class CSampleWriter : public ISerialize
{
public:
    // The tests reach sample.child->child, so this sample nests at least two object levels.
    CSampleObject sample = CSampleObject::Make(3, 2);
    // NaN never equals itself under ==, yet the first test expects this item to be shared, so the
    // snapshot must treat two NaNs as equal.
    float notANumber = std::numeric_limits<float>::quiet_NaN();
    // A null string must stay distinct from "": one case turns this into "" and expects a new
    // holder.
    const char* nullText = nullptr;

    bool Serialize(IWriteDataStream& stream) const override
    {
        // Each write is called before `&& ok` is tested, so a failed write does not skip the later
        // ones.
        bool ok = sample.Serialize(stream);
        ok = stream.WriteFloat("nan", notANumber) && ok;
        ok = stream.WriteString("null", nullText) && ok;
        ok = stream.WriteData("none", nullptr, 0) && ok;
        return ok;
    }
};

// base may be null, which gives a snapshot with nothing to share. EXPECT rather than ASSERT still
// returns the snapshot when Serialize fails, so the caller keeps a usable pointer.
std::unique_ptr<CIncrementalMemDataObject> Snapshot(const ISerialize& target,
                                                    const CIncrementalMemDataObject* base)
{
    auto snapshot = std::make_unique<CIncrementalMemDataObject>(base);
    EXPECT_TRUE(target.Serialize(*snapshot));
    return snapshot;
}

std::vector<std::string> AllItems()
{
    std::vector<std::string> names(std::begin(kSampleItems), std::end(kSampleItems));
    names.insert(names.end(), {"nan", "null", "none"});
    return names;
}

// Hands the nested stream of an object item to a check, to look at how a nested snapshot shares values.
class CNestedProbe : public IDeSerialize
{
public:
    // ReadObject hands the nested stream to DeSerialize. The probe forwards it to a check that
    // inspects how nested holders are shared.
    explicit CNestedProbe(std::function<void(const CIncrementalMemDataObject&)> check) : m_check(check) {}

    bool DeSerialize(const IReadDataStream& stream) override
    {
        // The tests rely on a nested object's stream being an incremental snapshot too. Otherwise
        // the cast yields null and the probe reports failure.
        const auto* nested = dynamic_cast<const CIncrementalMemDataObject*>(&stream);
        EXPECT_NE(nested, nullptr);
        if (nested != nullptr)
            m_check(*nested);
        return nested != nullptr;
    }

private:
    std::function<void(const CIncrementalMemDataObject&)> m_check;
};

TEST(IncrementalMemDataObjectTest, RewritingTheBaseValuesSharesEveryHolder)
{
    const CSampleWriter target;
    const auto base = Snapshot(target, nullptr);
    EXPECT_FALSE(base->IsUnchanged());
    // The second snapshot is written from the same unchanged writer, so every value matches the
    // base.
    const auto next = Snapshot(target, base.get());
    EXPECT_TRUE(next->IsUnchanged());
    for (const std::string& name : AllItems())
    {
        SCOPED_TRACE(name);
        const CSharedDataBuffer* holder = next->GetSharedItem(name.c_str());
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder, base->GetSharedItem(name.c_str()));
        // A count of 2 means only base and next hold the holder: sharing adds a reference and does
        // not copy the value.
        EXPECT_EQ(holder->GetReferenceCount(), 2);
    }
    CSampleObject readBack;
    EXPECT_TRUE(readBack.DeSerialize(*next));
    EXPECT_EQ(readBack, target.sample);
    // text starts as a non-null dummy so the check proves ReadString really stores nullptr for a
    // null string.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_TRUE(next->ReadString("null", text));
    EXPECT_EQ(text, nullptr);
}

TEST(IncrementalMemDataObjectTest, AChangedValueGetsANewHolderAndTheOthersStayShared)
{
    struct Case
    {
        const char* item;
        std::function<void(CSampleWriter&)> change;
    };
    // Each case changes exactly one item. nextafter makes the smallest possible float change. The
    // two "bytes" cases cover a same-length edit and a longer array. "child" changes a value two
    // levels down, and the outer item must still count as changed.
    const Case cases[] = {
        {"flag", [](CSampleWriter& t) { t.sample.flag = !t.sample.flag; }},
        {"number", [](CSampleWriter& t) { t.sample.number += 1; }},
        {"ratio", [](CSampleWriter& t) { t.sample.ratio = std::nextafter(t.sample.ratio, 10.0f); }},
        {"precise", [](CSampleWriter& t) { t.sample.precise = -t.sample.precise; }},
        {"text", [](CSampleWriter& t) { t.sample.text += "!"; }},
        {"bytes", [](CSampleWriter& t) { t.sample.bytes.back() ^= 1; }},
        {"bytes", [](CSampleWriter& t) { t.sample.bytes.push_back(0); }},
        {"child", [](CSampleWriter& t) { t.sample.child->child->number += 1; }},
        {"nan", [](CSampleWriter& t) { t.notANumber = 0.0f; }},
        {"null", [](CSampleWriter& t) { t.nullText = ""; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item);
        CSampleWriter target;
        const auto base = Snapshot(target, nullptr);
        c.change(target);
        const auto next = Snapshot(target, base.get());
        EXPECT_FALSE(next->IsUnchanged());
        for (const std::string& name : AllItems())
        {
            // Only the named item may lose sharing. Its new holder belongs to next alone, so its
            // count is 1, while every other holder stays at 2.
            const bool changed = name == c.item;
            EXPECT_EQ(next->GetSharedItem(name.c_str()) == base->GetSharedItem(name.c_str()), !changed)
                << name;
            EXPECT_EQ(next->GetSharedItem(name.c_str())->GetReferenceCount(), changed ? 1 : 2) << name;
        }
    }
}

TEST(IncrementalMemDataObjectTest, AValueOfAnotherKindIsAChangeEvenWhenNumericallyEqual)
{
    CIncrementalMemDataObject base;
    base.WriteFloat("gain", 3.0f);
    base.WriteString("empty", "");
    base.WriteData("bytes", nullptr, 0);

    CIncrementalMemDataObject asInt(&base);
    // int 3 and float 3.0f are equal as numbers, but the kind differs, so this is a change. The
    // failing ReadFloat shows the float was replaced, not converted.
    asInt.WriteInt("gain", 3);
    EXPECT_FALSE(asInt.IsUnchanged());
    float gain = 0.0f;
    EXPECT_FALSE(asInt.ReadFloat("gain", gain));

    CIncrementalMemDataObject nullText(&base);
    nullText.WriteString("empty", nullptr);
    EXPECT_FALSE(nullText.IsUnchanged());

    CIncrementalMemDataObject emptyText(&base);
    // Empty data and an empty string are different kinds, so this is a change.
    emptyText.WriteData("empty", nullptr, 0);
    EXPECT_FALSE(emptyText.IsUnchanged());

    CIncrementalMemDataObject noBytes(&base);
    const unsigned char byte = 7;
    // A length of 0 stores no bytes, so the non-null pointer is ignored and the value equals the
    // base's empty data.
    noBytes.WriteData("bytes", &byte, 0);
    EXPECT_TRUE(noBytes.IsUnchanged());
}

TEST(IncrementalMemDataObjectTest, NestedSnapshotsShareWhatDidNotChangeDeepInside)
{
    CSampleWriter target;
    const auto base = Snapshot(target, nullptr);
    target.sample.child->child->text = "changed";
    const auto next = Snapshot(target, base.get());
    EXPECT_FALSE(next->IsUnchanged());

    // The outer child is rewritten; inside it only the grandchild changed, and inside that only its text.
    const CSharedDataBuffer* baseChild = base->GetSharedItem("child");
    ASSERT_NE(next->GetSharedItem("child"), baseChild);
    // Holds the base's nested child at index 0 and its grandchild at index 1. The pointers are
    // used after ReadObject returns, so they stay valid only while base keeps its holders.
    std::vector<const CIncrementalMemDataObject*> baseLevels;
    CNestedProbe collectBase([&](const CIncrementalMemDataObject& nested) { baseLevels.push_back(&nested); });
    ASSERT_TRUE(base->ReadObject("child", collectBase));
    CNestedProbe collectBaseGrandchild([&](const CIncrementalMemDataObject& nested)
                                       { baseLevels.push_back(&nested); });
    ASSERT_TRUE(baseLevels[0]->ReadObject("child", collectBaseGrandchild));

    CNestedProbe checkChild(
        [&](const CIncrementalMemDataObject& child)
        {
            EXPECT_FALSE(child.IsUnchanged());
            // Inside the rewritten child, the unchanged number still shares the base child's
            // holder. Only the grandchild item differs.
            EXPECT_EQ(child.GetSharedItem("number"), baseLevels[0]->GetSharedItem("number"));
            EXPECT_NE(child.GetSharedItem("child"), baseLevels[0]->GetSharedItem("child"));
            CNestedProbe checkGrandchild(
                [&](const CIncrementalMemDataObject& grandchild)
                {
                    EXPECT_EQ(grandchild.GetSharedItem("number"), baseLevels[1]->GetSharedItem("number"));
                    // The grandchild's number stays shared, and only its changed text has a new
                    // holder.
                    EXPECT_NE(grandchild.GetSharedItem("text"), baseLevels[1]->GetSharedItem("text"));
                });
            EXPECT_TRUE(child.ReadObject("child", checkGrandchild));
        });
    EXPECT_TRUE(next->ReadObject("child", checkChild));

    CSampleObject readBack;
    // Reading the snapshot back must still give the full changed object, shared parts included.
    EXPECT_TRUE(readBack.DeSerialize(*next));
    EXPECT_EQ(readBack, target.sample);
}

TEST(IncrementalMemDataObjectTest, AnUnchangedNestedObjectSharesTheBaseHolder)
{
    const CSampleWriter target;
    const auto base = Snapshot(target, nullptr);
    const auto next = Snapshot(target, base.get());
    // third is built on next, which itself shares base's holders, so an unchanged chain keeps
    // passing on the first holder.
    const auto third = Snapshot(target, next.get());
    EXPECT_TRUE(third->IsUnchanged());
    EXPECT_EQ(third->GetSharedItem("child"), base->GetSharedItem("child"));
    // base, next and third each hold the child holder, which makes 3.
    EXPECT_EQ(base->GetSharedItem("child")->GetReferenceCount(), 3);
}

TEST(IncrementalMemDataObjectTest, ASnapshotWithoutBaseIsNeverUnchanged)
{
    CIncrementalMemDataObject empty;
    // Without a base nothing can be unchanged, and ResetUnchanged does not alter that.
    EXPECT_FALSE(empty.IsUnchanged());
    empty.ResetUnchanged();
    EXPECT_FALSE(empty.IsUnchanged());

    CIncrementalMemDataObject base;
    CIncrementalMemDataObject next(&base);
    // With a base and nothing written, no item differs, so the snapshot counts as unchanged.
    EXPECT_TRUE(next.IsUnchanged());
    next.SetBase(nullptr);
    EXPECT_FALSE(next.IsUnchanged());
}

TEST(IncrementalMemDataObjectTest, ItemsOnlyInTheBaseAreNeitherReadableNorAChange)
{
    CIncrementalMemDataObject base;
    base.WriteInt("kept", 1);
    base.WriteInt("dropped", 2);
    CIncrementalMemDataObject next(&base);
    next.WriteInt("kept", 1);
    EXPECT_TRUE(next.IsUnchanged());
    int value = -1;
    // An item that is only in the base cannot be read through next, and it leaves value untouched.
    EXPECT_FALSE(next.ReadInt("dropped", value));
    EXPECT_FALSE(next.HasItem("dropped"));
    EXPECT_EQ(value, -1);

    next.RemoveItem("kept");
    next.Clear();
    // Removing and clearing do not turn the snapshot into a changed one. The count of 1 shows next
    // released its share of "kept".
    EXPECT_TRUE(next.IsUnchanged());
    EXPECT_EQ(base.GetSharedItem("kept")->GetReferenceCount(), 1);
}

TEST(IncrementalMemDataObjectTest, SharedValuesOutliveTheBaseSnapshot)
{
    CSampleWriter target;
    auto base = Snapshot(target, nullptr);
    target.sample.number = 99;
    const auto next = Snapshot(target, base.get());
    next->SetBase(nullptr);
    base.reset();

    // After SetBase(nullptr) and freeing base, next is the only owner of the shared text holder.
    // The read-back below shows the shared values survived.
    EXPECT_EQ(next->GetSharedItem("text")->GetReferenceCount(), 1);
    CSampleObject readBack;
    EXPECT_TRUE(readBack.DeSerialize(*next));
    EXPECT_EQ(readBack, target.sample);

    // A rewrite after the base is gone builds on nothing.
    next->Clear();
    // Clearing and resetting before the rewrite make it start from nothing, so it cannot be
    // unchanged.
    next->ResetUnchanged();
    EXPECT_TRUE(target.Serialize(*next));
    EXPECT_FALSE(next->IsUnchanged());
    CSampleObject again;
    EXPECT_TRUE(again.DeSerialize(*next));
    EXPECT_EQ(again, target.sample);
}

TEST(IncrementalMemDataObjectTest, AFailingObjectLeavesNoItemAndReportsFalse)
{
    CSampleObject failing = CSampleObject::Make(1, 0);
    CIncrementalMemDataObject base;
    base.WriteObject("object", failing);
    CIncrementalMemDataObject next(&base);
    next.WriteObject("object", failing);
    EXPECT_TRUE(next.IsUnchanged());

    // With serializeResult false, the object's Serialize reports failure.
    failing.serializeResult = false;
    CIncrementalMemDataObject failed(&base);
    EXPECT_FALSE(failed.WriteObject("object", failing));
    EXPECT_FALSE(failed.HasItem("object"));
    // The failed write stored nothing and took no reference: the 2 are base and next.
    EXPECT_EQ(base.GetSharedItem("object")->GetReferenceCount(), 2);
}

TEST(IncrementalMemDataObjectTest, AWriteReplacesTheItemOfTheSameName)
{
    CIncrementalMemDataObject base;
    base.WriteInt("x", 1);
    CIncrementalMemDataObject next(&base);
    next.WriteInt("x", 1);
    next.WriteString("x", "text");
    EXPECT_FALSE(next.IsUnchanged());
    // Replacing "x" with a string dropped next's share of the base int holder.
    EXPECT_EQ(base.GetSharedItem("x")->GetReferenceCount(), 1);
    int number = 0;
    EXPECT_FALSE(next.ReadInt("x", number));
    char* text = nullptr;
    ASSERT_TRUE(next.ReadString("x", text));
    EXPECT_STREQ(text, "text");
    // ReadString hands the caller a buffer to free with delete[].
    delete[] text;
}

} // namespace
