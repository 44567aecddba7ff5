// The state hash: the same scene gives the same hash, any change a dump would show changes it (a
// real by its last bit too, which the rounded dump hides), and a field left out changes nothing.

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "fixtures/HostFixture.h"
#include "host/level/SceneDump.h"

namespace gm::test {
namespace {

// The fields play three parts: ratio for a change in the last bit, label for an ordinary change,
// and address for a value that may differ between runs and is left out.
class Hashed : public Component {
    GM_COMPONENT(Hashed)
public:
    float ratio = 0.5f;
    std::string label = "zombie";
    std::string address = "http://127.0.0.1:40123/";
};
GM_REGISTER(Hashed, "Test.Hash.Hashed", Component) {
    t.field<&Hashed::ratio>("ratio");
    t.field<&Hashed::label>("label");
    t.field<&Hashed::address>("address");
}

// Both strings must match the registration above, type name first and then field name.
constexpr UnhashedField kLeftOut[] = {{"Test.Hash.Hashed", "address"}};

class StateHashTest : public HostFixture {
protected:
    // One frame runs before any hash is taken, so first-frame work is over. The tests run no
    // further frames, which leaves their own edits as the changes between two hashes.
    StateHashTest() {
        hashed_ = &makeWith<Hashed>("Zombie");
        make("Ground").transform().setPosition({1, 2, 3});
        frames(1);
    }
    std::uint64_t hash() { return stateHash(host(), kLeftOut); }
    Hashed* hashed_ = nullptr;
};

TEST_F(StateHashTest, EveryChangeADumpWouldShowChangesTheHash) {
    const std::uint64_t before = hash();
    EXPECT_EQ(hash(), before) << "the same state hashes the same";
    // 64 bits at four bits a digit make 16 digits. The next line starts with a zero digit to prove
    // that leading zeros are kept.
    EXPECT_EQ(stateHashText(before).size(), 16u);
    EXPECT_EQ(stateHashText(0x0123456789abcdefull), "0123456789abcdef");

    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    SceneObject& ground = *host().find("Ground");
    // Each undo must restore the exact earlier value, since the hash is compared with the first
    // one after each pair.
    const Change changes[] = {
        {"a field", [&] { hashed_->label = "Zombie"; }, [&] { hashed_->label = "zombie"; }},
        {"a real by its last bit", [&] { hashed_->ratio = std::nextafter(0.5f, 1.0f); },
         [&] { hashed_->ratio = 0.5f; }},
        {"a position",
         [&] {
             // Neighbouring floats near 3 are about 0.00000024 apart, so 3.00001 is a different
             // float from 3.
             ground.transform().setPosition({1, 2, 3.00001f});
         },
         [&] {
             ground.transform().setPosition({1, 2, 3});
         }},
        {"an object's active flag", [&] { ground.setActive(false); }, [&] { ground.setActive(true); }},
        {"a component's enabled flag", [&] { hashed_->setEnabled(false); },
         [&] { hashed_->setEnabled(true); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_NE(hash(), before) << c.what;
        c.undo();
        // Catches a hash that depends on how the state was reached and not just on the state.
        EXPECT_EQ(hash(), before) << c.what << ", undone";
    }
    const nlohmann::json rounded = dumpScene(host());
    // The next float above 0.5 is about 0.50000006, too close to show in the rounded dump.
    hashed_->ratio = std::nextafter(0.5f, 1.0f);
    EXPECT_EQ(dumpScene(host()), rounded) << "the dump for people rounds; only the hash tells";
}

TEST_F(StateHashTest, AFieldLeftOutChangesNothing) {
    const std::uint64_t before = hash();
    hashed_->address = "http://127.0.0.1:51999/";
    EXPECT_EQ(hash(), before);
    // Shows that the address does count by default, so the check above passes because of the
    // exclusion and not because the field is overlooked.
    EXPECT_NE(stateHash(host(), {}), before) << "with nothing left out, the address counts";
}

}  // namespace
}  // namespace gm::test
