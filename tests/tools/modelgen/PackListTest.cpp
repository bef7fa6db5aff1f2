/*
 * Tests the pack list format in both directions: text to packs in file order, and packs to JSON.
 * Faulty texts must throw the same ParseError that model descriptions use, carrying the line and a
 * message.
 */
#include "modelgen/PackList.h"

#include <gtest/gtest.h>

#include <string>

#include "modelgen/ModelSource.h"

namespace modelgen {
namespace {

TEST(PackListTest, ReadsPacksInOrderAndWritesThemAsJson) {
    PackList list = PackList::Parse(
        "# bundled\npack one\nmodel heart vox\nmodel car obj  # last\n\npack two\nmodel cat obj\n");
    ASSERT_EQ(list.packs.size(), 2u);
    ASSERT_EQ(list.packs[0].models.size(), 2u);
    EXPECT_EQ(list.packs[0].models[1].name, "car");
    EXPECT_EQ(list.packs[0].models[1].format, PackList::Format::Obj);
    EXPECT_EQ(list.packs[1].name, "two");
    // The whole string is compared, so spacing, line breaks and the order of keys are part of what
    // is tested. Each source is the model name with its format as the extension.
    EXPECT_EQ(
        list.ToJson(),
        "{\n  \"packs\": [\n"
        "    {\"name\": \"one\", \"models\": [{\"name\": \"heart\", \"source\": \"heart.vox\"}, "
        "{\"name\": \"car\", \"source\": \"car.obj\"}]},\n"
        "    {\"name\": \"two\", \"models\": [{\"name\": \"cat\", \"source\": \"cat.obj\"}]}\n  ]\n}\n");
}

TEST(PackListTest, RejectsFaultyLinesWithTheirNumber) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"model cat obj\n", 1, "must follow a 'pack'"},
        {"pack a\nmodel cat png\n", 2, "expected 'model NAME vox'"},
        {"pack a\nmodel cat obj\nmodel cat vox\n", 3, "listed twice"},
        {"pack A b\n", 1, "expected 'pack NAME'"},
        {"pack a\nmodel cat obj\npack b\n", 3, "pack 'b' has no models"},
        {"pack a\nmodels cat obj\n", 2, "unknown statement 'models'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            PackList::Parse(c.text);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
}  // namespace modelgen
