/*
 * Keeps the pointer to the one application object, set while it exists, and collects its document
 * templates.
 */
#include "gui/framework/Application.h"

#include <cassert>

#include "gui/framework/DocTemplate.h"

namespace kovis::gui {
namespace {
Application* g_app = nullptr;
}

Application::Application() {
    assert(!g_app && "one application object at a time");
    g_app = this;
}

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

void Application::addTemplate(DocTemplate* docTemplate) {
    // The Qt parent deletes the template with the application; the vector only refers to it.
    docTemplate->setParent(this);
    m_templates.push_back(docTemplate);
}

Application& TheApp() {
    assert(g_app);
    return *g_app;
}

bool HasApp() { return g_app != nullptr; }

}  // namespace kovis::gui
