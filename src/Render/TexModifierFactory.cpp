/*
 * Builds a texture modifier from a keyword and its argument texts. The keyword is compared without
 * regard to case. Each keyword's builder demands an exact count of arguments of set kinds, read
 * into Arguments by position. A wrong count, an unreadable or out-of-range number, a bad atlas
 * grid or an unknown keyword each give null.
 */
#include "Render/TexModifierFactory.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "Render/PAnimTexModifier.h"
#include "Render/PFadeModifier.h"
#include "Render/PFlickModifier.h"
#include "Render/PMovingTexModifier.h"
#include "core/TextHelpers.h"

namespace {

// The leading number of text, or 0 when it starts with none (as the C conversions read it).
// Nothing when the number does not fit the type.
template <class T>
std::optional<T> ReadLeadingNumber(const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for T is refused rather than clamped; text not starting with a number
    // reads as 0, and anything after the leading number is ignored.
    if (error == std::errc::result_out_of_range) return std::nullopt;
    return error == std::errc() ? value : T{};
}

// The arguments as numbers of the kinds the keyword takes ('i' an integer, 'f' a real).
struct Arguments {
    explicit Arguments(const std::vector<std::string>& texts) : texts(texts) {}

    bool Read(const char* kinds) {
        // The argument count must equal the number of kinds exactly; kinds may have at most three
        // letters, the size of the arrays.
        if (texts.size() != std::char_traits<char>::length(kinds)) return false;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!IsNumber(texts[i]) || !ReadOne(kinds[i], texts[i], i)) return false;
        }
        return true;
    }

    bool ReadOne(char kind, const std::string& text, size_t i) {
        if (kind == 'i') {
            const auto value = ReadLeadingNumber<int32_t>(text);
            // An integer lands in integers and a real in reals at the argument's own position, so
            // "iif" fills integers[0], integers[1] and reals[2].
            integers[i] = value.value_or(0);
            return value.has_value();
        }
        const auto value = ReadLeadingNumber<double>(text);
        // Reals beyond ±kMaxTexModifierRate are refused before being narrowed to float.
        if (!value || std::fabs(*value) > kMaxTexModifierRate) return false;
        reals[i] = static_cast<float>(*value);
        return true;
    }

    // Held by reference: the argument vector must outlive this object.
    const std::vector<std::string>& texts;
    int32_t integers[3] = {};
    float reals[3] = {};
};

std::unique_ptr<IPTexModifier> CreateAtlas(Arguments& a) {
    if (!a.Read("iif") || !CPAnimTexModifier::IsValidGrid(a.integers[0], a.integers[1])) return nullptr;
    return std::make_unique<CPAnimTexModifier>(a.integers[0], a.integers[1], a.reals[2]);
}

std::unique_ptr<IPTexModifier> CreateFlick(Arguments& a) {
    if (!a.Read("fii")) return nullptr;
    return std::make_unique<CPFlickModifier>(a.reals[0], a.integers[1], a.integers[2]);
}

std::unique_ptr<IPTexModifier> CreateMovingTexture(Arguments& a) {
    if (!a.Read("ff")) return nullptr;
    return std::make_unique<CPMovingTexModifier>(a.reals[0], a.reals[1]);
}

std::unique_ptr<IPTexModifier> CreateFade(Arguments& a) {
    if (!a.Read("f")) return nullptr;
    return std::make_unique<CPFadeModifier>(a.reals[0]);
}

}  // namespace

std::unique_ptr<IPTexModifier> CreateTexModifier(std::string keyword, const std::vector<std::string>& arguments) {
    // The keyword is taken by value, so lowering it leaves the caller's string alone.
    StrToLower(keyword);
    Arguments a(arguments);
    if (keyword == "anim") return CreateAtlas(a);
    if (keyword == "flick") return CreateFlick(a);
    if (keyword == "movingtex") return CreateMovingTexture(a);
    if (keyword == "fade") return CreateFade(a);
    return nullptr;
}
