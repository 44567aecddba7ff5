#include "host/core/Name.h"

#include <deque>
#include <unordered_map>

namespace gm {
namespace {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Interner {
    // A deque keeps every text at a fixed address, so the map can key on views of them.
    std::deque<std::string> texts{std::string()};
    std::unordered_map<std::string_view, std::uint32_t, StringHash, std::equal_to<>> ids{{texts.front(), 0}};
};

Interner& interner() {
    static Interner in;
    return in;
}

}  // namespace

Name::Name(std::string_view text) {
    Interner& in = interner();
    if (auto it = in.ids.find(text); it != in.ids.end()) {
        id_ = it->second;
        return;
    }
    id_ = static_cast<std::uint32_t>(in.texts.size());
    in.texts.emplace_back(text);
    in.ids.emplace(in.texts.back(), id_);
}

const std::string& Name::text() const {
    return interner().texts[id_];
}

std::uint32_t Name::count() {
    return static_cast<std::uint32_t>(interner().texts.size());
}

}  // namespace gm
