/*
 * Gives the manual settings records their JSON names and their key lists. Each for_each_field
 * visits members in declared order with their camelCase keys, so one list drives the writer's key
 * order, the array form's positions, the readers' key matching and the clamp. Because every family
 * member allows missing fields, an object may omit keys, and a short array leaves its remaining
 * fields at their defaults.
 */
#pragma once

#include <string_view>

#include "model/manual_settings.h"
#include "model/record_traits.h"

namespace luia {

// The one list of the settings family's keys, in declared order: the writer,
// both readers and the clamp walk the records through it.
// for_each_field(record, f) calls f(key, member) for every field; the record
// may be const.

template <>
inline constexpr std::string_view record_name<HslColorSettings> = "HslColorSettings";
// A non-empty name makes the record a JsonRecord and appears in reasons such as "invalid type:
// null, expected struct HslSettings".
template <>
inline constexpr std::string_view record_name<HslSettings> = "HslSettings";
template <>
inline constexpr std::string_view record_name<HslColorEnabledSettings> = "HslColorEnabledSettings";
template <>
inline constexpr std::string_view record_name<HslEnabledSettings> = "HslEnabledSettings";
template <>
inline constexpr std::string_view record_name<ManualEnabledSettings> = "ManualEnabledSettings";
template <>
inline constexpr std::string_view record_name<ManualEditSettings> = "ManualEditSettings";

// Every key of the family is optional: a missing one keeps the default.
template <>
inline constexpr bool missing_fields_default<HslColorSettings> = true;
// Lets read_object skip its missing-field check and lets read_array accept a short array.
template <>
inline constexpr bool missing_fields_default<HslSettings> = true;
template <>
inline constexpr bool missing_fields_default<HslColorEnabledSettings> = true;
template <>
inline constexpr bool missing_fields_default<HslEnabledSettings> = true;
template <>
inline constexpr bool missing_fields_default<ManualEnabledSettings> = true;
template <>
inline constexpr bool missing_fields_default<ManualEditSettings> = true;

// The value and flag records share their keys, so one walk serves both; f sees int64 members for
// one and bool members for the other.
template <class T, class F>
    requires SameRecord<T, HslColorSettings> || SameRecord<T, HslColorEnabledSettings>
void for_each_field(T& r, F&& f) {
    f("hue", r.hue);
    f("saturation", r.saturation);
    f("luminance", r.luminance);
}

// Eight colours give an array form of eight elements, each itself an object or a three-element
// array.
template <class T, class F>
    requires SameRecord<T, HslSettings> || SameRecord<T, HslEnabledSettings>
void for_each_field(T& r, F&& f) {
    f("red", r.red);
    f("orange", r.orange);
    f("yellow", r.yellow);
    f("green", r.green);
    f("aqua", r.aqua);
    f("blue", r.blue);
    f("purple", r.purple);
    f("magenta", r.magenta);
}

// The 25 adjustments, shared by the values and their flags.
template <class T, class F>
    requires SameRecord<T, ManualEditSettings> || SameRecord<T, ManualEnabledSettings>
void for_each_adjustment(T& r, F&& f) {
    f("exposure", r.exposure);
    f("contrast", r.contrast);
    f("highlights", r.highlights);
    f("shadows", r.shadows);
    f("whites", r.whites);
    f("blacks", r.blacks);
    f("temperature", r.temperature);
    f("tint", r.tint);
    f("texture", r.texture);
    f("clarity", r.clarity);
    f("dehaze", r.dehaze);
    f("vibrance", r.vibrance);
    f("saturation", r.saturation);
    f("shadowsHue", r.shadows_hue);
    f("shadowsSaturation", r.shadows_saturation);
    f("midtonesHue", r.midtones_hue);
    f("midtonesSaturation", r.midtones_saturation);
    f("highlightsHue", r.highlights_hue);
    f("highlightsSaturation", r.highlights_saturation);
    f("colorBalance", r.color_balance);
    f("studioLight", r.studio_light);
    f("backgroundDepth", r.background_depth);
    f("subjectFocus", r.subject_focus);
    f("rimLight", r.rim_light);
    f("vignette", r.vignette);
}

// 25 adjustments then hsl, 26 positions in the array form.
template <class T, class F>
    requires SameRecord<T, ManualEnabledSettings>
void for_each_field(T& r, F&& f) {
    // f is passed on as an lvalue, so the same callable (and any count it keeps) sees every field.
    for_each_adjustment(r, f);
    f("hsl", r.hsl);
}

// 25 adjustments, hsl and enabled give 27 positions; an array with more elements is refused.
template <class T, class F>
    requires SameRecord<T, ManualEditSettings>
void for_each_field(T& r, F&& f) {
    for_each_adjustment(r, f);
    f("hsl", r.hsl);
    f("enabled", r.enabled);
}

}  // namespace luia
