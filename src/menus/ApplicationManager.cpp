/*
 * Passes Quit, registered as a method by name, to the host.
 */
#include "menus/ApplicationManager.h"

#include "host/core/Host.h"

void ApplicationManager::Quit() {
    host().requestQuit();
}

GM_REGISTER(ApplicationManager, "ApplicationManager", gm::Component) {
    t.method<&ApplicationManager::Quit>("Quit");
}
