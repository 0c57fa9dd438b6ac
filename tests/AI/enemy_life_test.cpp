// An enemy's life: its spawn from the prototype, the hits it takes (walkers are never pushed),
// its payment and death events, the corpse's timing, and leaving play by every road with its
// counts lowered exactly once.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Render/PRayQuery.h"
#include "physics/PhysicsConversions.h"
#include "physics/engine/PhysicsRigidBody.h"
#include "enemy_fixture.h"

namespace {

using Commands = std::vector<std::string>;

// The walker's row in ai.dat starts with 10, and the health factor 1.5 turns it into the expected
// 15 for both health and maxHealth. The spawn at (3, 4) stands the model at z = 1.
TEST_F(EnemyTest, ASpawnCopiesThePrototypeWithScaledHealthAndTallerBounds) {
    m_gameData->enemyHealthFactor = 1.5f;
    AI_Entity* walker = Spawn("walker", 3.0f, 4.0f);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->health, 15.0f);
    EXPECT_EQ(walker->maxHealth, 15.0f);
    EXPECT_EQ(walker->Vehicle()->MaxSpeed(), 4.0f);
    EXPECT_EQ(walker->Vehicle()->MaxForce(), 4.0f);
    const CPGameObject& model = *walker->Model();
    EXPECT_EQ(model.GetPosition(), (PVector3{3.0f, 4.0f, 1.0f}));
    EXPECT_EQ(model.GetEntity(), walker);
    EXPECT_NE(walker->Model(), m_ai->FindPrototype("walker")->Model()) << "each enemy has its own copy";
    EXPECT_EQ(&walker->Type(), &m_ai->EnemyTypes().at("walker")) << "the kind's definition is shared, not copied";
    EXPECT_EQ(m_level->Queries().Enemies().back(), walker->Model());
    EXPECT_TRUE(m_ai->IsEnemy(walker));
    EXPECT_FALSE(m_ai->IsEnemy(m_ai->FindPrototype("walker")));
    EXPECT_EQ(m_ai->LiveCount("walker"), 1);
    EXPECT_EQ(m_ai->WalkerCount(), 1);

    // The modelled box is 1 high; segment tests find it up to four times that around its middle.
    for (const auto& [height, hits] : {std::pair{1.9f, true}, {-1.9f, true}, {2.1f, false}}) {
        SPRayQuery query;
        query.origin = {0.0f, 4.0f, 1.0f + height};
        query.direction = {1.0f, 0.0f, 0.0f};
        query.distance = 5.0f;
        EXPECT_EQ(walker->Model()->RayHit(query), hits) << height;
    }
}

// The three names cover three cases. "nobody" has no row in ai.dat. "ghost" has a row, but SetUp
// gives it no model. The empty name matches neither.
TEST_F(EnemyTest, KindsWithoutAPrototypeOrAModelSpawnNothing) {
    const size_t prototypes = m_ai->GetPrototypes().size();
    for (const char* kind : {"nobody", "ghost", ""}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(m_ai->AddEnemy(kind, 0.0f, 0.0f));
        EXPECT_TRUE(m_ai->Manager().Entities().empty());
        EXPECT_EQ(m_ai->LiveCount(kind), 0);
        EXPECT_TRUE(m_level->Queries().Enemies().empty());
    }
    // The lookups by failed names must not create prototypes as a side effect, so the count taken
    // before the loop must still hold.
    EXPECT_EQ(m_ai->GetPrototypes().size(), prototypes) << "looking kinds up adds no prototype";
    EXPECT_EQ(m_ai->WalkerCount(), 0);
}

TEST_F(EnemyTest, HitsHurtByTheirKindSilenceAndRamming) {
    struct Case {
        const char* what;
        const char* kind;
        float health, amount;
        bool fromSource, silent, ram;
        float healthAfter;
        size_t gore;
    };
    // A ram counts twice only when it would kill: 5 − 2 × 6 = −7. At health 6 an amount of 6 is
    // not enough, so nothing happens. Silent hits leave walkers (blood) untouched but still hurt
    // and spray gore on scavs (oil).
    const Case cases[] = {
        {"silent hit on blood", "walker", 100, 50, false, true, false, 100, 0},
        {"silent hit on oil", "scav", 100, 50, false, true, false, 50, 1},
        {"hit with a source: no gore", "walker", 100, 30, true, false, false, 70, 0},
        {"plain hit", "walker", 100, 30, false, false, false, 70, 1},
        {"ram on a weak enemy counts twice", "walker", 5, 6, false, false, true, -7, 1},
        {"ram on a stronger enemy does nothing", "walker", 6, 6, false, false, true, 6, 0},
        {"silent ram on blood counts once", "walker", 5, 3, false, true, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AI_Entity* enemy = Spawn(c.kind, 10.0f, 10.0f);
        ASSERT_NE(enemy, nullptr);
        const std::string gore = enemy->Type().goreName;
        // The weapons are not cleared between cases, so gore from earlier cases is still live, and
        // only the increase is compared.
        const size_t goreBefore = LiveEffects(gore);
        enemy->health = c.health;
        enemy->OnDamage({10, 10, 1}, {1, 0, 0}, c.amount,
                        {.fromSource = c.fromSource, .silent = c.silent, .ram = c.ram});
        EXPECT_EQ(enemy->health, c.healthAfter);
        EXPECT_EQ(LiveEffects(gore) - goreBefore, c.gore);
    }
}

TEST_F(EnemyTest, PlayerShotsAndBlastsHurtWalkersWithoutPushingThemAndPushOtherKinds) {
    static constexpr char kShots[] =
        "tracer trasser player;100;5;0.1;t;e;22;x;10;-1;none\n"
        "bolt s_plazma player;100;4;0.5;t;e;22;0;0;0;0;0;x;none\n"
        "blast s_explosion f;;g;1;2;3;4;2;16;4;0;0.5;1;1,1,1;b;0;c;0;m;none\n";
    m_weapons->LoadDefinitions(kShots, static_cast<int32_t>(sizeof(kShots) - 1));
    // A factor of 100 raises the health of both kinds high enough that no shot in the loop kills,
    // so the push can still be measured on a living body.
    m_gameData->enemyHealthFactor = 100.0f;  // every hit leaves them alive
    struct Case {
        const char* shot;
        float from;  // how far before the enemy along x the shot starts
        const char* kind;
        bool pushed;
    };
    const Case cases[] = {
        {"tracer", 4.0f, "walker", false}, {"tracer", 4.0f, "scav", true},   {"bolt", 3.0f, "walker", false},
        {"bolt", 3.0f, "scav", true},      {"blast", 3.0f, "walker", false}, {"blast", 3.0f, "scav", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shot << " at a " << c.kind);
        AI_Entity* enemy = Spawn(c.kind, 10.0f, 10.0f);
        ASSERT_NE(enemy, nullptr);
        const PVector3 at = enemy->Model()->GetPosition();
        // The shot starts `from` units before the enemy on the x axis and flies along +x, so it
        // meets the model within the three updates below.
        m_weapons->Spawn(c.shot, at - PVector3{c.from, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -1.0f, nullptr, nullptr, false);
        for (int frame = 0; frame < 3; ++frame) {
            g_frameDelta = 0.01f;
            m_weapons->Update();
        }
        EXPECT_LT(enemy->health, enemy->maxHealth);
        const PVector3 velocity = FromPhysics(PhysicDataOf(*enemy->Model())->rigidBody->GetVelocity());
        // A push shows as an x velocity above 1. Walkers must stay below it whatever the weapon.
        EXPECT_EQ(velocity.x > 1.0f, c.pushed) << velocity.x;
        // Stopping the level, clearing the weapons and starting again gives each case a fresh
        // enemy with no leftover shots.
        m_ai->StopLevel();
        m_weapons->Clear();
        m_ai->Start();
    }
}

// Three hits of 40 kill the walker. The reward of 25 matches the number near the end of the
// walker's row, as 40 and 10 do for scav and bomber in the leaving test.
TEST_F(EnemyTest, AKillPaysOnceAndTellsTheScriptsOnce) {
    m_gameData->money = 100.0f;
    AI_Entity* walker = Spawn("walker", 10.0f, 20.0f);
    ASSERT_NE(walker, nullptr);
    // Reading the level script's commands here drains what it has recorded so far, so only the
    // kill's event is compared below.
    m_scripts.Commands("levelscript");
    for (int hit = 0; hit < 3; ++hit) walker->OnDamage({10, 20, 1}, {0, 1, 0}, 40.0f, {.fromSource = true});
    EXPECT_EQ(m_gameData->money, 125.0f);
    EXPECT_EQ(m_gameData->score, 25);
    EXPECT_EQ(m_scripts.Commands("gamemenu"), Commands{"change_money(125.000000)"});
    EXPECT_EQ(m_scripts.Commands("levelscript"), Commands{"enemy_death(walker,10.000000,20.000000,1.000000)"});
    EXPECT_EQ(walker->CurrentStateId(), AI_Entity::kDeath);
    EXPECT_EQ(m_ai->LiveCount("walker"), 0);
    EXPECT_EQ(m_ai->WalkerCount(), 0);
}

// At INT32_MAX, adding the walker's 25 would overflow, so the score must stay at its top.
TEST_F(EnemyTest, AKillAtTheHighestScoreKeepsIt) {
    m_gameData->score = INT32_MAX;
    AI_Entity* walker = Spawn("walker", 10.0f, 20.0f);
    ASSERT_NE(walker, nullptr);
    for (int hit = 0; hit < 3; ++hit) walker->OnDamage({10, 20, 1}, {0, 1, 0}, 40.0f, {.fromSource = true});
    ASSERT_EQ(walker->CurrentStateId(), AI_Entity::kDeath);
    EXPECT_EQ(m_gameData->score, INT32_MAX) << "the score holds at its top instead of wrapping round";
}

// With gibOnDeath set, a walker's killing hit leaves between 5 and 9 pieces of gib1 or gib2. A
// scav, whose gore is oil, leaves none.
TEST_F(EnemyTest, ARocketKilledBloodyEnemyBurstsIntoDebrisAndAnOilyOneDoesNot) {
    for (const auto& [kind, bursts] : {std::pair{"walker", true}, {"scav", false}}) {
        SCOPED_TRACE(kind);
        AI_Entity* enemy = Spawn(kind, 10.0f, 10.0f);
        ASSERT_NE(enemy, nullptr);
        enemy->gibOnDeath = true;
        const size_t before = LiveEffects("gib1") + LiveEffects("gib2");
        enemy->OnDamage({10, 10, 1}, {0, 1, 0}, 1000.0f, {.fromSource = true});
        const size_t pieces = LiveEffects("gib1") + LiveEffects("gib2") - before;
        if (bursts) {
            EXPECT_GE(pieces, 5u);
            EXPECT_LE(pieces, 9u);
        } else {
            EXPECT_EQ(pieces, 0u);
        }
    }
}

// Each case removes the enemy by another path, then runs frames until the manager is empty. Every
// count must then be zero, with exactly the listed events and money.
TEST_F(EnemyTest, EveryEnemyLeavesPlayLoweringItsCountsExactlyOnce) {
    struct Case {
        const char* what;
        const char* kind;
        std::function<void(EnemyTest&, AI_Entity&)> leave;
        Commands events;
        float money;
    };
    const Case cases[] = {
        {"killed",
         "walker",
         [](EnemyTest&, AI_Entity& e) {
             e.OnDamage({0, 0, 0}, {0, 1, 0}, 1000.0f, {.fromSource = true});
         },
         {"enemy_death(walker,10.000000,10.000000,1.000000)"},
         25.0f},
        {"dropped below the ground",
         "walker",
         [](EnemyTest&, AI_Entity& e) {
             // At z = −1 the model is below the ground slab, whose top is at z = 0.
             e.Model()->SetPosition({10.0f, 10.0f, -1.0f});
         },
         {"enemy_invisible(walker)"},
         0.0f},
        {"given up far from the car",
         "scav",
         [this](EnemyTest&, AI_Entity& e) { OwnKind(e).loseRange = 5.0f; },
         {"enemy_invisible(scav)"},
         0.0f},
        {"killed",
         "scav",
         [](EnemyTest&, AI_Entity& e) {
             // The scav's reward of 40 comes from the same kill path as the walker's 25.
             e.OnDamage({0, 0, 0}, {0, 1, 0}, 1000.0f, {.fromSource = true});
         },
         {"enemy_death(scav,10.000000,10.000000,1.000000)"},
         40.0f},
        {"blown up by its own weak blast: no kill of the player's",
         "bomber",
         [](EnemyTest&, AI_Entity& e) {
             // The bomber's melee is an explosion. With 1000 health it survives its own blast, so
             // it leaves play without a kill, an event or money.
             e.health = 1000.0f;
             e.SetAnimation("melee1", true, true, 5, -1);
             e.OnAnimationReport(5.0f);
         },
         {},
         0.0f},
        {"blown up, then killed by a hit",
         "bomber",
         [](EnemyTest&, AI_Entity& e) {
             e.SetAnimation("melee1", true, true, 5, -1);
             e.OnAnimationReport(5.0f);
             e.OnDamage({0, 0, 0}, {0, 1, 0}, 1000.0f, {.fromSource = true});
         },
         {"enemy_death(bomber,10.000000,10.000000,1.000000)"},
         10.0f},
        {"removed when the level stops", "walker", [this](EnemyTest&, AI_Entity&) { m_ai->StopLevel(); }, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_gameData->money = 0.0f;
        AI_Entity* enemy = Spawn(c.kind, 10.0f, 10.0f);
        ASSERT_NE(enemy, nullptr);
        // The first frame lets the enemy make its first decision before the case acts on it. The
        // drain on the next line drops the spawn's script output.
        Frame();  // the first decision
        m_scripts.Commands("levelscript");
        c.leave(*this, *enemy);
        int frames = 0;
        // The bound of 2000 frames stops a case whose enemy never leaves from hanging the test.
        while (!m_ai->Manager().Entities().empty() && frames < 2000) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(m_ai->Manager().Entities().empty());
        EXPECT_TRUE(m_level->Queries().Enemies().empty());
        EXPECT_EQ(m_ai->LiveCount(c.kind), 0);
        EXPECT_EQ(m_ai->WalkerCount(), 0);
        EXPECT_EQ(m_scripts.Commands("levelscript"), c.events);
        EXPECT_EQ(m_gameData->money, c.money);
        // The previous case may have stopped the level, so the AI is started again for the next
        // case.
        m_ai->Start();
    }
}

// A sinking corpse's second pass (its shadow on the ground) is drawn no more, for its model and
// every part below it.
TEST_F(EnemyTest, ACorpseLiesByItsKindThenSinksForFiveSeconds) {
    // Enemy time advances 0.02 s on every second frame.
    struct Case {
        const char* kind;
        int lyingSteps;
    };
    // Each step below is two frames, which is 0.02 s of enemy time. A walker therefore lies about
    // 98 × 0.02 = 1.96 s, and a scav about 76 × 0.02 = 1.52 s.
    for (const Case c : {Case{"walker", 98}, Case{"scav", 76}}) {
        SCOPED_TRACE(c.kind);
        AI_Entity* enemy = Spawn(c.kind, 10.0f, 10.0f);
        ASSERT_NE(enemy, nullptr);
        // A part and a subpart hang below the model, to check that the shadow is switched off down
        // the whole hierarchy.
        const TPtr<CPGameObject> part = Box("part", {0.0f, 0.0f, 0.5f}, {0.2f, 0.2f, 0.2f});
        ASSERT_TRUE(enemy->Model()->AddChild(part));
        const TPtr<CPGameObject> subpart = Box("subpart", {0.0f, 0.0f, 0.2f}, {0.1f, 0.1f, 0.1f});
        ASSERT_TRUE(part->AddChild(subpart));
        Frame();
        Frame();
        // The two frames before give the enemy its first decisions. The two after carry it through
        // the dying step until it is finished.
        enemy->OnDamage({0, 0, 0}, {0, 1, 0}, 1000.0f, {.fromSource = true});
        Frame();  // the dying step
        Frame();
        ASSERT_TRUE(enemy->finished);
        // Restarting the current animation with no marks and then stopping it ends the death
        // animation, which starts the corpse's clock.
        enemy->SetAnimation(enemy->animation.name, true, true, -1, -1);
        enemy->OnAnimationStopped();  // the death animation ends: the corpse's clock starts
        EXPECT_FALSE(enemy->Model()->HasCollision());
        EXPECT_TRUE(subpart->CastsShadow()) << "a lying corpse";
        const float z = enemy->Model()->GetPosition().z;
        int steps = 0;
        // The corpse lies while its height is unchanged. The first change in z marks the start of
        // sinking.
        while (enemy->Model()->GetPosition().z == z && steps < 1000) {
            Frame();
            Frame();
            ++steps;
        }
        EXPECT_NEAR(steps, c.lyingSteps, 1);
        for (const CPGameObject* object : {enemy->Model().Get(), part.Get(), subpart.Get()}) {
            EXPECT_FALSE(object->CastsShadow()) << object->GetName();
        }
        int sinking = 1;
        while (!m_ai->Manager().Entities().empty() && sinking < 1000) {
            Frame();
            Frame();
            ++sinking;
        }
        // 251 steps of 0.02 s are 5.02 s: five seconds of sinking, plus the walk that removes the
        // corpse.
        EXPECT_NEAR(sinking, 251, 2) << "5 s of sinking, then the next frame's walk removes it";
    }
}

TEST_F(EnemyTest, DeadEnemiesLeaveInTheSameWalkAndTheOthersAreUpdatedOnce) {
    std::vector<AI_Entity*> enemies;
    // The enemies stand 2 units apart, so none is in another's way.
    for (float x : {10.0f, 12.0f, 14.0f, 16.0f, 18.0f}) enemies.push_back(Spawn("scav", x, 10.0f));
    enemies[1]->dead = true;
    enemies[2]->dead = true;
    // The three living enemies are held by TPtr for the checks made after the frame's walk.
    const TPtr<AI_Entity> kept[] = {TPtr<AI_Entity>(enemies[0]), TPtr<AI_Entity>(enemies[3]),
                                    TPtr<AI_Entity>(enemies[4])};
    Frame();
    // The one frame must drop both dead enemies from the entities, the vehicles and the level's
    // enemy queries.
    ASSERT_EQ(m_ai->Manager().Entities().size(), 3u);
    EXPECT_EQ(m_ai->Manager().Vehicles().size(), 3u);
    EXPECT_EQ(m_level->Queries().Enemies().size(), 3u);
    for (const TPtr<AI_Entity>& enemy : kept) {
        // updateToggle set on each survivor shows that the walk reached it. The pursuit state
        // shows that it took its first decision.
        EXPECT_TRUE(enemy->updateToggle) << "updated once";
        EXPECT_EQ(enemy->CurrentStateId(), AI_Entity::kPursuit);
    }
}

}  // namespace
