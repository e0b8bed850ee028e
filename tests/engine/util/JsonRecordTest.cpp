/*
 * Parses JSON into structs whose fields are listed by macro, and writes them back. The records
 * nest structs, vectors, a map and an enum, so one listing exercises the conversions together.
 * Parsing starts from the target's current values: absent or null keys leave them, and a failure
 * leaves the whole target as it was.
 */
#include <gtest/gtest.h>

#include "engine/util/JsonRecord.h"

namespace {
enum class Kind { A = 1, B = 2 };

struct Inner {
    std::string label = "none";
    std::vector<int> values;
    LUMO_RECORD_FIELDS(label, values)
};

// The non-zero defaults let a test tell a field left alone from one reset to zero.
struct Outer {
    int count = 7;
    float ratio = 0.5f;
    bool flag = false;
    std::string name = "default";
    Kind kind = Kind::A;
    Inner inner;
    std::vector<Inner> items;
    std::map<std::string, int> table;
    int64_t big = 0;
    LUMO_RECORD_FIELDS(count, ratio, flag, name, kind, inner, items, table, big)
};

struct External {
    int x = 1;
    std::string y;
};
// This form sits outside the struct, so the type itself needs no change.
LUMO_RECORD_EXTERNAL(External, x, y)
}  // namespace

using Engine::Json::TryParse;

TEST(JsonRecord, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Outer o;
    ASSERT_TRUE(TryParse(R"({"name":"n","unknown":{"deep":[1,2]},"inner":{"values":[3]}})", o));
    EXPECT_EQ(o.count, 7);
    EXPECT_FLOAT_EQ(o.ratio, 0.5f);
    EXPECT_EQ(o.name, "n");
    EXPECT_EQ(o.inner.label, "none");
    EXPECT_EQ(o.inner.values, std::vector<int>{3});
}

TEST(JsonRecord, NullKeepsDefault) {
    Outer o;
    ASSERT_TRUE(TryParse(R"({"name":null,"count":null})", o));
    EXPECT_EQ(o.name, "default");
    EXPECT_EQ(o.count, 7);
}

TEST(JsonRecord, WrongKindFailsAndLeavesTargetUntouched) {
    // Among these, 4294967296 is 2^32 and overflows an int, 1e300 and -3.5e38 lie beyond the float
    // limit of about 3.4e38, and an enum is read as a number, so its name is refused.
    const char* cases[] = {
        R"({"count":"3"})",         R"({"count":1.5})",         R"({"flag":1})",
        R"({"name":5})",            R"({"inner":[]})",          R"({"items":[{"label":3}]})",
        R"({"table":{"a":"x"}})",   R"({"count":4294967296})",  R"([1,2])",
        R"({"count":)",             R"({"ratio":"0.5"})",       R"({"kind":"B"})",
        R"({"ratio":1e300})",       R"({"ratio":-3.5e38})",
    };
    for (const char* text : cases) {
        Outer o;
        // A value other than the default shows whether a failed parse wrote to the target or reset
        // it.
        o.name = "kept";
        std::string error;
        EXPECT_FALSE(TryParse(text, o, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(o.name, "kept") << text;
    }
}

TEST(JsonRecord, RoundTripKeepsDeclarationOrder) {
    Outer o;
    o.count = -3;
    o.kind = Kind::B;
    o.items = {Inner{"a", {1}}, Inner{"b", {}}};
    o.table = {{"k", 2}};
    o.big = 1234567890123LL;
    std::string text = Engine::Json::Serialize(o);
    // Index 1 is right after the opening brace, so count comes first and no space precedes it.
    EXPECT_EQ(text.find("\"count\""), 1u);
    EXPECT_LT(text.find("\"ratio\""), text.find("\"flag\""));
    EXPECT_LT(text.find("\"inner\""), text.find("\"big\""));
    Outer back;
    ASSERT_TRUE(TryParse(text, back));
    EXPECT_EQ(back.count, -3);
    EXPECT_EQ(back.kind, Kind::B);
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[1].label, "b");
    EXPECT_EQ(back.table.at("k"), 2);
    EXPECT_EQ(back.big, 1234567890123LL);
    EXPECT_EQ(Engine::Json::Serialize(back), text);
}

TEST(JsonRecord, ExternalDeclarationAndIntegerForFloat) {
    External e;
    ASSERT_TRUE(TryParse(R"({"x":5,"y":"z"})", e));
    EXPECT_EQ(e.x, 5);
    EXPECT_EQ(e.y, "z");
    Outer o;
    ASSERT_TRUE(TryParse(R"({"ratio":2})", o));
    EXPECT_FLOAT_EQ(o.ratio, 2.0f);
    EXPECT_EQ(Engine::Json::TypeName<Outer>(), "Outer");
}
