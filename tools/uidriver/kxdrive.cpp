// Command line of kxdrive.exe; the commands are in kxdrive_commands.cpp.
#include "kxdrive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace
{

const char kUsage[] = "usage: kxdrive COMMAND [OPTIONS]\n"
                      "commands:\n"
                      "  demo          start --exe, let it run --seconds, save a screenshot to --out,\n"
                      "                close it with the exit button and OK; prints path and exit status\n"
                      "  controls      list the main window's controls and tooltips\n"
                      "  text ID       print the text of control ID\n"
                      "  click ID      click control ID of the running program (BM_CLICK;\n"
                      "                --mouse: real pointer click)\n"
                      "  key KEY       press esc, enter, delete or f5 in the running program\n"
                      "                (--mouse: real keyboard input)\n"
                      "  rows [ID]     print the columns and rows of list view ID (default: the\n"
                      "                first) of the running program, tab-separated (--title)\n"
                      "  shot          save a screenshot of the main window (--screen: whole screen)\n"
                      "options:\n"
                      "  --exe PATH          start this program (and close it after the command);\n"
                      "                      without it, drive the one running\n"
                      "  --env NAME=VALUE    environment of the started program (repeatable)\n"
                      "  --dir PATH          working folder of the started program\n"
                      "  --seconds N         run time of demo (default 5)\n"
                      "  --out FILE          screenshot file (default kxdrive.png)\n"
                      "  --screen            screenshot of the whole screen\n"
                      "  --mouse             real input (SendInput) instead of posted messages\n"
                      "  --timeout-ms N      limit of every wait for a window (default 20000)\n"
                      "  --title TEXT        rows: the window with this title, not the main window\n";

// Moves *i onto the value, so that the ++i of the loop in ParseArgs then steps past it. With "shot
// --out a.png", argc is 4 and i is 2: argv[3] is taken and i becomes 3. An option that stands last
// has no value; *i and *pValue then stay as they were.
bool TakeValue(int argc, char** argv, int* i, std::string* pValue)
{
    if (*i + 1 >= argc)
        return false;
    *pValue = argv[++*i];
    return true;
}

bool ParseOption(int argc, char** argv, int* i, KxDriveOptions* opt)
{
    const std::string name = argv[*i];
    std::string value;
    // The two flags without a value are settled before TakeValue runs; after it, "--mouse 1003"
    // would swallow the operand 1003.
    if (name == "--screen" || name == "--mouse")
    {
        (name == "--screen" ? opt->screen : opt->mouse) = true;
        return true;
    }
    if (!TakeValue(argc, argv, i, &value))
        return false;
    // --env splits at the first '=', so "A=b=c" sets A to "b=c". Without any '=' it falls through
    // to the last else and is refused like an unknown option. atoi turns text that is no number
    // into 0.
    if (name == "--exe")
        opt->launch.exe = value;
    else if (name == "--title")
        opt->title = value;
    else if (name == "--dir")
        opt->launch.workDir = value;
    else if (name == "--out")
        opt->out = value;
    else if (name == "--seconds")
        opt->seconds = atoi(value.c_str());
    else if (name == "--timeout-ms")
        opt->timeoutMs = static_cast<DWORD>(atoi(value.c_str()));
    else if (name == "--env" && value.find('=') != std::string::npos)
        opt->launch.env.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
    else
        return false;
    return true;
}

// Operands and options may mix after the command: "click 1003 --mouse" and "click --mouse 1003"
// give the same result. Whatever doesn't start with two dashes becomes an operand, even "-5".
// Operands aren't checked here; the commands read them.
bool ParseArgs(int argc, char** argv, KxDriveOptions* opt)
{
    if (argc < 2)
        return false;
    opt->command = argv[1];
    for (int i = 2; i < argc; ++i)
    {
        if (strncmp(argv[i], "--", 2) != 0)
            opt->args.push_back(argv[i]);
        else if (!ParseOption(argc, argv, &i, opt))
            return false;
    }
    return true;
}

}  // namespace

// Wrong usage ends with 2, which callers can tell from the 0 and 1 of the commands.
int main(int argc, char** argv)
{
    static const std::map<std::string, int (*)(const KxDriveOptions&)> kCommands = {
        {"demo", RunDemo}, {"controls", RunControls}, {"text", RunText}, {"click", RunClick},
        {"key", RunKey},   {"shot", RunShot},         {"rows", RunRows}};
    KxDriveOptions opt;
    // ParseArgs has to run first because it fills opt.command. The count() test keeps at() below
    // from throwing on an unknown command.
    if (!ParseArgs(argc, argv, &opt) || !kCommands.count(opt.command))
    {
        fputs(kUsage, stderr);
        return 2;
    }
    return kCommands.at(opt.command)(opt);
}
