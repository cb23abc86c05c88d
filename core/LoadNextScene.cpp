/*
 * Adds one to the active scene's index: 0 leads to 1.
 */
#include "core/LoadNextScene.h"

#include "engine/services/SceneList.h"

namespace Vantrel::Quarrow {

void LoadNextScene::Start() {
    engine::SceneList::LoadScene(engine::SceneList::ActiveIndex() + 1);
}

} // namespace Vantrel::Quarrow
