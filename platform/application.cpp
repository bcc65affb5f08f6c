/*
 * Keeps the process's Application reachable through application(), owns its forms and drives the
 * event loop through the platform services. Forms are realized when adopted and destroyed newest
 * first, each destruction followed by the callback that nulls its global; errors escaping a
 * guarded handler become a message box.
 */
#include "platform/application.h"

#include "platform/services.h"

namespace platform {

namespace {
Application* current = nullptr;
} // namespace

Application* application() {
    return current;
}

Application::Application(std::string title) : title_(std::move(title)) {
    // The object constructed last becomes current; the destructor clears it only if it is still
    // this one.
    current = this;
}

Application::~Application() {
    destroyForms();
    if (current == this) {
        current = nullptr;
    }
}

void Application::adopt(std::unique_ptr<Form> form, std::function<void()> forget) {
    Form& ref = *form;
    forms_.push_back(std::move(form));
    forgetters_.push_back(std::move(forget));
    services().realize(ref);
}

void Application::run() {
    if (terminated_) {
        return;
    }
    if (Form* main = mainForm()) {
        main->show();
    }
    services().run();
}

void Application::terminate() {
    if (terminated_) {
        return;
    }
    terminated_ = true;
    services().quit();
}

void Application::showException(const Exception& error) {
    std::string text = error.message();
    // A message whose last byte lies above '.' (a letter, a digit or '?') gets a full stop; '.',
    // '!' and blanks are left as they are.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    services().messageBox(text, title_, mb::ok | mb::iconStop);
}

void Application::guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Exception& error) {
        showException(error);
    } catch (...) {
        showException(Exception(""));
    }
}

void Application::destroyForms() {
    while (!forms_.empty()) {
        forms_.pop_back();
        forgetters_.back()();
        forgetters_.pop_back();
    }
}

int runProgram(const std::string& title, const std::function<void(Application&)>& createForms) {
    Application app(title);
    app.guard([&] {
        createForms(app);
        app.run();
    });
    app.guard([&] { app.destroyForms(); });
    return 0;
}

} // namespace platform
