// How the program starts on each platform: the process's hardening, where its text output
// goes, and how the toolkit receives the command line. Only the program's own start-up uses
// these; CMake picks the platform's file.
#pragma once

// Makes the process safe to run elevated from a downloads folder. On Windows: libraries
// loaded by name come from the system directory only (a DLL planted beside the program is
// never picked up), and a drive without a medium fails quietly instead of asking "There is
// no disk in the drive". Elsewhere it does nothing. The program calls it once, from
// startup_hardening.cpp, before anything loads a library; a test calls it again to restore
// what it changed. Never throws.
void HardenProcess();

// While it lives, the program's standard output and error reach the console of the program
// that started it. A Windows GUI program has no console of its own: when the parent did
// not redirect the output, it is attached to the parent's console (if there is one), which
// shows UTF-8 until the attachment ends. Elsewhere the output is already where it belongs
// and this does nothing. Never throws.
class ParentConsole {
public:
    ParentConsole();
    ~ParentConsole();
    ParentConsole(const ParentConsole&) = delete;
    ParentConsole& operator=(const ParentConsole&) = delete;

private:
    bool m_attached = false;
    unsigned m_previousCodePage = 0;
};

// Hands the process to the toolkit's entry (wxEntry) with the program's command line, as
// the toolkit's own main would: on Windows from the wide command line, so that arguments
// outside the ANSI code page arrive intact; elsewhere from `argc` and `argv`. The toolkit
// uses the application object set with wxApp::SetInstance, else the one the program
// declared. Returns the toolkit's exit status; throws what escapes the application.
int RunToolkit(int& argc, char** argv);
