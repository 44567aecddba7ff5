#pragma once
// Interned method and message names. A name becomes a small dense id once; dispatch then indexes
// tables by that id instead of comparing strings. Hot call sites keep a static Name:
//     static const gm::Name kApplyDamage{"ApplyDamage"};

#include <cstdint>
#include <string>
#include <string_view>

namespace gm {

class Name {
public:
    Name() = default;  // the empty name, id 0
    explicit Name(std::string_view text);
    Name(const char* text) : Name(std::string_view(text)) {}  // NOLINT: literals read naturally at call sites
    std::uint32_t id() const { return id_; }
    const std::string& text() const;
    bool empty() const { return id_ == 0; }
    bool operator==(const Name&) const = default;

    // Ids handed out so far (the empty name included).
    static std::uint32_t count();

private:
    std::uint32_t id_ = 0;
};

}  // namespace gm
