/*
 * Pins down the JSON form of the manual edit settings record. serialize_manual_settings writes
 * compact text with every key in declared order. parse_manual_settings reads text back and falls
 * back to the whole default on any fault. read_manual_settings reads an already parsed JSON value
 * and returns a reason when it refuses. clamp_manual_settings returns a copy with each adjustment
 * inside its range. Several tests share DEFAULT_TEXT and unusual_settings, so changing either one
 * moves all their expectations together.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/manual_settings_fields.h"
#include "model/manual_settings_json.h"

namespace luia {

// Failures show the record as its JSON text.
void PrintTo(const ManualEditSettings& settings, std::ostream* out) { *out << serialize_manual_settings(settings); }

namespace {

using nlohmann::json;

// The exact text of the default record. It holds 25 top-level adjustments, all zero except the
// three hue fields, then the eight hsl colours with hue, saturation and luminance, then an enabled
// tree of the same shape with every flag true. The raw-string pieces are joined by literal
// concatenation and split mid-key, so after an edit the joined text must stay correct, not each
// piece.
const std::string DEFAULT_TEXT =
    R"({"exposure":0,"contrast":0,"highlights":0,"shadows":0,"whites":0,"blacks":0,"temperature":0,"tint":0)"
    R"(,"texture":0,"clarity":0,"dehaze":0,"vibrance":0,"saturation":0,"shadowsHue":220,"shadowsSaturation")"
    R"(:0,"midtonesHue":40,"midtonesSaturation":0,"highlightsHue":48,"highlightsSaturation":0,"colorBalance)"
    R"(":0,"studioLight":0,"backgroundDepth":0,"subjectFocus":0,"rimLight":0,"vignette":0,"hsl":{"red":{"hu)"
    R"(e":0,"saturation":0,"luminance":0},"orange":{"hue":0,"saturation":0,"luminance":0},"yellow":{"hue":0)"
    R"(,"saturation":0,"luminance":0},"green":{"hue":0,"saturation":0,"luminance":0},"aqua":{"hue":0,"satur)"
    R"(ation":0,"luminance":0},"blue":{"hue":0,"saturation":0,"luminance":0},"purple":{"hue":0,"saturation")"
    R"(:0,"luminance":0},"magenta":{"hue":0,"saturation":0,"luminance":0}},"enabled":{"exposure":true,"cont)"
    R"(rast":true,"highlights":true,"shadows":true,"whites":true,"blacks":true,"temperature":true,"tint":tr)"
    R"(ue,"texture":true,"clarity":true,"dehaze":true,"vibrance":true,"saturation":true,"shadowsHue":true,")"
    R"(shadowsSaturation":true,"midtonesHue":true,"midtonesSaturation":true,"highlightsHue":true,"highlight)"
    R"(sSaturation":true,"colorBalance":true,"studioLight":true,"backgroundDepth":true,"subjectFocus":true,)"
    R"("rimLight":true,"vignette":true,"hsl":{"red":{"hue":true,"saturation":true,"luminance":true},"orange)"
    R"(":{"hue":true,"saturation":true,"luminance":true},"yellow":{"hue":true,"saturation":true,"luminance")"
    R"(:true},"green":{"hue":true,"saturation":true,"luminance":true},"aqua":{"hue":true,"saturation":true,)"
    R"("luminance":true},"blue":{"hue":true,"saturation":true,"luminance":true},"purple":{"hue":true,"satur)"
    R"(ation":true,"luminance":true},"magenta":{"hue":true,"saturation":true,"luminance":true}}}})";

// Every value different from its default and from the others, some flags off.
ManualEditSettings unusual_settings() {
    // The int64 extremes make the round trip carry the widest values and give the clamp its worst
    // cases. Other values sit just past a range, as shadows_hue 421 against 360 and magenta
    // luminance -101 against -100. The clamp test relies on each of these numbers.
    ManualEditSettings s;
    s.exposure = -250;
    s.contrast = 12;
    s.saturation = std::numeric_limits<std::int64_t>::max();
    s.shadows_hue = 421;
    s.color_balance = std::numeric_limits<std::int64_t>::min();
    s.vignette = 7;
    s.hsl.red.hue = 30;
    s.hsl.magenta.luminance = -101;
    s.hsl.aqua.saturation = 55;
    s.enabled.tint = false;
    s.enabled.vignette = false;
    s.enabled.hsl.blue.luminance = false;
    s.enabled.hsl.red.hue = false;
    return s;
}

// Changing the first adjustment and the last flag shows both ends of the text. The last key in
// declared order is the enabled hsl magenta luminance, so the text closes with four braces:
// magenta, hsl, enabled and the record itself.
TEST(SerializeManualSettings, WritesEveryKeyInDeclaredOrderCompactly) {
    EXPECT_EQ(serialize_manual_settings(default_manual_settings()), DEFAULT_TEXT);
    ManualEditSettings s;
    s.exposure = -12;
    s.enabled.hsl.magenta.luminance = false;
    const std::string text = serialize_manual_settings(s);
    EXPECT_TRUE(text.starts_with(R"({"exposure":-12,"contrast":0,)"));
    EXPECT_TRUE(text.ends_with(R"("magenta":{"hue":true,"saturation":true,"luminance":false}}}})"));
}

// Each record goes to text once and comes back through both entry points: parse_manual_settings
// takes the string, and read_manual_settings takes the value built by json::parse. Comparing
// against s means the int64 limits and the switched-off flags must survive both paths.
TEST(ManualSettingsJson, BothReadersGiveBackWhatWasWritten) {
    for (const ManualEditSettings& s : {default_manual_settings(), unusual_settings()}) {
        const std::string text = serialize_manual_settings(s);
        EXPECT_EQ(parse_manual_settings(text), s);
        EXPECT_EQ(read_manual_settings(json::parse(text)), s);
    }
}

// Faults include input that is not an object or array, and numbers that are not whole int64
// literals (1.5, 12.0, 1e2, one past the maximum). Others are a non-boolean flag, duplicate keys
// at any depth even inside an unknown key, and a wrong shape for hsl. Also refused is anything
// before or after the value other than space, tab, CR or LF. The last case has 28 elements, but
// the array form holds 25 adjustments plus hsl and enabled, 27 in all.
TEST(ParseManualSettings, AnyFaultAnywhereGivesTheWholeDefault) {
    // Each text holds a valid contrast 5 before its fault: nothing of it survives.
    const char* texts[] = {
        "",
        "   ",
        "not json",
        "null",
        "5",
        R"("text")",
        R"({"contrast":5,"exposure":1.5})",
        R"({"contrast":5,"exposure":"1"})",
        R"({"contrast":5,"exposure":null})",
        R"({"contrast":5,"exposure":12.0})",
        R"({"contrast":5,"exposure":1e2})",
        R"({"contrast":5,"exposure":9223372036854775808})",
        R"({"contrast":5,"enabled":{"tint":1}})",
        R"({"contrast":5,"hsl":{"red":{"hue":30,"hue":31}}})",
        R"({"contrast":5,"enabled":{"hsl":{"blue":{"luminance":false,"luminance":false}}}})",
        R"({"contrast":5,"contrast":5})",
        R"({"contrast":5,"extra":{"a":1,"a":2}})",
        R"({"contrast":5,"hsl":null})",
        R"({"contrast":5,"hsl":{"red":[1,2,3,4]}})",
        R"({"contrast":5}{})",
        R"({"contrast":5} x)",
        R"({"contrast":5},)",
        R"({"contrast":5)",
        "\xEF\xBB\xBF{\"contrast\":5}",
        "{\"contrast\":5}\f",
        "{\"contrast\":5}\xC2\xA0",
        "[0,5,0,0,0,0,0,0,0,0,0,0,0,220,0,40,0,48,0,0,0,0,0,0,0,{},{},0]",
    };
    for (const char* text : texts) EXPECT_EQ(parse_manual_settings(text), default_manual_settings()) << text;
}

// Missing keys or positions keep their defaults, so {} and [] both give the default record.
// Unknown keys are skipped at any depth and matching is case-sensitive: Exposure, extra, pink and
// tone are ignored, yet red hue still reads -30. The array form works at any level.
TEST(ParseManualSettings, ReadsPartialTextsOverTheDefaults) {
    // Builds an expected record by applying one change to a default-constructed
    // ManualEditSettings, which these cases take to equal default_manual_settings().
    const auto with = [](auto change) {
        ManualEditSettings s;
        change(s);
        return s;
    };
    const struct {
        const char* text;
        ManualEditSettings expected;
    } cases[] = {
        {"{}", default_manual_settings()},
        {"[]", default_manual_settings()},
        {" {\"vignette\":250} \t\r\n", with([](auto& s) { s.vignette = 250; })},
        {R"({"hsl":{"red":{"hue":30}}})", with([](auto& s) { s.hsl.red.hue = 30; })},
        {R"({"Exposure":3,"extra":[1,{"x":null}],"hsl":{"pink":1,"red":{"tone":"x","hue":-30}}})",
         with([](auto& s) { s.hsl.red.hue = -30; })},
        {"[10,20]", with([](auto& s) {
             s.exposure = 10;
             s.contrast = 20;
         })},
        {R"({"enabled":{"hsl":{"blue":[true,false]}},"contrast":-12})", with([](auto& s) {
             // The array [true,false] fills blue's hue then saturation. Only saturation differs
             // from the all-true default, and luminance keeps true.
             s.enabled.hsl.blue.saturation = false;
             s.contrast = -12;
         })},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_manual_settings(c.text), c.expected) << c.text;
}

// A nullptr reason marks an argument that must be accepted. Reasons name the innermost type being
// read and show numbers as the JSON library parsed them. Whole-looking floats keep a fraction, so
// 1e2 shows as 100.0 and 1.5e-7 as 0.00000015 with no exponent. Integers from one past the int64
// maximum up to the uint64 maximum count as invalid values. Literals past the uint64 maximum or
// below the int64 minimum become floating point, and their rounded value is reported.
TEST(ReadManualSettings, RefusesWithTheReaderReason) {
    const struct {
        const char* argument;
        const char* reason;
    } cases[] = {
        {"null", "invalid type: null, expected struct ManualEditSettings"},
        {R"("abc")", R"(invalid type: string "abc", expected struct ManualEditSettings)"},
        {R"({"hsl":null})", "invalid type: null, expected struct HslSettings"},
        {R"({"hsl":5})", "invalid type: integer `5`, expected struct HslSettings"},
        {R"({"hsl":{"red":true}})", "invalid type: boolean `true`, expected struct HslColorSettings"},
        {R"({"enabled":"on"})", R"(invalid type: string "on", expected struct ManualEnabledSettings)"},
        {R"({"enabled":{"hsl":[]}, "enabled2":1, "hsl":{}, "enabled3":{}})", nullptr},
        {R"({"enabled":{"hsl":0}})", "invalid type: integer `0`, expected struct HslEnabledSettings"},
        {R"({"enabled":{"hsl":{"blue":{}}, "tint":1}})", "invalid type: integer `1`, expected a boolean"},
        {R"({"enabled":{"hsl":{"blue":{"hue":"x"}}}})", R"(invalid type: string "x", expected a boolean)"},
        {R"({"enabled":{"hsl":{"blue":"x"}}})", R"(invalid type: string "x", expected struct HslColorEnabledSettings)"},
        {R"({"contrast":12.0})", "invalid type: floating point `12.0`, expected i64"},
        {R"({"contrast":1e2})", "invalid type: floating point `100.0`, expected i64"},
        {R"({"contrast":-12.5})", "invalid type: floating point `-12.5`, expected i64"},
        {R"({"contrast":1.5e-7})", "invalid type: floating point `0.00000015`, expected i64"},
        {R"({"contrast":[]})", "invalid type: sequence, expected i64"},
        {R"({"contrast":{}})", "invalid type: map, expected i64"},
        {R"({"contrast":"a\"b\\c\n"})", R"(invalid type: string "a\"b\\c\n", expected i64)"},
        {R"({"contrast":9223372036854775807})", nullptr},
        {R"({"contrast":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"contrast":18446744073709551615})", "invalid value: integer `18446744073709551615`, expected i64"},
        {R"({"contrast":18446744073709551616})", "invalid type: floating point `18446744073709552000.0`, expected i64"},
        {R"({"contrast":-9223372036854775808})", nullptr},
        {R"({"contrast":-9223372036854775809})", "invalid type: floating point `-9223372036854776000.0`, expected i64"},
        // Present keys are visited in ascending byte order.
        {R"({"contrast":"x","blacks":null})", "invalid type: null, expected i64"},
        {R"({"Vignette":"x","VIGNETTE":null})", nullptr},  // keys are case-sensitive
        {R"({"hsl":{"red":[1,2,3,4]}})", "invalid length 4, expected fewer elements in array"},
        {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,{},{},0]",
         "invalid length 28, expected fewer elements in array"},
        // Elements are read before the length is checked.
        {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,{},null,0]",
         "invalid type: null, expected struct ManualEnabledSettings"},
        {"[true]", "invalid type: boolean `true`, expected i64"},
    };
    // json::parse stores objects in a sorted map, so keys reach the reader in byte order whatever
    // their order in the text. With contrast "x" and blacks null, the reason is about blacks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const auto settings = read_manual_settings(json::parse(c.argument));
        // The error is streamed only when the check fails, so error() is never read from a result
        // that holds a value.
        if (c.reason == nullptr) {
            EXPECT_TRUE(settings.has_value()) << settings.error();
        } else {
            ASSERT_FALSE(settings.has_value());
            EXPECT_EQ(settings.error(), c.reason);
        }
    }
}

// Positions fill fields in declared order, so [10,20] sets exposure and contrast and every later
// field keeps its default. An empty object likewise gives the default record.
TEST(ReadManualSettings, ArrayFormFillsFieldsByPosition) {
    const auto settings = read_manual_settings(json::parse("[10,20]"));
    ASSERT_TRUE(settings);
    ManualEditSettings expected;
    expected.exposure = 10;
    expected.contrast = 20;
    EXPECT_EQ(*settings, expected);
    EXPECT_EQ(read_manual_settings(json::object()), default_manual_settings());
}

// Worked through: exposure -250 becomes -100, saturation at the int64 maximum becomes 100 and
// color_balance at the minimum becomes -100. shadows_hue 421 drops to 360 and highlights_hue -5
// rises to 0. rim_light -5 rises to 0 and vignette 300 drops to 100. hsl values keep to -100..100,
// so blue luminance 101 gives 100. In-range values such as contrast 12 and temperature 37 pass
// through, and the flags are copied unchanged.
TEST(ClampManualSettings, BringsEachValueIntoItsRangeAndKeepsFlags) {
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();
    ManualEditSettings s = unusual_settings();
    s.highlights_hue = -5;
    s.midtones_saturation = largest;
    s.rim_light = -5;
    s.vignette = 300;
    s.temperature = 37;
    s.hsl.blue.luminance = 101;
    s.hsl.green.hue = smallest;
    s.enabled.vignette = false;
    const ManualEditSettings before = s;

    const ManualEditSettings c = clamp_manual_settings(s);
    EXPECT_EQ(s, before);  // the input is left as it was
    EXPECT_EQ(c.exposure, -100);
    EXPECT_EQ(c.contrast, 12);
    EXPECT_EQ(c.temperature, 37);
    EXPECT_EQ(c.saturation, 100);
    EXPECT_EQ(c.color_balance, -100);
    EXPECT_EQ(c.shadows_hue, 360);
    EXPECT_EQ(c.midtones_hue, 40);
    EXPECT_EQ(c.highlights_hue, 0);
    EXPECT_EQ(c.midtones_saturation, 100);
    EXPECT_EQ(c.rim_light, 0);
    EXPECT_EQ(c.vignette, 100);
    EXPECT_EQ(c.hsl.red.hue, 30);
    EXPECT_EQ(c.hsl.blue.luminance, 100);
    EXPECT_EQ(c.hsl.green.hue, -100);
    EXPECT_EQ(c.hsl.magenta.luminance, -100);
    EXPECT_EQ(c.hsl.aqua.saturation, 55);
    EXPECT_EQ(c.enabled, before.enabled);
    EXPECT_EQ(clamp_manual_settings(default_manual_settings()), default_manual_settings());
}

// Every adjustment is set to 1000 and then to -1000, and the clamped text up to the hsl key shows
// each range. Exposure through saturation and colorBalance span -100..100. The three hues span
// 0..360. The three hue saturations, studioLight, backgroundDepth, subjectFocus, rimLight and
// vignette span 0..100.
TEST(ClampManualSettings, RangesOfEveryAdjustment) {
    ManualEditSettings high;
    ManualEditSettings low;
    for_each_adjustment(high, [](std::string_view, std::int64_t& v) { v = 1000; });
    for_each_adjustment(low, [](std::string_view, std::int64_t& v) { v = -1000; });
    // The adjustments' part of the text, whole: one more adjustment needs its range here.
    const auto adjustments_text = [](const ManualEditSettings& s) {
        const std::string text = serialize_manual_settings(clamp_manual_settings(s));
        // If the hsl key were absent, find gives npos and substr keeps the whole text, so the
        // comparison fails rather than passing unnoticed.
        return text.substr(0, text.find(R"("hsl":)"));
    };
    const std::string high_text = adjustments_text(high);
    const std::string low_text = adjustments_text(low);
    EXPECT_EQ(
        high_text,
        R"({"exposure":100,"contrast":100,"highlights":100,"shadows":100,"whites":100,"blacks":100,)"
        R"("temperature":100,"tint":100,"texture":100,"clarity":100,"dehaze":100,"vibrance":100,"saturation":100,)"
        R"("shadowsHue":360,"shadowsSaturation":100,"midtonesHue":360,"midtonesSaturation":100,"highlightsHue":360,)"
        R"("highlightsSaturation":100,"colorBalance":100,"studioLight":100,"backgroundDepth":100,)"
        R"("subjectFocus":100,"rimLight":100,"vignette":100,)");
    EXPECT_EQ(low_text,
              R"({"exposure":-100,"contrast":-100,"highlights":-100,"shadows":-100,"whites":-100,"blacks":-100,)"
              R"("temperature":-100,"tint":-100,"texture":-100,"clarity":-100,"dehaze":-100,"vibrance":-100,)"
              R"("saturation":-100,"shadowsHue":0,"shadowsSaturation":0,"midtonesHue":0,"midtonesSaturation":0,)"
              R"("highlightsHue":0,"highlightsSaturation":0,"colorBalance":-100,"studioLight":0,"backgroundDepth":0,)"
              R"("subjectFocus":0,"rimLight":0,"vignette":0,)");
}

}  // namespace
}  // namespace luia
