#include "progression/MainMenu.h"

#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"

namespace qv {

void MainMenu::LoadFirstLevel() {
    // Build index 0 is the title screen when there is one; the first level follows it.
    SceneManager::LoadScene(1);
}

void MainMenu::Quit() {
    Application::Quit();
}

} // namespace qv
