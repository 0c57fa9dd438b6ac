// The readers of the game data's text files, case by case: valid lines, line ends, comments,
// short and loose lines, lines that cannot be kept, wrong field counts and types of the files
// read whole, and files cut short at every byte.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/DataFileReader.h"
#include "game/GameDataReaders.h"
#include "game/PEnemyDatabase.h"
#include "support/CommaLocale.h"
#include "support/LogCapture.h"

namespace {

// Views the string's characters as the unsigned bytes the readers take. The pointer is valid only
// while the string lives unchanged, so each caller passes it together with that string's size in
// the same call.
const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// Runs the item table reader over the text as if it were w_info.dat and returns the records in
// file order. The name-keyed map is copied out only when the caller passes one.
ItemList<CPWeaponInfo> ParseWeapons(const std::string& text, ItemMap<CPWeaponInfo>* map = nullptr) {
    ItemMap<CPWeaponInfo> infos;
    ItemList<CPWeaponInfo> list;
    // The file name given here starts every log line the reader writes, which is what the refusal
    // test matches against.
    ParseItemTable(Bytes(text), text.size(), "w_info.dat", infos, list);
    if (map) *map = infos;
    return list;
}

using testsupport::LogOf;

// Holds two records: a leading line comment, a block comment spread over two lines between the
// records, and a quoted name key holding a ';'. The CRLF and cut-at-every-byte tests reuse this
// text, so its records must stay as they are.
constexpr char kWeapons[] =
    "// name;name key;price;shot cost;p4;p5;damage;recharge;capacity;fire rate;p10;description;mission\n"
    "hmgun;n_hmgun;100;1;0.5;2;3.5;0.4;10;5;0;d_hmgun;1\n"
    "/* the second weapon\n   comes in mission 2 */\n"
    "rocket;\"n_rocket;big\";250;1;0;0;40;0.1;4;0.5;0;d_rocket;2\n";

TEST(ItemTableReader, ReadsEveryFieldInOrderWithCommentsAndQuotes) {
    ItemMap<CPWeaponInfo> map;
    const ItemList<CPWeaponInfo> list = ParseWeapons(kWeapons, &map);
    ASSERT_EQ(list.size(), 2u);
    const CPWeaponInfo& hmgun = map.at("hmgun");
    EXPECT_EQ(hmgun.nameKey, "n_hmgun");
    EXPECT_EQ(hmgun.price, 100);
    EXPECT_EQ(hmgun.shotCost, 1);
    EXPECT_FLOAT_EQ(hmgun.param4, 0.5f);
    EXPECT_EQ(hmgun.param5, 2);
    EXPECT_FLOAT_EQ(hmgun.damage, 3.5f);
    EXPECT_FLOAT_EQ(hmgun.rechargeRate, 0.4f);
    EXPECT_EQ(hmgun.capacity, 10);
    EXPECT_FLOAT_EQ(hmgun.fireRate, 5.0f);
    EXPECT_FLOAT_EQ(hmgun.param10, 0.0f);
    EXPECT_EQ(hmgun.descriptionKey, "d_hmgun");
    EXPECT_EQ(hmgun.firstMission, 1);
    // List entries are name and record pairs in file order. Index 1 is the record after the block
    // comment, and its quotes are dropped while the ';' inside them stays in the field.
    EXPECT_EQ(list[1].first, "rocket");
    EXPECT_EQ(list[1].second.nameKey, "n_rocket;big");
}

// Makes a CRLF copy by putting '\r' before each '\n', including the line ends inside the block
// comment.
TEST(ItemTableReader, CarriageReturnsAndLineFeedsReadAlike) {
    std::string crlf;
    for (char c : std::string(kWeapons)) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const ItemList<CPWeaponInfo> fromLf = ParseWeapons(kWeapons);
    const ItemList<CPWeaponInfo> fromCrlf = ParseWeapons(crlf);
    ASSERT_EQ(fromCrlf.size(), fromLf.size());
    // Name, first mission and description are the first and last fields of a line, where a '\r'
    // left on the line would show.
    for (size_t i = 0; i < fromLf.size(); ++i) {
        EXPECT_EQ(fromCrlf[i].first, fromLf[i].first);
        EXPECT_EQ(fromCrlf[i].second.firstMission, fromLf[i].second.firstMission);
        EXPECT_EQ(fromCrlf[i].second.descriptionKey, fromLf[i].second.descriptionKey);
    }
}

// Two lines share the name "gun". The map keeps the later record (price 2) while the list keeps
// both, so list[0] still has price 1.
TEST(ItemTableReader, ARepeatedNameOverwritesTheRecordAndKeepsBothListEntries) {
    ItemMap<CPWeaponInfo> map;
    const ItemList<CPWeaponInfo> list =
        ParseWeapons("gun;a;1;1;0;0;1;0;1;1;0;d;0\ngun;b;2;1;0;0;1;0;1;1;0;d;0\n", &map);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("gun").price, 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].second.price, 1);
}

// Modders' tables hold short lines and loose numbers: each line gives what it holds.
TEST(ItemTableReader, EveryLineIsReadAsTheCRuntimeReadsIt) {
    // Five lines: three fields only; fifteen fields; "cheap" as the price, "12.5x" as damage and
    // "1.9" in the whole-number capacity field; a price past the int32 range; and an empty name.
    const std::string text =
        "short;n_short;100\n"
        "long;n;1;1;0;0;1;0;1;1;0;d;0;extra;more\n"
        "loose;n;cheap;1;0;0;12.5x;0;1.9;1;0;d;2\n"
        "big;n;99999999999;1;0;0;1;0;1;1;0;d;0\n"
        ";nameless;5\n";
    ItemMap<CPWeaponInfo> map;
    std::string log = LogOf([&] { ParseWeapons(text, &map); });
    EXPECT_EQ(log, "") << "no line is refused";
    // Each number takes the leading number its text starts with, or 0 when there is none. So
    // "cheap" gives 0, "12.5x" gives 12.5, and "1.9" as a whole number gives 1. A whole number
    // past the range stops at 2147483647.
    ASSERT_EQ(map.size(), 5u);
    const CPWeaponInfo& shortLine = map.at("short");
    EXPECT_EQ(shortLine.nameKey, "n_short");
    EXPECT_EQ(shortLine.price, 100);
    // Fields past the end of a short line keep zero numbers and empty texts.
    EXPECT_EQ(shortLine.capacity, 0);
    EXPECT_FLOAT_EQ(shortLine.damage, 0.0f);
    EXPECT_EQ(shortLine.descriptionKey, "");
    EXPECT_EQ(shortLine.firstMission, 0);
    EXPECT_EQ(map.at("long").firstMission, 0) << "the extra fields are not read";
    EXPECT_EQ(map.at("long").descriptionKey, "d");
    EXPECT_EQ(map.at("loose").price, 0);
    EXPECT_FLOAT_EQ(map.at("loose").damage, 12.5f);
    EXPECT_EQ(map.at("loose").capacity, 1);
    EXPECT_EQ(map.at("big").price, 2147483647);
    EXPECT_EQ(map.at("").price, 5);
}

TEST(ItemTableReader, OnlyALineTooLongOrWithANumberThatIsNotFiniteIsLeftOutAndTheLogNamesIt) {
    const std::string text =
        "first;n;1;1;0;0;1;0;1;1;0;d;0\n"
        "// a comment line keeps the numbering\n"
        "infinite;n;1;1;0;0;inf;0;1;1;0;d;0\n"
        "huge;n;1;1;0;0;1;1e39;1;1;0;d;0\n"
        "nan;n;1;1;0;0;1;0;1;nan;0;d;0\n"
        "wide;" +
        std::string(kLongestTableLine, 'x') +
        "\n"
        "last;n;1;1;0;0;1;0;1;1;0;d;0\n";
    // The list is declared outside the lambda so LogOf can capture the log while the lambda
    // assigns the result.
    ItemList<CPWeaponInfo> list;
    const std::string log = LogOf([&] { list = ParseWeapons(text); });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, "first");
    EXPECT_EQ(list[1].first, "last");
    for (const char* expected : {"w_info.dat, line 3 left out: field 7 is not a finite number",
                                 "w_info.dat, line 4 left out: field 8 is not a finite number",
                                 "w_info.dat, line 5 left out: field 10 is not a finite number",
                                 "w_info.dat, line 6 left out: longer than 4096 characters"}) {
        // find only asks that each line appear somewhere in the log, whatever else the log holds
        // and in whatever order.
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
}

// The table of the one line in text.
template <class Info>
ItemList<Info> ParseOneLine(const std::string& text) {
    ItemMap<Info> infos;
    ItemList<Info> list;
    // The single line has no line end, so these calls also show that a last line without '\n' is
    // read.
    ParseItemTable(Bytes(text), text.size(), "table.dat", infos, list);
    return list;
}

TEST(ItemTableReader, EveryTableReadsItsOwnFields) {
    // One distinctive value per table type checks that type's field layout. For the engine line,
    // the three car parameters start at field 4 and the heat and cool rates are fields 7 and 8.
    const ItemList<CPMineInfo> mines = ParseOneLine<CPMineInfo>("mine;n;10;1;0;0;3;1;0;0;d;1");
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_EQ(mines[0].second.capacity, 3);
    EXPECT_EQ(mines[0].second.firstMission, 1);
    const ItemList<SPSuperWeaponInfo> supers = ParseOneLine<SPSuperWeaponInfo>("super;n;500;d;1");
    ASSERT_EQ(supers.size(), 1u);
    EXPECT_EQ(supers[0].second.descriptionKey, "d");
    const ItemList<SPValueItemInfo> plates = ParseOneLine<SPValueItemInfo>("plate;n;50;100;d;0");
    ASSERT_EQ(plates.size(), 1u);
    EXPECT_FLOAT_EQ(plates[0].second.value, 100.0f);
    const ItemList<SPEngineInfo> engines = ParseOneLine<SPEngineInfo>("v8;n;300;1;2;3;0.5;0.25;d;0");
    ASSERT_EQ(engines.size(), 1u);
    EXPECT_EQ(engines[0].second.carParams[2], 3.0f);
    EXPECT_EQ(engines[0].second.heatRate, 0.5f);
    EXPECT_EQ(engines[0].second.coolRate, 0.25f);
}

// Cutting a file anywhere keeps its first records; only the last can differ, cut short.
TEST(ItemTableReader, AFileCutAtAnyByteGivesItsLeadingRecords) {
    // The whole file parsed once, to compare each cut against.
    const ItemList<CPWeaponInfo> full = ParseWeapons(kWeapons);
    const std::string text = kWeapons;
    // Cuts run from 0 to one byte short of the whole text. A cut in the middle of the rocket line
    // gives hmgun plus a record built from whatever part of the rocket line is left.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        const ItemList<CPWeaponInfo> list = ParseWeapons(text.substr(0, cut));
        ASSERT_LE(list.size(), full.size()) << cut;
        // The last record of a cut list may be partial, so only the records before it must equal
        // the full parse.
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            EXPECT_EQ(list[i].first, full[i].first) << cut;
            EXPECT_EQ(list[i].second.descriptionKey, full[i].second.descriptionKey) << cut;
        }
    }
}

TEST(StringsReader, KeysTextsAndQuotesLineByLine) {
    // '~' splits the key from the text. The quoted text keeps its '~', a line without '~' gets an
    // empty text, a third part is dropped, an empty key is allowed, the repeated "df" keeps its
    // later text, and the overlong sixth line is left out and logged.
    const std::string text =
        "df~Destroy the gate\r\n"
        "quoted~\"a ~ inside\"\r\n"
        "lonely\r\n"
        "two~first~second\r\n"
        "~no key\r\n"
        "long~" +
        std::string(kLongestTableLine, 'x') +
        "\r\n"
        "df~Destroy the gates\r\n";
    std::unordered_map<std::string, std::string> strings;
    const std::string log = LogOf([&] { ParseStrings(Bytes(text), text.size(), "strings.txt", strings); });
    EXPECT_EQ(strings.at("df"), "Destroy the gates");
    EXPECT_EQ(strings.at("quoted"), "a ~ inside");
    EXPECT_EQ(strings.at("lonely"), "");
    EXPECT_EQ(strings.at("two"), "first") << "a second \"~\" ends the text; the other texts stay";
    EXPECT_EQ(strings.at(""), "no key");
    EXPECT_EQ(strings.count("long"), 0u);
    EXPECT_NE(log.find("strings.txt, line 6 left out: longer than 4096 characters"), std::string::npos) << log;
}

TEST(ShopReader, NoneIsAnEmptySlotAndACountGivesTheSuperWeapon) {
    // Ten ';' fields: three weapons, two equipment slots, bumper, engine, armor, a super weapon
    // count and a mine. "none" becomes an empty name. The line names no super weapon, yet a count
    // of 3 gives "super".
    const std::string text =
        "none;none;none;none;none;none;none;none;0;none\nhmgun;none;rocket;nitro;none;steel;v8;plate;3;spike\n";
    std::vector<SPCarSetup> presets;
    std::string error;
    ASSERT_TRUE(ParseShopPresets(Bytes(text), text.size(), presets, error)) << error;
    ASSERT_EQ(presets.size(), 2u);
    // An all-"none" line with count 0 equals a default set-up: empty names and a zero count.
    EXPECT_EQ(presets[0], SPCarSetup());
    const SPCarSetup& full = presets[1];
    EXPECT_EQ(full.weapons, (std::array<std::string, 3>{"hmgun", "", "rocket"}));
    EXPECT_EQ(full.equipment, (std::array<std::string, 2>{"nitro", ""}));
    EXPECT_EQ(full.bumper, "steel");
    EXPECT_EQ(full.engine, "v8");
    EXPECT_EQ(full.armor, "plate");
    EXPECT_EQ(full.superWeapon, "super");
    EXPECT_EQ(full.superWeaponCount, 3);
    EXPECT_EQ(full.mine, "spike");

    // These are refused: nine fields, eleven fields, a negative count and a count that is not a
    // number.
    for (const std::string damaged :
         {"a;b;c;d;e;f;g;h;1\n", "a;b;c;d;e;f;g;h;1;i;j\n", "a;b;c;d;e;f;g;h;-1;i\n", "a;b;c;d;e;f;g;h;many;i\n"}) {
        std::vector<SPCarSetup> refused;
        EXPECT_FALSE(ParseShopPresets(Bytes(damaged), damaged.size(), refused, error)) << damaged;
    }
}

// Fourteen lines: three weapons, mine, armor, bumper, engine, super weapon, its count, two
// equipment slots and three weapon levels.
constexpr char kPlayer[] = "hmgun\nnone\nnone\nspike\nplate\nsteel\nv8\nsuper\n2\nnitro\nnone\n1\n0\n4\n";

TEST(PlayerReader, FourteenLinesInTheirOrder) {
    SPCarSetup setup;
    std::string error;
    // sizeof includes the terminating NUL, so 1 is taken off to pass only the text.
    ASSERT_TRUE(ParsePlayerSetup(Bytes(kPlayer), sizeof kPlayer - 1, setup, error)) << error;
    EXPECT_EQ(setup.weapons, (std::array<std::string, 3>{"hmgun", "", ""}));
    EXPECT_EQ(setup.mine, "spike");
    EXPECT_EQ(setup.armor, "plate");
    EXPECT_EQ(setup.bumper, "steel");
    EXPECT_EQ(setup.engine, "v8");
    EXPECT_EQ(setup.superWeapon, "super");
    EXPECT_EQ(setup.superWeaponCount, 2);
    EXPECT_EQ(setup.equipment, (std::array<std::string, 2>{"nitro", ""}));
    EXPECT_EQ(setup.weaponLevels, (std::array<int32_t, 3>{1, 0, 4}));
}

TEST(PlayerReader, RefusesMissingLinesAndValuesOutOfRange) {
    const std::string valid = kPlayer;
    // Each damaged copy differs from the valid one in one way. The negative one puts "-2" in place
    // of the count's '2', and the last two change the last level, the one rfind("4\n") finds, to 5
    // or to "x".
    const std::string damaged[] = {
        valid.substr(0, valid.rfind("4\n")),  // 13 lines
        valid + "extra\n",
        std::string(valid).replace(valid.find("\n2\n") + 1, 1, "-2"),  // negative charges
        std::string(valid).replace(valid.rfind("4\n"), 1, "5"),        // level above 4
        std::string(valid).replace(valid.rfind("4\n"), 1, "x"),
    };
    for (const std::string& text : damaged) {
        SPCarSetup setup;
        std::string error;
        EXPECT_FALSE(ParsePlayerSetup(Bytes(text), text.size(), setup, error)) << text;
    }
}

TEST(CoefficientsReader, FourNumbersOrNothing) {
    std::array<float, 4> read{};
    std::string error;
    const std::string valid = "1.5\r\n0.5 // player damage\r\n2\r\n1e1\r\n";
    // The comment line drops whole: that file has three lines.
    EXPECT_FALSE(ParseCoefficients(Bytes(valid), valid.size(), read, error));
    // A comment on a line of its own drops, leaving exactly four numbers, and "1e1" reads as 10.
    const std::string text = "1.5\r\n// player damage\r\n0.5\r\n2\r\n1e1\r\n";
    ASSERT_TRUE(ParseCoefficients(Bytes(text), text.size(), read, error)) << error;
    EXPECT_EQ(read, (std::array<float, 4>{1.5f, 0.5f, 2.0f, 10.0f}));
    // These are refused: three lines, five lines, a negative value and a comma as the decimal
    // mark.
    for (const std::string damaged : {"1\n1\n1\n", "1\n1\n1\n1\n1\n", "1\n1\n-1\n1\n", "1\n1,5\n1\n1\n"}) {
        EXPECT_FALSE(ParseCoefficients(Bytes(damaged), damaged.size(), read, error)) << damaged;
    }
}

// Files with a fixed number of lines take nothing from a file cut short before its last line.
TEST(FixedLineReaders, AFileCutBeforeItsLastLineIsRefused) {
    const std::string player = kPlayer;
    // The whole buffer is passed with a shorter size, so the reader must stop at the given size.
    // Every cut ends before the last line's value begins.
    for (size_t cut = 0; cut < player.rfind("4\n"); ++cut) {
        SPCarSetup setup;
        std::string error;
        EXPECT_FALSE(ParsePlayerSetup(Bytes(player), cut, setup, error)) << cut;
    }
    const std::string coefficients = "1.5\n0.5\n2\n10\n";
    for (size_t cut = 0; cut < coefficients.rfind("10"); ++cut) {
        std::array<float, 4> read{};
        std::string error;
        EXPECT_FALSE(ParseCoefficients(Bytes(coefficients), cut, read, error)) << cut;
    }
}

TEST(EnemyReader, FieldsInFileOrderShortListsAndQuotedBlanks) {
    // Each line is a name, a blank, then a ';' list. The braces below follow the struct's member
    // order, not the file's: 3 and 8 are the first and third fields, "again" the second, and "b"
    // and "c" the fourth and fifth. The second "walker" line replaces the first.
    const std::string text =
        "walker 2.5;walk;7;gun;loud\n"
        "tank \"10;heavy armour;3\"\n"
        "drone 1;fly away;2\n"
        "ghost\n"
        "walker 3;again;8;b;c extra tokens are ignored\n";
    std::unordered_map<std::string, SPEnemyData> records;
    std::string error;
    ASSERT_TRUE(ParseEnemyRecords(Bytes(text), text.size(), records, error)) << error;
    EXPECT_EQ(records.at("walker"), (SPEnemyData{3.0f, 8.0f, "b", "again", "c"}));
    EXPECT_EQ(records.at("tank"), (SPEnemyData{10.0f, 3.0f, "", "heavy armour", ""}));
    // Without quotes the list stops at "fly away"'s blank, so "away;2" is not read. With quotes,
    // as for the tank, the blank stays in the text.
    EXPECT_EQ(records.at("drone").text1, "fly") << "an unquoted list ends at its first blank";
    EXPECT_EQ(records.at("ghost"), SPEnemyData());

    // These are refused: six fields, a first field that is not a number, and a third field that is
    // not a number.
    for (const std::string damaged : {"a 1;b;2;c;d;e\n", "a one;b;2\n", "a 1;b;two\n"}) {
        std::unordered_map<std::string, SPEnemyData> refused;
        EXPECT_FALSE(ParseEnemyRecords(Bytes(damaged), damaged.size(), refused, error)) << damaged;
    }
}

TEST(NumberFields, WholeTextOnlyWithADotWhateverTheLocale) {
    struct Case {
        const char* text;
        bool isInt;
        bool isFloat;
    };
    // The whole text must be the number: surrounding blanks, hex, a comma, "inf" and a lone sign
    // are refused. "2147483648" is one past the int32 range, so it is refused as a whole number
    // but read as a float.
    const Case kCases[] = {
        {"12", true, true},   {"-3", true, true},          {"+4", true, true},    {"0.5", false, true},
        {".5", false, true},  {"1e3", false, true},        {"", false, false},    {" 1", false, false},
        {"1 ", false, false}, {"0x10", false, false},      {"1,5", false, false}, {"inf", false, false},
        {"-", false, false},  {"2147483648", false, true},
    };
    for (const Case& c : kCases) {
        int32_t i = 7;
        float f = 7.0f;
        EXPECT_EQ(ReadIntField(c.text, i), c.isInt) << c.text;
        EXPECT_EQ(ReadFloatField(c.text, f), c.isFloat) << c.text;
        // A refused whole-number read leaves its output untouched. Only the integer is checked for
        // this; the float is not.
        if (!c.isInt) {
            EXPECT_EQ(i, 7) << c.text;
        }
    }
}

TEST(NumberFields, ACommaLocaleChangesNothing) {
    testsupport::CommaLocale locale;
    // CommaLocale switches the process to a comma-decimal locale when one is installed. Without
    // one the test skips, since it would prove nothing.
    if (!locale.Active()) GTEST_SKIP() << "no comma-decimal locale installed";
    const std::string text = "1.5\n0.25\n2\n1e1\n";
    std::array<float, 4> read{};
    std::string error;
    ASSERT_TRUE(ParseCoefficients(Bytes(text), text.size(), read, error)) << error;
    EXPECT_EQ(read, (std::array<float, 4>{1.5f, 0.25f, 2.0f, 10.0f}));
    float value = 7.0f;
    EXPECT_FALSE(ReadFloatField("1,5", value));
}

}  // namespace
