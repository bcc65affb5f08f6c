// uidriver: drives the windows of a running program from outside, by the design names its
// forms and controls carry.

#include "tools/uidriver/commands.h"
#include "tools/uidriver/errors.h"
#include "tools/uidriver/output.h"
#include "tools/uidriver/serve.h"
#include "tools/uidriver/text.h"

#include <exception>
#include <string>
#include <vector>

#include <windows.h>

#include <shellapi.h>

namespace {

// The usage text shown for --help, -h and the help command. It documents each command's output
// columns and the exit statuses, so it has to match the command table and the commands' output.
const wchar_t* const help = LR"(usage: uidriver [--process NAME] COMMAND ARGS...

Drives the forms of a running program by their design names. Every form is a top-level
window with a "DesignName" property; controls are its descendants with one of their own.

  --process NAME     only processes whose executable is NAME (inspline or inspline.exe);
                     default: every process that has a form

  list                              <order> <class> <name> <visible> <caption> per form
  controls FORM                     <name> <class> <visible> <enabled> <checked|-> <text>
  get FORM[.CONTROL] PROP           PROP: caption (= text), visible, enabled, checked,
                                    items (one per line), class, rect (left top width height)
  set FORM.CONTROL TEXT             sets the text as if typed
  type FORM.CONTROL KEYS            presses the character keys in an edit or the edit part
                                    of a combo box; \n is the Enter key
  click FORM.CONTROL                clicks a button, check box or radio button
  pick FORM.CONTROL ITEM            selects a combo box item: a number is an index,
                                    anything else (or =TEXT) the item's text
  close FORM                        asks the form to close
  repaint FORM                      has the form painted again, as when it is uncovered
  boxes                             <caption> <text> per visible message box
  press CAPTION BUTTON              presses a message box button by its text (OK, Yes)
                                    or its numeric id; in a dialog without design names
                                    a check box is clicked, so it toggles
  wait [--timeout MS] CONDITION     polls until CONDITION holds (default 10000 ms):
                                      FORM[.CONTROL] PROP VALUE
                                      box CAPTION | nobox CAPTION
                                      gone  (no form left; with --process: process ended)
  screenshot FILE.png [FORM]        the whole screen, or the form's rectangle
  figures [FORM]                    the figures of the form's process, else of the one
                                    driven process: process <id> <exe>, then <name>
                                    <value> [<note>] for working_set, peak_working_set,
                                    private_bytes, private_committed (the committed
                                    private regions summed; bytes), gdi_objects, user_objects,
                                    handles, threads; "-" and the reason for a figure the
                                    system does not give, a note for one it reports as 0
  serve                             runs commands read from standard input, one per
                                    line, words separated by tabs; after each command's
                                    output a line ".exit N [message]"; output lines that
                                    start with "." get another "." in front

Fields are separated by tabs; line breaks in texts show as \n, tabs as \t. click, pick,
press, close and repaint return before the program has handled them: wait for the effect.
set, click and pick refuse a hidden or disabled control.

Exit status: 0 done, 1 not found / condition false / timed out, 2 wrong command line.)";

// Options come before the command word. Only --process NAME and the help flags are known, and a
// later --process replaces an earlier one. A help flag exits at once with status 0, even after
// other options. After the options, serve runs its loop on the same target, and any other word
// goes to runCommand.
int run(std::vector<std::wstring> args) {
    std::wstring processName;
    while (!args.empty() && args[0].starts_with(L"-")) {
        if (args[0] == L"--help" || args[0] == L"-h") {
            uidriver::printLine(help);
            return 0;
        }
        // A --process with no name after it, and any unknown word starting with a dash, are usage
        // errors.
        if (args[0] != L"--process" || args.size() < 2)
            throw uidriver::UsageError(args[0] == L"--process" ? L"--process needs a name"
                                                               : L"unknown option " + args[0]);
        processName = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        throw uidriver::UsageError(L"no command given");
    if (args[0] == L"help") {
        uidriver::printLine(help);
        return 0;
    }
    // Without --process the name stays empty, which the help text gives as every process that has
    // a form.
    const uidriver::Target target(processName);
    if (args[0] == L"serve") {
        if (args.size() > 1)
            throw uidriver::UsageError(L"serve takes no arguments");
        return uidriver::serve(target);
    }
    return uidriver::runCommand(target, args);
}

} // namespace

int main() {
    // Rectangles and screenshots in real pixels, whatever the display scaling.
    SetProcessDPIAware();

    int count = 0;
    // argv[0] is the program itself, so only the words after it become arguments.
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) {
        uidriver::printError(L"uidriver: cannot read the command line (error " +
                             std::to_wstring(GetLastError()) + L")");
        return 2;
    }
    std::vector<std::wstring> args(argv + 1, argv + count);
    // The strings were copied into args first, so freeing the array here comes after its last use.
    LocalFree(argv);

    // UsageError derives from std::runtime_error, so it must be caught first: it gets status 2 and
    // a hint. Every other exception, Failure included, gets status 1.
    try {
        return run(std::move(args));
    } catch (const uidriver::UsageError& e) {
        uidriver::printError(L"uidriver: " + uidriver::fromUtf8(e.what()));
        uidriver::printError(L"Try 'uidriver --help'.");
        return 2;
    } catch (const std::exception& e) {
        uidriver::printError(L"uidriver: " + uidriver::fromUtf8(e.what()));
        return 1;
    }
}
