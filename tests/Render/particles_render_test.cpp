// Particle and spot render objects: colours over a life, texture frames, what a frame writes,
// spots leaving the square around the camera, the pending emission at half life, and Clear.
#include <cmath>
#include <vector>

#include "Render/PGameObject.h"
#include "Render/PParticle.h"
#include "Render/PSpotRenderObject.h"
#include "Render/ViewCamera.h"
#include "particles_fixture.h"

namespace {

// Colours pack alpha in the top byte, then red, green and blue.
uint32_t Alpha(uint32_t c) { return c >> 24; }
uint32_t Red(uint32_t c) { return c >> 16 & 0xFF; }
uint32_t Green(uint32_t c) { return c >> 8 & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }

// Age 1 of a life of 2 lies halfway between the keys, whose values run alpha, red, green, blue,
// size. Alpha, green and blue each fall from 1 to 0.5 and come out as 127, red stays 255, and the
// half size moves from 0.5 to 1.25.
TEST(ParticleColourTest, TwoKeysAtHalfLifeMeetHalfway) {
    const std::vector<SPColourKey> keys = {{1, 1, 1, 1, 0.5f}, {0, 1, 0, 0, 2.0f}};
    float h = 0.0f;
    // h is an output: it receives the keyed half size at that age.
    const uint32_t c = KeyedColour(keys, 1.0f, 2.0f, h);
    EXPECT_EQ(Alpha(c), 127u);
    EXPECT_EQ(Red(c), 255u);
    EXPECT_EQ(Green(c), 127u);
    EXPECT_EQ(Blue(c), 127u);
    EXPECT_FLOAT_EQ(h, 1.25f);
}

// With three keys, age 1.5 of a life of 3 lands on the middle key, and ages outside 0 to the life
// take the first or last key. One key holds for the whole life, a life of 0 gives the last key,
// and components above 1 or below 0 end up as 255 and 0.
TEST(ParticleColourTest, KeyedColoursStaySoundAtTheEdges) {
    struct Case {
        const char* what;
        std::vector<SPColourKey> keys;
        float age, life;
        uint32_t colour;
        float halfSize;
    };
    const std::vector<SPColourKey> three = {{1, 1, 0, 0, 1}, {1, 0, 1, 0, 2}, {1, 0, 0, 1, 3}};
    const Case cases[] = {
        {"before the start: the first key", three, -1.0f, 3.0f, 0xFFFF0000u, 1.0f},
        {"past the end: the last key", three, 4.0f, 3.0f, 0xFF0000FFu, 3.0f},
        {"the middle key at its point", three, 1.5f, 3.0f, 0xFF00FF00u, 2.0f},
        {"a single key holds for the whole life", {{0.5f, 0, 1, 0, 4}}, 1.0f, 3.0f, 0x7F00FF00u, 4.0f},
        {"a life of 0 shows the last key", three, 0.0f, 0.0f, 0xFF0000FFu, 3.0f},
        {"values past 1 saturate instead of wrapping",
         {{1.5f, 2, 1.01f, -1, 1}, {1.5f, 2, 1.01f, -1, 1}},
         1.0f,
         2.0f,
         0xFFFFFF00u,
         1.0f},
    };
    for (const Case& c : cases) {
        // h starts at -7, so each case shows that it was written.
        float h = -7.0f;
        EXPECT_EQ(KeyedColour(c.keys, c.age, c.life, h), c.colour) << c.what;
        EXPECT_FLOAT_EQ(h, c.halfSize) << c.what;
    }
}

// The arguments are age, life, a fade flag and a darkened flag. Fading takes alpha from 255 at
// birth through 0x80 at half life down to 0, darkening turns the RGB to 0x80 grey, and a life of 0
// with both flags set gives all zero.
TEST(ParticleColourTest, UnkeyedParticlesFadeFromFullAlphaToNoneWithoutWrapping) {
    EXPECT_EQ(LifeColour(0.0f, 2.0f, true, false), 0xFFFFFFFFu) << "at birth: full, not 256 wrapped to 0";
    EXPECT_EQ(LifeColour(1.0f, 2.0f, true, false), 0x80FFFFFFu);
    EXPECT_EQ(LifeColour(2.0f, 2.0f, true, false), 0x00FFFFFFu);
    EXPECT_EQ(LifeColour(1.0f, 2.0f, false, false), 0xFFFFFFFFu);
    EXPECT_EQ(LifeColour(1.0f, 2.0f, false, true), 0xFF808080u) << "darkened grey";
    EXPECT_EQ(LifeColour(0.0f, 0.0f, true, true), 0x00000000u) << "a life of 0";
    EXPECT_EQ(LifeColour(0.0f, 0.0f, false, false), 0xFFFFFFFFu);
}

// The arguments are age, life and a fade flag. Up to 60% of its life a fading spot is white. Past
// that point its RGB is black and its alpha falls over the remaining 40%, so at 0.75 it is 256 ×
// 0.25 / 0.4 = 160, 0xA0. With a life of 0, age 0 is white and a later age clear.
TEST(ParticleColourTest, SpotsFadeOverTheLastFortyPercentWithoutWrapping) {
    EXPECT_EQ(SpotColour(0.6f, 1.0f, true), 0xFFFFFFFFu);
    EXPECT_EQ(SpotColour(0.6001f, 1.0f, true), 0xFF000000u) << "256 × 0.4 × 2.5 saturates at 255";
    EXPECT_EQ(SpotColour(0.75f, 1.0f, true), 0xA0000000u);
    EXPECT_EQ(SpotColour(1.0f, 1.0f, true), 0u);
    EXPECT_EQ(SpotColour(0.9f, 1.0f, false), 0xFFFFFFFFu);
    EXPECT_EQ(SpotColour(0.0f, 0.0f, true), 0xFFFFFFFFu);
    EXPECT_EQ(SpotColour(0.1f, 0.0f, true), 0u);
}

// A 4 by 2 grid over a life of 2 gives 8 frames of 0.25 s each. Age 0.25 f + 0.1 falls inside
// frame f, which is column f % 4 and row f / 4, so corner 0 has u = 0.25 × column and v = 0.5 ×
// row, and corner 2 has the next column and row.
TEST_F(ParticlesTest, FourByTwoFramesPlayRowByRowOverTwoSeconds) {
    TPtr<CPParticleRenderObject> effect(new CPParticleRenderObject);
    effect->SetFrames(4, 2, 1);
    SPParticle particle;
    particle.life = 2.0f;
    particle.size = 1.0f;
    effect->AddParticle(std::move(particle));
    std::vector<SPVertex> vertices(4);
    std::vector<uint16_t> indices(6);
    for (int frame = 0; frame < 8; ++frame) {
        // GetParticles gives only const access, so the age is set through a cast in order to pick
        // each frame directly.
        const_cast<SPParticle&>(effect->GetParticles()[0]).age = 0.25f * static_cast<float>(frame) + 0.1f;
        effect->WriteGeometry(vertices.data(), indices.data(), 0);
        EXPECT_FLOAT_EQ(vertices[0].tex0.x, 0.25f * static_cast<float>(frame % 4)) << frame;
        EXPECT_FLOAT_EQ(vertices[0].tex0.y, 0.5f * static_cast<float>(frame / 4)) << frame;
        EXPECT_FLOAT_EQ(vertices[2].tex0.x, 0.25f * static_cast<float>(frame % 4 + 1)) << frame;
        EXPECT_FLOAT_EQ(vertices[2].tex0.y, 0.5f * static_cast<float>(frame / 4 + 1)) << frame;
    }
}

// Under the identity view the quad spans x and y around (5, 6) at z 7. Its corners run
// anticlockwise from the bottom left, with texture corners (0,0), (1,0), (1,1) and (0,1).
TEST_F(ParticlesTest, AQuadFacesTheCameraAndAPlainTextureIsWhole) {
    SetViewCamera(nullptr);  // the default camera: the identity view, quads in the x-y plane
    TPtr<CPParticleRenderObject> effect(new CPParticleRenderObject);
    effect->SetFrames(1, 1, 1);
    SPParticle particle;
    particle.position = {5, 6, 7};
    particle.size = 0.5f;
    particle.growth = 1.0f;
    particle.age = 0.25f;
    particle.life = 1.0f;
    effect->AddParticle(std::move(particle));
    // A default particle still writes a quad, which gives the 8 vertices and 12 indices.
    effect->AddParticle(SPParticle{});
    ASSERT_EQ(effect->GetVertexCount(), 8);
    ASSERT_EQ(effect->GetIndexCount(), 12);
    std::vector<SPVertex> vertices(8);
    std::vector<uint16_t> indices(12);
    // The base index 10 offsets every index. Each quad gives base, base+2, base+1 and base,
    // base+3, base+2, and the second quad starts at 14.
    effect->WriteGeometry(vertices.data(), indices.data(), 10);
    const float h = 0.75f;  // size + growth × age
    const float expected[4][4] = {
        {5 - h, 6 - h, 0, 0}, {5 + h, 6 - h, 1, 0}, {5 + h, 6 + h, 1, 1}, {5 - h, 6 + h, 0, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(vertices[c].position.x, expected[c][0]) << c;
        EXPECT_FLOAT_EQ(vertices[c].position.y, expected[c][1]) << c;
        EXPECT_FLOAT_EQ(vertices[c].position.z, 7.0f) << c;
        EXPECT_FLOAT_EQ(vertices[c].tex0.x, expected[c][2]) << c;
        EXPECT_FLOAT_EQ(vertices[c].tex0.y, expected[c][3]) << c;
    }
    EXPECT_EQ(indices, (std::vector<uint16_t>{10, 12, 11, 10, 13, 12, 14, 16, 15, 14, 17, 16}));
}

// Spots at x 0, 159 and 161 probe the edge of the square. A spot's velocity x chooses its texture
// frame, so 9 on a 4-frame grid is held at frame 3, spanning u 0.75 to 1.
TEST_F(ParticlesTest, SpotsLieFlatAndLeaveBeyondTheSquareAroundTheEye) {
    SetViewCamera(nullptr);  // eye at the origin
    TPtr<CPSpotRenderObject> spots(new CPSpotRenderObject);
    spots->SetFrames(4, 1, 1);
    const float xs[] = {0.0f, 159.0f, 161.0f};
    for (float x : xs) {
        SPParticle spot;
        spot.position = {x, 0.0f, 42.0f};
        spot.velocity = {9.0f, 0.0f, 0.0f};  // a frame past the last: held at the last
        spot.size = 1.0f;
        spot.life = 100.0f;
        spots->AddSpot(std::move(spot));
    }
    ASSERT_EQ(spots->GetQuads().size(), 3u);
    const auto& quad = spots->GetQuads()[0];
    EXPECT_FLOAT_EQ(quad[0].position.z, 0.5f);
    EXPECT_FLOAT_EQ(quad[2].position.x, 1.0f);
    EXPECT_FLOAT_EQ(quad[0].tex0.x, 0.75f);
    EXPECT_FLOAT_EQ(quad[2].tex0.x, 1.0f);

    // One update of 0.1 s drops the spot at 161 and keeps the one at 159, so the square's edge
    // lies between them. The survivor's corner at 158 is its x less its size of 1.
    spots->Update(0.1f);
    ASSERT_EQ(spots->ParticleCount(), 2) << "the spot 161 units east is gone at once";
    EXPECT_EQ(spots->GetQuads().size(), 2u);
    EXPECT_FLOAT_EQ(spots->GetParticles()[1].position.x, 159.0f);
    EXPECT_FLOAT_EQ(spots->GetQuads()[1][0].position.x, 158.0f) << "the quads follow their spots";
    std::vector<SPVertex> vertices(8);
    std::vector<uint16_t> indices(12);
    // Spot quads wind 0, 1, 2 and 0, 2, 3, the reverse of particle quads. With a life of 100, the
    // spots are still white at this age.
    spots->WriteGeometry(vertices.data(), indices.data(), 0);
    EXPECT_EQ(vertices[5].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

// A template joins the live list with its first particle and is listed once however many particles
// follow. After the third frame, at age 0.9, its particles are gone and it is inactive.
TEST_F(ParticlesTest, ATemplateIsLiveFromItsFirstParticleUntilItsLastDies) {
    ASSERT_TRUE(StartManager("puff a.tga x.fx 1 1 1 0 0\nother a.tga x.fx 1 1 1 0 0\n", "", "", "x;1;1;1\n"));
    EXPECT_TRUE(Manager().GetLiveEffects().empty());
    Manager().SpawnEffect(Request("nothing", 1.0f));
    EXPECT_TRUE(Manager().GetLiveEffects().empty()) << "an unknown name is ignored";
    Manager().SpawnEffect(Request("puff", 0.5f));
    Manager().SpawnEffect(Request("puff", 0.5f));
    ASSERT_EQ(Manager().GetLiveEffects().size(), 1u);
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(Manager().GetLiveEffects().size(), 1u) << "age 0.6 is found past the life at the next pass";
    Frame(0.3f);
    EXPECT_TRUE(Manager().GetLiveEffects().empty());
    EXPECT_FALSE(Manager().GetEffect("puff")->IsActive());
}

TEST_F(ParticlesTest, AParticleEmitsItsNextRecordOnceWhenPastHalfItsLife) {
    ASSERT_TRUE(StartManager("puff a.tga x.fx 1 1 1 0 0\nember a.tga x.fx 1 1 1 0 0\n", "", "", "x;1;1;1\n"));
    // The puff lives 2 s and carries one next record, the ember, which is placed 10 along z from
    // wherever the puff is when it emits.
    CPParticleSpawnInfo info = Request("puff", 2.0f, {1, 2, 3});
    info.velocity = {1, 0, 0};
    info.next = std::make_unique<CPParticleSpawnInfo>(Request("ember", 5.0f, {0, 0, 10}));
    Manager().SpawnEffect(info);
    const TPtr<CPParticleRenderObject> ember = Manager().GetEffect("ember");
    for (int i = 0; i < 5; ++i) Frame(0.25f);  // age 1.0 after the fifth frame: not yet past half
    EXPECT_EQ(ember->ParticleCount(), 0);
    Frame(0.25f);
    ASSERT_EQ(ember->ParticleCount(), 1);
    const SPParticle& emitted = ember->GetParticles()[0];
    EXPECT_FLOAT_EQ(emitted.position.x, 2.5f) << "the particle's position (1 + 6 × 0.25) plus the record's";
    EXPECT_FLOAT_EQ(emitted.position.z, 13.0f);
    // The emitted ember joins the live list beside the puff, which makes 2 entries.
    EXPECT_EQ(Manager().GetLiveEffects().size(), 2u);
    Frame(0.25f);
    EXPECT_EQ(ember->ParticleCount(), 1) << "emitted once";
}

// What the callback of the test below saw, one record per call.
struct SeenParticle {
    // The callback's first argument, which is the object given as the request's user.
    IPMMObject* owner;
    PVector3 previous;
    PVector3 position;
    float size;
    float age;
};
// Shared by the callback tests below, so each test clears it after starting the manager.
std::vector<SeenParticle> g_seen;
// Ends its particle at the second call.
void EndAtSecondCall(IPMMObject* owner, SPParticle& particle) {
    // Records the particle as the callback sees it, and at the second call sets an age far past
    // its life.
    g_seen.push_back({owner, particle.previousPosition, particle.position, particle.size, particle.age});
    if (g_seen.size() == 2) particle.age = 1000.0f;
}

// The callback runs after each move. Starting at x 1 with speed 4, a frame of 0.25 s brings the
// particle to 2 with a previous position of 1, and its size grows from 1 by 2 × 0.25 to 1.5.
TEST_F(ParticlesTest, TheCallbackSeesItsOwnerAndTheParticlesMoveAndMayEndIt) {
    ASSERT_TRUE(StartManager("puff a.tga x.fx 1 1 1 0 0\n", "", "", "x;1;1;1\n"));
    g_seen.clear();
    TPtr<CPGameObject> owner(new CPGameObject("owner"));
    CPParticleSpawnInfo info = Request("puff", 0.9f, {1, 0, 0});
    info.velocity = {4, 0, 0};
    info.growth = 2.0f;
    info.callback = EndAtSecondCall;
    // The owner set as user reaches the callback as its IPMMObject pointer.
    info.user = owner;
    Manager().SpawnEffect(info);
    Frame(0.25f);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].owner, owner.Get());
    EXPECT_EQ(g_seen[0].previous.x, 1.0f);
    EXPECT_EQ(g_seen[0].position.x, 2.0f);
    EXPECT_EQ(g_seen[0].size, 1.5f);
    EXPECT_EQ(g_seen[0].age, 0.25f);
    Frame(0.25f);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].previous.x, 2.0f);
    EXPECT_EQ(g_seen[1].position.x, 3.0f);
    Frame(0.25f);
    EXPECT_EQ(g_seen.size(), 2u) << "the age set past the life ends the particle at the next update";
    EXPECT_TRUE(Manager().GetLiveEffects().empty());
}

TEST_F(ParticlesTest, TheCallbackIsNotCalledOnceTheAgeHasPassedTheLife) {
    ASSERT_TRUE(StartManager("puff a.tga x.fx 1 1 1 0 0\n", "", "", "x;1;1;1\n"));
    g_seen.clear();
    CPParticleSpawnInfo info = Request("puff", 0.6f);
    // A lambda that captures nothing serves as the callback and records only the age.
    info.callback = [](IPMMObject*, SPParticle& particle) { g_seen.push_back({nullptr, {}, {}, 0.0f, particle.age}); };
    Manager().SpawnEffect(info);
    for (int i = 0; i < 4; ++i) Frame(0.25f);
    ASSERT_EQ(g_seen.size(), 2u) << "ages 0.25 and 0.5; 0.75 is past the life of 0.6";
}

// One record per emitter name of a line: a line of many names makes a long chain.
TEST_F(ParticlesTest, AVeryLongChainOfRecordsIsCopiedAndFreedWithoutDeepRecursion) {
    ASSERT_TRUE(StartManager("puff a.tga x.fx 1 1 1 0 0\n", "", "", "x;1;1;1\n"));
    constexpr int kRecords = 100000;
    CPParticleSpawnInfo info = Request("puff", 1.0f);
    CPParticleSpawnInfo* tail = &info;
    // Each record is owned by the one before it through next, and tail walks to the newest record
    // so the chain is built without recursion.
    for (int i = 0; i < kRecords; ++i) {
        tail->next = std::make_unique<CPParticleSpawnInfo>(Request("puff", 1.0f, {0, 0, 1}));
        tail = tail->next.get();
    }
    // The copy must reproduce every record, which the walk over the copy counts.
    const CPParticleSpawnInfo copy = info;
    int length = 0;
    for (const CPParticleSpawnInfo* record = copy.next.get(); record; record = record->next.get()) ++length;
    EXPECT_EQ(length, kRecords);
    // The long chain is then spawned, run for one frame and cleared.
    Manager().SpawnEffect(info);
    Frame(0.1f);
    Manager().Clear();
}

// Clear empties the live list and the geometry of both templates, leaving them inactive and the
// spot template without quads. The templates themselves stay, so a later spawn still works.
TEST_F(ParticlesTest, ClearLeavesNothingToDrawAndKeepsTheTemplates) {
    ASSERT_TRUE(StartManager("puff a.tga x.fx 1 1 1 0 0\n", "mark a.tga x.fx 1 1 1 0 0\n", "", "x;1;1;1\n"));
    Manager().SpawnEffect(Request("puff", 5.0f));
    Manager().SpawnEffect(Request("mark", 5.0f));
    Frame(0.1f);
    Manager().Clear();
    EXPECT_TRUE(Manager().GetLiveEffects().empty());
    for (const char* name : {"puff", "mark"}) {
        EXPECT_EQ(Manager().GetEffect(name)->GetVertexCount(), 0) << name;
        EXPECT_FALSE(Manager().GetEffect(name)->IsActive()) << name;
    }
    EXPECT_EQ(dynamic_cast<CPSpotRenderObject&>(*Manager().GetEffect("mark")).GetQuads().size(), 0u);
    Manager().SpawnEffect(Request("puff", 5.0f));
    EXPECT_EQ(Manager().GetLiveEffects().size(), 1u) << "still usable";
}

// Both particle kinds report the size of a plain render object, and the spot object reports the
// base class name.
TEST_F(ParticlesTest, RenderObjectsReportTheSizeOfARenderObject) {
    TPtr<CPParticleRenderObject> effect(new CPParticleRenderObject);
    TPtr<CPSpotRenderObject> spot(new CPSpotRenderObject);
    TPtr<CPRenderObject> mesh(new CPRenderObject(nullptr));
    EXPECT_EQ(effect->GetSize(), mesh->GetSize());
    EXPECT_EQ(spot->GetSize(), mesh->GetSize());
    EXPECT_EQ(spot->GetClassName(), "CPRenderObject");
}

}  // namespace
