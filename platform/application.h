#pragma once

#include "platform/exception.h"
#include "platform/forms/form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The process's application object: owns the forms in creation order (the first one is
// the main form) and reports errors that escape handlers.
class Application {
public:
    explicit Application(std::string title);
    ~Application();

    const std::string& title() const { return title_; }

    // Creates a form and points the program's global of that form at it; the global goes
    // back to null when the form is destroyed.
    template <class F> F& createForm(F*& global) {
        auto form = std::make_unique<F>();
        F& ref = *form;
        global = &ref;
        adopt(std::move(form), [&global] { global = nullptr; });
        return ref;
    }
    Form* mainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
    const std::vector<std::unique_ptr<Form>>& forms() const { return forms_; }

    void run();
    // Ends the event loop; the main form's close calls this.
    void terminate();
    bool terminated() const { return terminated_; }

    // The standard error box: the message, with a full stop added as the framework does.
    void showException(const Exception& error);
    // Runs one event handler; an escaping error is shown and the program goes on.
    void guard(const std::function<void()>& handler);
    // Destroys the forms, last created first.
    void destroyForms();

private:
    void adopt(std::unique_ptr<Form> form, std::function<void()> forget);
    std::string title_;
    std::vector<std::unique_ptr<Form>> forms_;
    std::vector<std::function<void()>> forgetters_;
    bool terminated_ = false;
};

// The one application object of the process, or null outside a program run.
Application* application();

// The program entry's guard: anything that escapes is shown in the standard error box
// (errors outside the framework's family with an empty message); the entry returns 0.
int runProgram(const std::string& title, const std::function<void(Application&)>& createForms);

} // namespace platform
