#include "weapons/BasicAmmoRayCast.h"

#include <glm/gtx/quaternion.hpp>
#include <optional>

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"

GM_REGISTER(BasicAmmoRayCast, "BasicAmmoRayCast", UltraReal::WeaponSystem::UltraRealAmmoBase) {
    t.field<&BasicAmmoRayCast::_hit>("_hit");
    t.field<&BasicAmmoRayCast::BloodEffect>("BloodEffect");
    t.field<&BasicAmmoRayCast::WoodEffect>("WoodEffect");
    t.field<&BasicAmmoRayCast::isRPG>("isRPG");
    t.field<&BasicAmmoRayCast::_fireDistance>("_fireDistance");
}

void BasicAmmoRayCast::OnUpdate() {
    UltraRealAmmoBase::OnUpdate();
    const gm::Ray ray{transform().position(), transform().forward()};
    if (_hit || !_hitTemplate) return;
    gm::PhysicsWorld* world = gm::PhysicsWorld::current();
    if (!world) return;
    const std::optional<gm::RaycastHit> hit = world->raycast(ray, _fireDistance);
    if (!hit) return;  // nothing ahead yet: cast again next frame from wherever the shot is then

    // Each step reads the tag as it is then: a zombie killed by the first delivery is retagged.
    gm::Collider& struck = *hit->collider;
    const glm::quat facing =
        glm::rotation(glm::vec3(0, 0, 1), hit->normal);  // effect faces out of the surface
    auto taggedAs = [&](std::string_view tag) { return struck.object().compareTag(tag); };
    auto spawnHit = [&] { SpawnHit(struck, hit->point, facing); };

    if (taggedAs(tag::Ghoul) && BloodEffect) {
        _hitTemplate = BloodEffect;
        spawnHit();
        _hit = true;
        sendMessage(msg::DisableRigidAmmo, gm::kNoArgument, gm::Receiver::Optional);
        if (isRPG) setEnabled(false);
    }
    if (taggedAs(tag::Wood) && WoodEffect) {
        _hitTemplate = WoodEffect;
        spawnHit();
        _hit = true;
    }
    if (!taggedAs(tag::Wall) && isRPG) {
        spawnHit();
        _hit = true;
    }
    if (!isRPG) {
        spawnHit();
        _hit = true;
    }
}
