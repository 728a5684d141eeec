#pragma once
// Modal messages and questions of the kernel and the services. Everything goes
// through one replaceable function: the program installs message boxes
// (InstallQtDialogs), tests install a recorder with scripted answers.
#include <functional>
#include <string>

namespace platform {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { Default, None, Information, Question, Warning, Error };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry };

struct MsgRequest {
    std::string text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::Default;
};

using Prompter = std::function<MsgAnswer(const MsgRequest&)>;

// Installs the prompter and returns the one it replaces; an empty function
// restores the fallback, which prints the text to standard error and answers
// Cancel where it is offered, else No, else OK.
Prompter SetPrompter(Prompter prompter);

// The fallback's answer (the text goes to standard error).
MsgAnswer FallbackAnswer(const MsgRequest& request);

// Shows text modally and returns the user's answer.
MsgAnswer Prompt(const std::string& text, MsgButtons buttons = MsgButtons::OK,
                 MsgIcon icon = MsgIcon::Default);

// Shows a message with an OK button.
inline void Message(const std::string& text, MsgIcon icon = MsgIcon::Default)
{
    Prompt(text, MsgButtons::OK, icon);
}

} // namespace platform
