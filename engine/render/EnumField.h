#pragma once
// Enumerations that content files spell by name ("shader": "UnlitTransparent"). A type opts in
// by specialising EnumNames<E> with its names in value order; FieldCodec then reads the names.
#include "resources/FieldCodec.h"

#include <array>
#include <string>

namespace engine {

template <class E> struct EnumNames; // static constexpr std::array<const char*, N> names

template <class E> struct NamedEnumCodec {
    static bool Parse(const std::string& text, E& out) {
        const auto& names = EnumNames<E>::names;
        for (size_t i = 0; i < names.size(); ++i)
            if (text == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
        return false;
    }
    static const char* Name(E value) {
        const auto& names = EnumNames<E>::names;
        auto i = static_cast<size_t>(value);
        return i < names.size() ? names[i] : "?";
    }
    static std::optional<Applier<E>> Load(const Json& j, LoadContext& ctx) {
        E value{};
        std::string text, notText;
        if (!ValueDecoder<std::string>::Decode(j, text, notText) || !Parse(text, value)) {
            std::string allowed;
            for (const char* n : EnumNames<E>::names)
                allowed += std::string(allowed.empty() ? "" : ", ") + n;
            ctx.error = "expected one of " + allowed + ", found " + DescribeJson(j);
            return std::nullopt;
        }
        return Applier<E>([value](E& dst, InstantiateContext*) { dst = value; });
    }
};

} // namespace engine

/// Declares the content names of an enumeration (in value order) inside namespace engine.
#define ROLLPAINT_ENUM_NAMES(Type, ...)                                                                      \
    template <> struct EnumNames<Type> { static constexpr std::array names{__VA_ARGS__}; };                  \
    template <> struct FieldCodec<Type> : NamedEnumCodec<Type> {};
