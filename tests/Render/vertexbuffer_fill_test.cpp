// FillBlock: where batches land in the ring, what happens when a pair overflows, and what is
// refused.
#include <gtest/gtest.h>

#include "Render/PIVertexBuffer.h"
#include "vertexbuffer_fixture.h"

namespace restest {
namespace {

// Colours are 0xAARRGGBB words as PixelAt returns them; kBlack equals the clear colour of
// BeginDrawing, so a quarter nobody drew reads kBlack.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// Padding objects fill most of a pair: their vertices sit outside the screen.
constexpr int32_t kBigVertices = 40000;

// Each test gets a fresh dynamic ring, already locked on its first pair, so FillBlock can be
// called at once; Draw unlocks it, so a test calls Draw once, after its last FillBlock.
class FillTest : public StreamingTest {
protected:
    // Returning on a fatal base failure leaves the ring uncreated instead of building it on a
    // fixture that did not set up.
    void SetUp() override {
        StreamingTest::SetUp();
        if (HasFatalFailure()) return;
        m_ring = new CPIVertexBuffer;
        ASSERT_TRUE(m_ring->Create(false, 0, 0));
        ASSERT_TRUE(m_ring->Lock(0, 0));
    }

    // A quad in one of the four quarters of the screen: 0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right.
    TPtr<QuadObject> Corner(int quarter, uint32_t colour) {
        // Traced for quarter 3: x = 0 and y = 0, so the quad spans (0, 0) to (1, -1), the
        // bottom-right quarter; even quarters start at the left edge, quarters below 2 at the top.
        const float x = quarter % 2 == 0 ? -1.0f : 0.0f;
        const float y = quarter < 2 ? 1.0f : 0.0f;
        return Quad(x, y, x + 1.0f, y - 1.0f, colour);
    }
    // The quad lies at x 5..6, y 5..4, outside clip space, so its padding vertices use room in the
    // pair but never cover a pixel a test reads.
    TPtr<QuadObject> Big(int32_t vertices = kBigVertices) { return Quad(5.0f, 5.0f, 6.0f, 4.0f, kWhite, vertices, 6); }
    // Reads the centre of a quarter, e.g. quarter 2 samples (-0.5, -0.5), well inside the quad
    // Corner(2) draws.
    uint32_t CornerPixel(int quarter) { return PixelAt(quarter % 2 == 0 ? -0.5f : 0.5f, quarter < 2 ? 0.5f : -0.5f); }

    // Unlocks the ring and draws the batches.
    void Draw(const std::vector<TPtr<CPIVBlock>>& batches) {
        // An ASSERT here only returns from Draw; the test goes on and its pixel checks then fail
        // on the black screen.
        ASSERT_TRUE(m_ring->Unlock());
        BeginDrawing();
        for (const auto& batch : batches) DrawBatch(*batch);
    }

    // Locked from SetUp until Draw.
    TPtr<CPIVertexBuffer> m_ring;
};

// Each corner quad has 4 vertices and 6 indices, so the first batch takes vertices 0..7 and
// indices 0..11 and the second follows at vertex 8 and index 12 in the same pair.
TEST_F(FillTest, BatchesFollowEachOtherInAPairWithAbsoluteIndices) {
    TPtr<CPIVBlock> first = Batch(m_ring, {Corner(0, kRed), Corner(1, kGreen)});
    TPtr<CPIVBlock> second = Batch(m_ring, {Corner(2, kBlue), Corner(3, kWhite)});
    ASSERT_TRUE(m_ring->FillBlock(*first));
    ASSERT_TRUE(m_ring->FillBlock(*second));
    EXPECT_TRUE(first->written);
    EXPECT_EQ(first->firstVertex, 0);
    EXPECT_EQ(first->vertexCount, 8);
    EXPECT_EQ(first->indexCount, 12);
    EXPECT_EQ(second->firstVertex, 8);
    EXPECT_EQ(second->startIndex, 12);
    EXPECT_EQ(second->vertexBuffer, first->vertexBuffer);
    Draw({first, second});
    EXPECT_EQ(CornerPixel(0), kRed);
    EXPECT_EQ(CornerPixel(1), kGreen);
    EXPECT_EQ(CornerPixel(2), kBlue);
    EXPECT_EQ(CornerPixel(3), kWhite);
}

// The first batch uses 40000 + 4 = 40004 of the pair's 65536 vertices, leaving 25532; the second
// needs 4 + 40000 + 4 = 40008, so it moves to pair 1 and starts at vertex 0.
TEST_F(FillTest, ABatchThatDoesNotFitStartsTheNextPairWhole) {
    TPtr<CPIVBlock> first = Batch(m_ring, {Big(), Corner(0, kRed)});
    TPtr<CPIVBlock> second = Batch(m_ring, {Corner(1, kGreen), Big(), Corner(2, kBlue)});
    ASSERT_TRUE(m_ring->FillBlock(*first));
    ASSERT_TRUE(m_ring->FillBlock(*second));
    EXPECT_EQ(first->vertexBuffer, m_ring->GetVertexBuffer(0));
    EXPECT_EQ(second->vertexBuffer, m_ring->GetVertexBuffer(1));
    EXPECT_EQ(second->firstVertex, 0);
    EXPECT_EQ(second->vertexCount, kBigVertices + 8) << "no object lost";
    Draw({first, second});
    EXPECT_EQ(CornerPixel(0), kRed);
    EXPECT_EQ(CornerPixel(1), kGreen);
    EXPECT_EQ(CornerPixel(2), kBlue);
}

// At fill time the grown object makes the second batch 4 + 40000 + 4 = 40008 vertices against
// 25532 left in pair 0, so the whole batch still moves to pair 1.
TEST_F(FillTest, ABatchThatGrowsPastThePairMovesWholeToTheNextPair) {
    TPtr<CPIVBlock> first = Batch(m_ring, {Big(), Corner(0, kRed)});
    TPtr<QuadObject> growing = Corner(2, kBlue);
    TPtr<CPIVBlock> second = Batch(m_ring, {Corner(1, kGreen), growing, Corner(3, kWhite)});
    // The object grew after it was handed over: the totals no longer warn of the overflow.
    growing->SetCounts(kBigVertices, 6);
    ASSERT_TRUE(m_ring->FillBlock(*first));
    ASSERT_TRUE(m_ring->FillBlock(*second));
    EXPECT_EQ(second->vertexBuffer, m_ring->GetVertexBuffer(1));
    EXPECT_EQ(second->firstVertex, 0);
    EXPECT_EQ(second->vertexCount, kBigVertices + 8);
    Draw({first, second});
    EXPECT_EQ(CornerPixel(0), kRed);
    EXPECT_EQ(CornerPixel(1), kGreen);
    EXPECT_EQ(CornerPixel(2), kBlue);
    EXPECT_EQ(CornerPixel(3), kWhite);
}

// The batch needs 4 + 40000 + 40000 + 4 = 80008 vertices, more than a whole pair, so one large
// object is left out while the corners and the other large object stay.
TEST_F(FillTest, WhatOneBatchCannotHoldInAWholePairIsDroppedAlone) {
    TPtr<CPIVBlock> batch = Batch(m_ring, {Corner(0, kRed), Big(), Big(), Corner(3, kWhite)});
    ASSERT_TRUE(m_ring->FillBlock(*batch));
    EXPECT_EQ(batch->vertexBuffer, m_ring->GetVertexBuffer(0)) << "an empty pair gains nothing by moving";
    EXPECT_EQ(batch->vertexCount, 4 + kBigVertices + 4);
    Draw({batch});
    EXPECT_EQ(CornerPixel(0), kRed);
    EXPECT_EQ(CornerPixel(3), kWhite);
}

// 65520 + 16 = 65536 vertices reaches the exclusive pair limit, so the large object is dropped and
// the 16 corner vertices are kept.
TEST_F(FillTest, AnObjectThatWouldCrowdTheOthersOutOfTheirPairIsTheOneDropped) {
    // The large object fits a pair by itself, but the four corners with it do not.
    TPtr<CPIVBlock> batch =
        Batch(m_ring, {Corner(0, kRed), Big(65520), Corner(1, kGreen), Corner(2, kBlue), Corner(3, kWhite)});
    ASSERT_TRUE(m_ring->FillBlock(*batch));
    EXPECT_EQ(batch->vertexCount, 16);
    Draw({batch});
    EXPECT_EQ(CornerPixel(0), kRed);
    EXPECT_EQ(CornerPixel(1), kGreen);
    EXPECT_EQ(CornerPixel(2), kBlue);
    EXPECT_EQ(CornerPixel(3), kWhite);
}

// A pair holds fewer than 65536 vertices and fewer than 262144 indices; a batch over either limit
// keeps nothing, yet FillBlock still returns true.
TEST_F(FillTest, TheLimitsOfAPairAreExclusive) {
    const struct {
        int32_t vertices;
        int32_t indices;
        bool fits;
    } cases[] = {
        {65535, 6, true},
        {65536, 6, false},
        {4, 262143, true},
        {4, 262144, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.indices << " indices");
        TPtr<CPIVBlock> batch = Batch(m_ring, {Quad(5.0f, 5.0f, 6.0f, 4.0f, kWhite, c.vertices, c.indices)});
        ASSERT_TRUE(m_ring->FillBlock(*batch));
        EXPECT_EQ(batch->vertexCount, c.fits ? c.vertices : 0);
        EXPECT_EQ(m_ring->GetUsedIndices(), c.fits ? c.indices : 0);
        // Unlocking and locking again gives each case the next pair, empty, so no case sees the
        // indices of the one before.
        ASSERT_TRUE(m_ring->Unlock());
        ASSERT_TRUE(m_ring->Lock(0, 0));
    }
}

// Each batch needs 40004 vertices, so no pair holds two: batches take pairs 0, 1 and 2; the fourth
// is not wrapped round to pair 0, whose batch is still to be drawn, so it stays in pair 2 and
// keeps only its 4-vertex corner.
TEST_F(FillTest, TheRingNeverComesRoundToAPairThisFrameStillDraws) {
    std::vector<TPtr<CPIVBlock>> batches;
    const uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) {
        batches.push_back(Batch(m_ring, {Big(), Corner(i, colours[i])}));
        ASSERT_TRUE(m_ring->FillBlock(*batches.back()));
    }
    EXPECT_EQ(batches[0]->vertexBuffer, m_ring->GetVertexBuffer(0));
    EXPECT_EQ(batches[1]->vertexBuffer, m_ring->GetVertexBuffer(1));
    EXPECT_EQ(batches[2]->vertexBuffer, m_ring->GetVertexBuffer(2));
    EXPECT_EQ(batches[3]->vertexBuffer, m_ring->GetVertexBuffer(2)) << "the last pair takes what it can";
    EXPECT_EQ(batches[3]->vertexCount, 4);
    Draw(batches);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CornerPixel(i), colours[i]) << "quarter " << i;
}

// The bad quad's first index is base + 4, one past its own vertices, so the quad is refused; the
// batch keeps the two good corners, 8 vertices and 12 indices, and quarter 1 keeps the clear
// colour.
TEST_F(FillTest, AnObjectWritingIndicesOutsideItsVerticesIsDropped) {
    TPtr<QuadObject> bad = Corner(1, kGreen);
    bad->WriteIndexPastTheEnd();
    TPtr<CPIVBlock> batch = Batch(m_ring, {Corner(0, kRed), bad, Corner(3, kWhite)});
    ASSERT_TRUE(m_ring->FillBlock(*batch));
    EXPECT_EQ(batch->vertexCount, 8);
    EXPECT_EQ(batch->indexCount, 12);
    Draw({batch});
    EXPECT_EQ(CornerPixel(0), kRed);
    EXPECT_EQ(CornerPixel(1), kBlack);
    EXPECT_EQ(CornerPixel(3), kWhite);
}

}  // namespace
}  // namespace restest
