#pragma once

#include "navigation/WalkableRoute.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Scene;
}

namespace Vantrel::Quarrow {

// The way the guide shows from the character to a target: round the site's solid parts, the way the
// character can walk it (the same search the autoplay walks by). Planned again only once an end has moved
// on or a moment has passed; in between the way starts where the character is now.
class GuideWay {
public:
    // The way from `from` to `to`: `from`, the corners, `to`.
    const std::vector<glm::vec3>& To(const engine::Scene& scene, glm::vec3 from, glm::vec3 to, float dt);
    // The solid parts are gathered again at the next ask (a new level has been made). A level put in the
    // place of another is noticed without it: a solid part gathered that is gone has them gathered again.
    void Forget();

    float ReplanSeconds = 0.2f;

private:
    void Gather(const engine::Scene& scene);

    WalkableRoute _route;
    std::vector<engine::Ref<engine::Collider>> _solids;
    bool _gathered = false;
    bool _planned = false;
    std::vector<glm::vec3> _way;
    glm::vec3 _from{0.0f}, _to{0.0f};
    float _sincePlan = 0.0f;
};

} // namespace Vantrel::Quarrow
