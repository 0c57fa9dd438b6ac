// Object descriptions: what the text of a .rdf file says.
#include <gtest/gtest.h>

#include <string>

#include "Render/ObjectDescription.h"
#include "support/LogCapture.h"

namespace {

SPObjectDescription Parse(const std::string& text) {
    return ParseObjectDescription(text.data(), text.size(), "test.rdf");
}

// The text opens with two keys before any section header: "Mesh" becomes the object's value with
// its case kept, and "EffectFile" there belongs to no section, so it never reaches body. The
// header "[BODY]" folds into the same "body" map as "[Body]", and its "effectfile" replaces the
// earlier one.
TEST(ObjectDescription, KeysAndValuesArriveLowerCasedPerSection) {
    const SPObjectDescription d = Parse(
        "Mesh = Car.P3D\n"
        "EffectFile = ignored.fx\n"
        "[Body]\n"
        "EffectFile = Metal.FX\n"
        "TextureFile1 = Paint.TGA\n"
        "// a comment line\n"
        "[wheel]\n"
        "type = 1\n"
        "[BODY]\n"
        "effectfile = chrome.fx\n"
        "shadow = 0\n");
    EXPECT_EQ(d.value, "Car.P3D") << "the first value keeps its case";
    // Exactly two sections, body and wheel: the repeated header merges instead of adding a third,
    // and the keys before the first header make no entry of their own.
    ASSERT_EQ(d.properties.size(), 2u);
    const PropertyMap& body = d.PropertiesOf("body");
    EXPECT_EQ(body.at("effectfile"), "chrome.fx") << "a later section of the same name overrides";
    EXPECT_EQ(body.at("texturefile1"), "paint.tga");
    EXPECT_EQ(body.at("shadow"), "0");
    EXPECT_EQ(d.PropertiesOf("wheel").at("type"), "1");
    // An unknown section name yields an empty map rather than throwing.
    EXPECT_TRUE(d.PropertiesOf("nothing").empty());
}

TEST(ObjectDescription, SpritesLightsEmittersScaleAndSpeedBelongToTheWholeObject) {
    // The first line is an "x = anim;..." list, which is kept whole as the value. The sprite,
    // light, psystem, scale and speed lines inside "[node]" still go to the object-wide fields.
    const SPObjectDescription d = Parse(
        "x = anim;run,First.ani\n"
        "Sprite = Glow,0,0,1,0.5,\n"
        "[node]\n"
        "light = lamp,node,0,1,2,3,1,1,1,0.1,10\n"
        "sprite = spark,0,0,0,1,node\n"
        "scale = 2\n"
        "psystem = smoke,node,0,0,0,0.5,puff\n"
        "speed = 0.5\n"
        "scale = 3\n");
    EXPECT_EQ(d.value, "anim;run,First.ani");
    ASSERT_EQ(d.sprites.size(), 2u);
    // A sprite is stored as its whole lower-cased value text, with the trailing empty parent field
    // and its comma kept.
    EXPECT_EQ(d.sprites[0], "glow,0,0,1,0.5,");
    EXPECT_EQ(d.sprites[1], "spark,0,0,0,1,node");
    EXPECT_EQ(d.lights.size(), 1u);
    EXPECT_EQ(d.emitters.size(), 1u);
    EXPECT_FLOAT_EQ(d.scale, 3.0f) << "the last one wins";
    EXPECT_FLOAT_EQ(d.speed, 0.5f);
    EXPECT_TRUE(d.PropertiesOf("node").empty()) << "object-wide keys stay out of the section";
}

TEST(ObjectDescription, ScaleAndSpeedAreOneWhenAbsentAndEmptyTextGivesNothing) {
    const SPObjectDescription d = Parse("");
    EXPECT_EQ(d.value, "");
    EXPECT_FLOAT_EQ(d.scale, 1.0f);
    EXPECT_FLOAT_EQ(d.speed, 1.0f);
    // A text with no "=" still gives an empty value.
    EXPECT_EQ(Parse("novalue").value, "");
}

TEST(ObjectDescription, AScaleOrSpeedThatIsNotFiniteIsLeftOutWithALogLine) {
    // "1e39" is beyond the float range, so it counts as not finite in the same way as the
    // infinities and nan.
    for (const char* number : {"inf", "-inf", "nan", "1e39", "-1e39"}) {
        SPObjectDescription d;
        const std::string log = testsupport::LogOf(
            [&] { d = Parse(std::string("mesh = a.p3d\nscale = 2\nspeed = ") + number + "\nscale = " + number); });
        EXPECT_FLOAT_EQ(d.speed, 1.0f) << number;
        EXPECT_FLOAT_EQ(d.scale, 2.0f) << number << ": the earlier line stands";
        EXPECT_NE(log.find(std::string("test.rdf: \"speed = ") + number + "\" left out"), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("test.rdf: \"scale = ") + number + "\" left out"), std::string::npos) << log;
    }
    // 3e38 is still below the largest float, so it is kept as it is.
    EXPECT_FLOAT_EQ(Parse("mesh = a.p3d\nspeed = 3e38").speed, 3e38f) << "a large finite speed is a speed";
}

}  // namespace
